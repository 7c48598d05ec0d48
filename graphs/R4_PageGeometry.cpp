#include "graphs/R4_PageGeometry.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cmath>
#include <utility>

namespace {

/// The preview of the print window at its first size.
constexpr QSize DefaultPreviewBox(640, 480);
/// PDF pages are written at this resolution: fine enough for every line of a graph.
constexpr int PdfResolution = 1200;

int Round(double value) {
    return static_cast<int>(std::nearbyint(value));
}

QSize PrintableUnits(const TPrinterGeometry& printer) {
    return QSize(printer.HorzSize * 10, printer.VertSize * 10);
}

/// Draws the page with one page unit per painter unit, on white when asked.
void PaintPage(QPainter& painter, TPrintPage& page, const TPrinterGeometry& printer,
               const TPageView& view, bool white) {
    if (white) {
        painter.fillRect(QRect(QPoint(0, 0), PrintableUnits(printer)), Qt::white);
    }
    TPageView output = view;
    output.Selected = nullptr;
    DrawPage(painter, page, output);
}

bool WritePdf(QIODevice& device, TPrintPage& page, const TPrinterGeometry& printer,
              const TPageView& view) {
    QPdfWriter writer(&device);
    writer.setResolution(PdfResolution);
    const QPageSize sheet(QSizeF(printer.PhysicalWidth, printer.PhysicalHeight),
                          QPageSize::Millimeter);
    const QMarginsF margins(printer.OffsetX, printer.OffsetY,
                            printer.PhysicalWidth - printer.OffsetX - printer.HorzSize,
                            printer.PhysicalHeight - printer.OffsetY - printer.VertSize);
    writer.setPageLayout(
        QPageLayout(sheet, QPageLayout::Portrait, margins, QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    MapPageUnits(painter, PdfResolution / 25.4);
    PaintPage(painter, page, printer, view, false);
    return painter.end();
}

} // namespace

TPrinterGeometry FilePageGeometry() {
    TPrinterGeometry printer;
    printer.PhysicalWidth = 297;
    printer.PhysicalHeight = 210;
    printer.OffsetX = 5;
    printer.OffsetY = 5;
    printer.HorzSize = 287;
    printer.VertSize = 200;
    printer.Resolution = PdfResolution;
    return printer;
}

TPreviewGeometry PreviewGeometry(QSize box, const TPrinterGeometry& printer) {
    TPreviewGeometry geometry;
    if (printer.PhysicalWidth <= 0 || printer.PhysicalHeight <= 0 || printer.HorzSize <= 0) {
        return geometry;
    }
    const double aspect = static_cast<double>(printer.PhysicalWidth) / printer.PhysicalHeight;
    const int W = box.width();
    const int H = box.height();
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    if (H > 35 && (W - 10.0) / (H - 35.0) >= aspect) {
        height = H - 45;
        width = Round(aspect * height);
        top = 35;
        left = Round(W / 2.0 - width / 2.0);
    } else {
        width = W - 20;
        height = Round(width / aspect);
        left = 10;
        top = Round(H / 2.0 + 8 - height / 2.0);
    }
    geometry.Page = QRect(left, top, width, height);
    const double k = static_cast<double>(height) / printer.PhysicalHeight;
    geometry.Printable = QRect(left + Round(k * printer.OffsetX), top + Round(k * printer.OffsetY),
                               Round(k * printer.HorzSize), Round(k * printer.VertSize));
    if (geometry.Printable.width() > 0) {
        geometry.Scale = printer.HorzSize * 10.0 / geometry.Printable.width();
    }
    return geometry;
}

double DefaultPreviewScale(const TPrinterGeometry& printer) {
    return PreviewGeometry(DefaultPreviewBox, printer).Scale;
}

void MapPageUnits(QPainter& painter, double dotsPerMm) {
    painter.scale(dotsPerMm / 10, dotsPerMm / 10);
}

QByteArray PageSvg(TPrintPage& page, const TPrinterGeometry& printer, const TPageView& view) {
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(PrintableUnits(printer));
    generator.setViewBox(QRect(QPoint(0, 0), PrintableUnits(printer)));
    generator.setResolution(254); // ten units per millimetre
    QPainter painter(&generator);
    PaintPage(painter, page, printer, view, false);
    painter.end();
    return svg;
}

QImage PageImage(TPrintPage& page, const TPrinterGeometry& printer, const TPageView& view) {
    QImage image(PrintableUnits(printer), QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    QPainter painter(&image);
    PaintPage(painter, page, printer, view, true);
    return image;
}

bool WritePageFile(const QString& fileName, TPrintPage& page, const TPrinterGeometry& printer,
                   const TPageView& view, QString& error) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix != QLatin1String("pdf") && suffix != QLatin1String("svg") &&
        suffix != QLatin1String("png")) {
        error = QStringLiteral("the output must end in .pdf, .svg or .png");
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    bool written = true;
    if (suffix == QLatin1String("pdf")) {
        written = WritePdf(file, page, printer, view);
    } else if (suffix == QLatin1String("svg")) {
        written = file.write(PageSvg(page, printer, view)) >= 0;
    } else {
        const QImage image = PageImage(page, printer, view);
        written = !image.isNull() && image.save(&file, "PNG");
    }
    if (!written) {
        error = QStringLiteral("cannot draw the page");
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

TPagePrinter::~TPagePrinter() = default;

TFixedPagePrinter::TFixedPagePrinter(TPrinterGeometry geometry, QString pdfFile)
    : PageGeometry(std::move(geometry)), PdfFile(std::move(pdfFile)) {}

void TFixedPagePrinter::SetLandscape() {
    if (PageGeometry.PhysicalWidth >= PageGeometry.PhysicalHeight) {
        return;
    }
    TPrinterGeometry& g = PageGeometry;
    const int right = g.PhysicalWidth - g.OffsetX - g.HorzSize;
    std::swap(g.PhysicalWidth, g.PhysicalHeight);
    std::swap(g.HorzSize, g.VertSize);
    // Turned a quarter to the left: the old right margin is the new top one.
    const int oldTop = g.OffsetY;
    g.OffsetY = right;
    g.OffsetX = oldTop;
}

bool TFixedPagePrinter::Print(TPrintPage& page, const TPageView& view, const QString& title) {
    LastTitle = title;
    QString error;
    return WritePageFile(PdfFile, page, PageGeometry, view, error);
}
