#include "graphs/R4_Printer.h"

#include "language/R4_Text.h"
#include "platform/R4_Dialogs.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr int TextNoPrinter = 541;
constexpr int TextNoPrintingSubsystem = 542;

int WholeMm(double mm) {
    return static_cast<int>(std::nearbyint(mm));
}

} // namespace

bool& NoPrinter() {
    static bool noPrinter = false;
    return noPrinter;
}

bool RefuseWithoutPrinter() {
    if (!NoPrinter()) {
        return false;
    }
    ShowMessage(LoadText(TextNoPrinter) + QStringLiteral("\r\n") +
                LoadText(TextNoPrintingSubsystem));
    return true;
}

TPrinterGeometry GeometryOf(const QPrinter& printer) {
    const QRectF paper = printer.paperRect(QPrinter::Millimeter);
    const QRectF printable = printer.pageRect(QPrinter::Millimeter);
    TPrinterGeometry geometry;
    geometry.PhysicalWidth = WholeMm(paper.width());
    geometry.PhysicalHeight = WholeMm(paper.height());
    geometry.OffsetX = WholeMm(printable.left() - paper.left());
    geometry.OffsetY = WholeMm(printable.top() - paper.top());
    geometry.HorzSize = WholeMm(printable.width());
    geometry.VertSize = WholeMm(printable.height());
    geometry.Resolution = printer.resolution();
    geometry.Name = printer.printerName();
    return geometry;
}

TSystemPagePrinter::TSystemPagePrinter() : Printer(QPrinter::HighResolution) {}

void TSystemPagePrinter::SetLandscape() {
    Printer.setPageOrientation(QPageLayout::Landscape);
}

bool TSystemPagePrinter::Print(TPrintPage& page, const TPageView& view, const QString& title) {
    Printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&Printer)) {
        return false;
    }
    MapPageUnits(painter, Printer.resolution() / 25.4);
    TPageView printed = view;
    printed.Selected = nullptr;
    DrawPage(painter, page, printed);
    return painter.end();
}
