#pragma once
// The printer's page as the print page needs it, the scaled preview of it, and writing a page
// as a vector or raster file.

#include "graphs/R4_Print.h"

#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

/// What the print page needs of a printer, in whole millimetres as the printer reports them.
struct TPrinterGeometry {
    int HorzSize = 0;      ///< printable width
    int VertSize = 0;      ///< printable height
    int PhysicalWidth = 0; ///< whole sheet
    int PhysicalHeight = 0;
    int OffsetX = 0;    ///< printable area from the sheet's left edge
    int OffsetY = 0;    ///< printable area from the sheet's top edge
    int Resolution = 0; ///< device dots per inch
    QString Name;       ///< the printer's name (empty for a file)
    bool operator==(const TPrinterGeometry&) const = default;
};

/// The page of a PDF or SVG file written without a printer: A4 landscape with 5 mm margins.
TPrinterGeometry FilePageGeometry();

/// The page as the preview shows it in a box of W x H pixels.
struct TPreviewGeometry {
    QRect Page;         ///< the whole sheet
    QRect Printable;    ///< the white printable area (page units are mapped onto it)
    double Scale = 1.0; ///< s: page units per preview pixel
};
TPreviewGeometry PreviewGeometry(QSize box, const TPrinterGeometry& printer);

/// The preview scale of a page drawn without a window (files written by r4tool): that of the
/// print window's preview in its first size.
double DefaultPreviewScale(const TPrinterGeometry& printer);

/// Sets the painter up so that one page unit is one unit with y downwards, the printable area
/// of printableMm at the origin, on a device of dotsPerMm.
void MapPageUnits(QPainter& painter, double dotsPerMm);

/// Writes the page (without grid and selection) as PDF (the printer's sheet, elements placed
/// in its printable area), SVG (the printable area in page units) or PNG (the printable area
/// at 0.1 mm per pixel) by the file name's suffix. False with a reason.
bool WritePageFile(const QString& fileName, TPrintPage& page, const TPrinterGeometry& printer,
                   const TPageView& view, QString& error);
/// The page as SVG (the picture for the clipboard and for files).
QByteArray PageSvg(TPrintPage& page, const TPrinterGeometry& printer, const TPageView& view);
/// The page's printable area as an image at 0.1 mm per pixel, white behind the elements.
QImage PageImage(TPrintPage& page, const TPrinterGeometry& printer, const TPageView& view);

/// The printer a print page goes to: its geometry, its name and the printing itself. The
/// program uses the system's printer; tests and r4tool a fixed page written to a PDF file.
class TPagePrinter {
public:
    virtual ~TPagePrinter();
    virtual TPrinterGeometry Geometry() const = 0;
    /// Turns the page to landscape (the print window does so whenever it is shown).
    virtual void SetLandscape() = 0;
    /// Prints the page as one document with the job title; false when it could not start.
    virtual bool Print(TPrintPage& page, const TPageView& view, const QString& title) = 0;
};

/// A printer of fixed geometry that prints into a PDF file.
class TFixedPagePrinter : public TPagePrinter {
public:
    TFixedPagePrinter(TPrinterGeometry geometry, QString pdfFile);
    TPrinterGeometry Geometry() const override { return PageGeometry; }
    void SetLandscape() override;
    bool Print(TPrintPage& page, const TPageView& view, const QString& title) override;

    TPrinterGeometry PageGeometry;
    QString PdfFile;
    QString LastTitle;
};
