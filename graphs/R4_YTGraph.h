#pragma once
// The YT graph: the project's records as curves of value against calendar year, with the
// comparison marks of sample and reference. The renderer draws on any QPainter (window
// bitmap, QImage, SVG, PDF, printer) from a copy of the settings; the window only handles
// input. Each drawing step is public so that a print page can run the steps it needs.

#include "graphs/R4_GraphPaint.h"
#include "model/R4_Settings.h"

#include <QPoint>
#include <vector>

class QPainter;

class TYTGraphRenderer {
public:
    /// The project must stay alive and unchanged while the renderer is used.
    TYTGraphRenderer(const TProject& project, const TSettings& settings);

    /// Draws every colour black (and Gleichlauf areas silver) for black-and-white copies.
    bool BlackWhite = false;
    /// Fills the background white instead of the background colour (pictures and copies).
    bool WhiteBackground = false;

    /// Computes the margins, the mapping and the curves to draw for a graph area of this size.
    /// Follow-sample moves the first year to the sample's first year.
    void Layout(QSize size);

    QSize Size() const { return Area; }
    const TTimeAxis& Axis() const { return TimeAxis; }
    const TOrdinate& Ordinate() const { return Scale; }
    int BottomMargin() const { return Bottom; }
    int RightEdge() const { return Area.width() - RightMargin; }
    /// The row of the maximum ordinate, not above the top of the area.
    int MaxOrdinateY() const;
    const QFont& Font() const { return LabelFont; }
    /// The records drawn, in drawing order (the reference last, on top).
    const std::vector<TRecord*>& Curves() const { return Order; }
    /// Whether a drawn curve is shifted by its own vertical shift (the alert button).
    bool HasShiftedCurve() const;

    // The drawing steps, in the order Paint runs them.
    void DrawBackground(QPainter& painter) const;
    void DrawGleichlauf(QPainter& painter) const;
    void DrawValidRingHatch(QPainter& painter) const;
    void DrawCurves(QPainter& painter) const;
    void DrawCurve(QPainter& painter, const TRecord& record) const;
    void DrawAxes(QPainter& painter) const;
    /// Runs every step on the area (0, 0, Size()).
    void Paint(QPainter& painter) const;

    /// The lower panel below the graph, sharing its time axis.
    TLowerPanelStyle LowerPanelStyle() const;
    TLowerPanelRenderer LowerPanel() const;

    /// The status text at a point of the graph: displayed year + "/" + value.
    QString StatusText(QPoint point) const;
    /// The internal year under a column.
    int YearAt(int x) const { return XToYear(TimeAxis, x); }
    /// Whether a point lies within tolerance pixels of the record's drawn curve (a line
    /// between two measured rings, or a measured ring on its own).
    bool IsNearCurve(const TRecord& record, QPoint point, int tolerance = 4) const;

private:
    TGraphPalette Palette() const;
    void DrawFirstRingMarks(QPainter& painter, const TRecord& record, QPoint point,
                            const QColor& color) const;
    void DrawRingMarks(QPainter& painter, const TRecord& record, int i, QPoint point,
                       const QColor& color) const;
    void DrawEditSelection(QPainter& painter, QPoint point, bool missing) const;
    void DrawOrdinateTicks(QPainter& painter) const;
    void DrawAbscissa(QPainter& painter) const;

    const TProject& Project;
    TSettings S;
    QSize Area;
    QFont LabelFont;
    QString LabelFontKey;
    QFontMetrics Metrics{QFont()};
    int Bottom = 0;
    int RightMargin = 10;
    TTimeAxis TimeAxis;
    TOrdinate Scale;
    std::vector<TRecord*> Order;
};

/// Ctrl + wheel: every selected record and the mean value of every selected group is shifted
/// by delta pixels. Returns whether any curve moved.
bool ShiftSelectedCurves(TProject& project, int delta);
/// The alert button: every record and the mean value of every group whose mean value is
/// selected lose their vertical shift.
void ResetVerticalShifts(TProject& project);
