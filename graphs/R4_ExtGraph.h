#pragma once
// The stacked YT graph: the YT graph's time axis, but every drawn record in a horizontal band
// of its own, one above the other (the lowest band holds the last node of the record list's
// tree). Draws on any QPainter from a copy of the settings, like the YT graph.

#include "graphs/R4_GraphPaint.h"
#include "model/R4_Settings.h"

#include <vector>

class QPainter;

class TExtGraphRenderer {
public:
    /// The project must stay alive and unchanged while the renderer is used.
    TExtGraphRenderer(const TProject& project, const TSettings& settings);

    bool BlackWhite = false;
    bool WhiteBackground = false;
    /// Pixels by which the vertical scroll bar moves all bands down.
    int VerticalScroll = 0;

    void Layout(QSize size);

    QSize Size() const { return Area; }
    const TTimeAxis& Axis() const { return TimeAxis; }
    const QFont& Font() const { return LabelFont; }
    /// The records in band order (band 0 lowest).
    const std::vector<TRecord*>& Records() const { return Order; }
    void StoreGraphRows() const;
    int RowSpacing() const { return Spacing; }
    /// The baseline of a band, before scrolling.
    int RowBaseline(int row) const;
    /// The bottom of the plotting area (the time axis).
    int PlotBottom() const;
    QString StatusText(QPoint point) const;

    // The drawing steps, in the order Paint runs them.
    void DrawBackground(QPainter& painter) const;
    void DrawGleichlauf(QPainter& painter) const;
    void DrawCurves(QPainter& painter) const;
    /// Draws one band's curve; returns false once the curve reaches above the top.
    bool DrawCurve(QPainter& painter, const TRecord& record, int row) const;
    void DrawAxes(QPainter& painter) const;
    void Paint(QPainter& painter) const;

    TLowerPanelStyle LowerPanelStyle() const;
    TLowerPanelRenderer LowerPanel() const;

private:
    TGraphPalette Palette() const;
    int BandY(int baseline, double value) const;
    void DrawMeanLine(QPainter& painter, const TRecord& record, int baseline) const;
    void DrawRingMarks(QPainter& painter, const TRecord& record, int i, QPoint point,
                       const QColor& color) const;

    const TProject& Project;
    TSettings S;
    QSize Area;
    QFont LabelFont;
    QFontMetrics Metrics{QFont()};
    TTimeAxis TimeAxis;
    int Spacing = 10;
    std::vector<TRecord*> Order;
};
