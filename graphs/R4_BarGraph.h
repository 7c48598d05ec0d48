#pragma once
// The bar graph: every drawn record as a horizontal bar from its first to its last year, the
// bars stacked in the order of the record list, optionally inside group rectangles. The
// renderer draws on any QPainter from a copy of the settings and remembers the bars it laid
// out, so that the window can resolve clicks against them.

#include "graphs/R4_GraphPaint.h"
#include "model/R4_Settings.h"

#include <vector>

class QPainter;

class TBarGraphRenderer {
public:
    /// The project must stay alive and unchanged while the renderer is used.
    TBarGraphRenderer(const TProject& project, const TSettings& settings);

    /// Draws every colour black for black-and-white copies.
    bool BlackWhite = false;
    /// Fills the background white instead of the background colour (pictures and copies).
    bool WhiteBackground = false;
    /// The pointer-year marks of the window's menu (a view switch that is not stored).
    bool ShowPointerYears = true;
    /// Pixels by which the vertical scroll bar lifts the bars.
    int VerticalScroll = 0;

    /// Computes the layout for a graph area of this size: the time axis, the bars in view and
    /// the extents of the groups' rectangles (kept in the groups' transient fields).
    void Layout(QSize size);

    QSize Size() const { return Area; }
    const TTimeAxis& Axis() const { return TimeAxis; }
    int AxisY() const { return Rows.AxisY; }
    const QFont& Font() const { return LabelFont; }
    /// The records drawn, lowest bar first; a record's index is its row.
    const std::vector<TRecord*>& Records() const { return Order; }
    /// The bars in view, in the order of Records().
    const std::vector<TScreenBar>& Bars() const { return ScreenBars; }
    /// Stores each drawn record's row in its GraphRow.
    void StoreGraphRows() const;
    /// The height the bars need from the axis upwards (for the vertical scroll bar).
    int ContentHeight() const;
    int RowStep() const { return Rows.BarHeight + Rows.BarSpace; }
    /// The bar under a point, or null.
    const TScreenBar* BarAt(QPoint point) const { return HitTestBars(ScreenBars, point); }
    /// The status text at a point: displayed year + "/---".
    QString StatusText(QPoint point) const;

    // The drawing steps, in the order Paint runs them.
    void DrawBackground(QPainter& painter) const;
    void DrawTimeAxis(QPainter& painter) const;
    void DrawGleichlauf(QPainter& painter) const;
    void DrawGroupRectangles(QPainter& painter) const;
    void DrawBars(QPainter& painter) const;
    void DrawBar(QPainter& painter, const TScreenBar& bar) const;
    /// Runs every step on the area (0, 0, Size()).
    void Paint(QPainter& painter) const;

    /// The lower panel below the graph, sharing its time axis.
    TLowerPanelStyle LowerPanelStyle() const;
    TLowerPanelRenderer LowerPanel() const;

private:
    TGraphPalette Palette() const;
    bool GroupMode() const { return S.BarGraphShowGroupRectangles; }
    QColor BarColor(const TRecord& record) const;
    QColor LabelColor(const QColor& barColor) const;
    void CollectGroupExtents() const;
    void DrawBarRectangle(QPainter& painter, const TScreenBar& bar, const QColor& color) const;
    void DrawValidRingHatch(QPainter& painter, const TScreenBar& bar) const;
    void DrawBarTexts(QPainter& painter, const TScreenBar& bar, const QColor& color) const;
    void DrawPith(QPainter& painter, const TScreenBar& bar) const;
    void DrawSapwood(QPainter& painter, const TScreenBar& bar) const;
    void DrawPointerYears(QPainter& painter, const TScreenBar& bar) const;

    const TProject& Project;
    TSettings S;
    QSize Area;
    QFont LabelFont;
    QFontMetrics Metrics{QFont()};
    TTimeAxis TimeAxis;
    TBarRows Rows;
    std::vector<TRecord*> Order;
    std::vector<TScreenBar> ScreenBars;
};

/// A left click on a bar: without extend the selection is cleared first; the record toggles its
/// selection (a group's mean value toggles its group's as well) and its owner becomes the
/// active group.
void ClickBarRecord(TProject& project, TRecord& record, bool extend);
