#pragma once
// Drawing pieces shared by the YT graph, the stacked graph and the bar graph: fonts, the
// colour rule of black-and-white drawing, the time axis with its labels, the lower panel
// (skeleton plot or sample-depth graph) and the year cursor. Everything paints on any
// QPainter in the coordinates of the graph area it is given (origin at its top left).

#include "graphs/R4_GraphMath.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <optional>
#include <vector>

struct TSettings;

/// A graph font from the settings; an empty name falls back to a fixed-pitch face. The size is
/// in points of a 96 dpi screen, so that every device draws it the same number of pixels high.
QFont GraphFont(const QString& name, int pointSize, bool bold, bool italic);

/// The colours of one drawing: with colours off (the program's colour flag or a black-and-white
/// copy) every colour is black unless the caller names the grey to use instead.
class TGraphPalette {
public:
    explicit TGraphPalette(bool colored) : Colored(colored) {}
    bool IsColored() const { return Colored; }
    QColor Of(TColor color) const { return Colored ? ToQColor(color) : QColor(Qt::black); }
    QColor OfOr(TColor color, QColor withoutColors) const {
        return Colored ? ToQColor(color) : withoutColors;
    }
    /// The drawing colour of a record (its role, selection, group or own colour).
    QColor Record(const TRecord& record) const;

private:
    bool Colored;
};

/// The left margin of a graph with an ordinate: the width of the maximum ordinate's text + 20.
int OrdinateMargin(const QFontMetrics& metrics, int maxOrdinate);

/// The labelled years of a time axis between the left margin and the right edge.
struct TYearTicks {
    TTimeAxis Axis;
    int RightEdge = 0;
};
/// Calls visit(year, x) for every label year in view, left to right.
template <typename Visit> void ForEachLabelYear(const TYearTicks& ticks, Visit visit) {
    if (ticks.Axis.HZoom <= 0) {
        return;
    }
    const int step = YearLabelStep(ticks.Axis.HZoom);
    int year = FirstLabelYear(XToYear(ticks.Axis, ticks.Axis.LeftMargin) - 1, step);
    for (;; year += step) {
        const int x = YearToX(ticks.Axis, year);
        if (x > ticks.RightEdge) {
            break;
        }
        if (x >= ticks.Axis.LeftMargin) {
            visit(year, x);
        }
    }
}
/// Writes the label years as displayed (DisplayYear) centred below the given row, leaving out
/// a label that would touch the one before it (at the highest zooms the labels are wider
/// than a year).
void DrawYearLabels(QPainter& painter, const TYearTicks& ticks, int top);

/// Fills the Gleichlauf areas of the project's sample and reference between the rows top and
/// bottom: from x(c) to x(c + 1) + 1 for every year c of GleichlaufYears in view.
void DrawGleichlaufAreas(QPainter& painter, const TProject& project, const TTimeAxis& axis, int top,
                         int bottom, int right, const QColor& color);

/// The lower panel below a graph: a skeleton plot of the two roles, their sample depths, or a
/// plain grey area.
enum class TLowerPanelKind { Plain, Skeleton, Density };

struct TLowerPanelStyle {
    TLowerPanelKind Kind = TLowerPanelKind::Plain;
    QColor Background;
    QColor Axis;
    bool Grid = false;
};

class TLowerPanelRenderer {
public:
    TLowerPanelRenderer(const TProject& project, const TSettings& settings, const TTimeAxis& axis,
                        const TGraphPalette& palette, const QFont& font);

    /// Paints the whole panel into the rectangle (0, 0, size).
    void Paint(QPainter& painter, QSize size, const TLowerPanelStyle& style) const;
    void DrawSkeleton(QPainter& painter, QSize size, const TLowerPanelStyle& style) const;
    void DrawDensity(QPainter& painter, QSize size, const TLowerPanelStyle& style) const;
    /// The sample depth of the reference or sample at a panel row (status text of the panel).
    double DepthAtY(QSize size, int y) const;

private:
    int DensityBaseline(QSize size) const;
    void DrawSkeletonBars(QPainter& painter, const TRecord& record, QSize size, int direction,
                          const QColor& color) const;
    void DrawDepthSteps(QPainter& painter, const TRecord& record, int baseline, double scale,
                        const QColor& color, int right) const;

    const TProject& Project;
    const TSettings& Settings;
    TTimeAxis Axis;
    TGraphPalette Palette;
    QFont Font;
};

/// The pixels of a 32-bit image that a painter draws on without scaling, for drawing many
/// thin curve segments directly: the raster engine's general line code costs about ten times
/// as much per pixel, and a YT graph of a large project draws millions of them.
struct TRasterSurface {
    uchar* Bits = nullptr;
    qsizetype BytesPerLine = 0;
    QRect Clip;    ///< in image pixels
    QPoint Origin; ///< where the painter's (0, 0) lies in image pixels
};
/// The surface when the painter draws opaque, unscaled and without antialiasing on a 32-bit
/// image; null otherwise (vector devices, printers, scaled pages), and the caller uses the
/// painter.
std::optional<TRasterSurface> RasterSurfaceOf(QPainter& painter);

/// Collects consecutive segments of one pen into a polyline, so that a curve costs one call
/// per run of equal segments instead of one per year. Pens: 1 or 2 pixels wide, solid or
/// dotted (one pixel on, two off).
class TPolylineBatch {
public:
    TPolylineBatch(QPainter& painter, QColor color, std::vector<QPoint>& points,
                   const TRasterSurface* surface);
    ~TPolylineBatch() { Flush(); }
    TPolylineBatch(const TPolylineBatch&) = delete;
    TPolylineBatch& operator=(const TPolylineBatch&) = delete;

    void Segment(QPoint from, QPoint to, int width, bool dotted) {
        if (Points.empty() || width != Width || dotted != Dotted || Points.back() != from) {
            Flush();
            Width = width;
            Dotted = dotted;
            Points.push_back(from);
        }
        Points.push_back(to);
    }
    void Flush();

private:
    void DrawOnSurface() const;

    QPainter& Painter;
    QColor Color;
    quint32 Pixel;
    std::vector<QPoint>& Points;
    const TRasterSurface* Surface;
    int Width = 1;
    bool Dotted = false;
};

/// The year cursor: a vertical line over graph and panel and a yellow box with the year at the
/// top.
void DrawYearCursor(QPainter& painter, int x, int height, const QString& yearText,
                    const QColor& lineColor, const QFont& font);
