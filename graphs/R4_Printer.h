#pragma once
// The program's side of the system's printers.

#include "graphs/R4_PageGeometry.h"

#include <QPrinter>

/// True when the system has no printer (start-up reads the list of installed printers; print
/// to PDF alone does not count).
bool& NoPrinter();

/// Without a printer: shows "There is no printer installed on this system." and "Therefore the
/// printing subsystem is not accessible!" and returns true. With one: returns false.
bool RefuseWithoutPrinter();

/// A printer's page in whole millimetres (sizes and offsets rounded) and its resolution.
TPrinterGeometry GeometryOf(const QPrinter& printer);

/// The system's printer: the print page goes to it through a QPrinter.
class TSystemPagePrinter : public TPagePrinter {
public:
    TSystemPagePrinter();
    TPrinterGeometry Geometry() const override { return GeometryOf(Printer); }
    void SetLandscape() override;
    bool Print(TPrintPage& page, const TPageView& view, const QString& title) override;

    QPrinter Printer;
};
