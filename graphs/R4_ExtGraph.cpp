#include "graphs/R4_ExtGraph.h"

#include "model/R4_Objects.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int ColorExtBackground = 3;
constexpr int ColorExtAxis = 6;
constexpr int ColorGleichlauf = 12;
constexpr int BottomMargin = 45;
constexpr int RightMargin = 10;

QString DatesText(const TRecord& record) {
    const QString edge = record.Waldkante == QLatin1String("---") ? QString() : record.Waldkante;
    return QStringLiteral("[") + edge + QStringLiteral(" ") +
           QString::number(DisplayYear(record.EndYear())) + QStringLiteral("]");
}

} // namespace

TExtGraphRenderer::TExtGraphRenderer(const TProject& project, const TSettings& settings)
    : Project(project), S(settings) {}

TGraphPalette TExtGraphRenderer::Palette() const {
    return TGraphPalette(S.ColorDrawing && !BlackWhite);
}

void TExtGraphRenderer::Layout(QSize size) {
    Area = size;
    const int zoom = S.ExtGraphLogarithmic ? S.ExtGraphVLogZoom : S.ExtGraphVDezZoom;
    LabelFont = GraphFont(S.ExtGraphFontName, S.ExtGraphAdaptFontSize ? zoom : S.ExtGraphFontSize,
                          S.ExtGraphFontBold, S.ExtGraphFontItalic);
    Metrics = QFontMetrics(LabelFont);
    const QFont ytFont =
        GraphFont(S.YTGraphFontName, S.YTGraphFontSize, S.YTGraphFontBold, S.YTGraphFontItalic);
    TimeAxis.HZoom = std::clamp(S.ExtGraphHZoom, 1, 500);
    TimeAxis.FirstYear =
        S.ExtGraphFollowSample && Project.Sample ? Project.Sample->Offset : S.ExtGraphTOffset;
    TimeAxis.LeftMargin = OrdinateMargin(QFontMetrics(ytFont), S.YTGraphMaxOrdinate);
    Spacing = std::max(S.ExtGraphLogarithmic ? S.ExtGraphLogBarSpace : S.ExtGraphDezBarSpace, 0);
    TGraphFilter filter;
    filter.CheckedOnly = S.ExtGraphShowXOnly;
    filter.ActiveGroupOnly = S.ExtGraphShowActGroupOnly;
    filter.ReferenceAndSampleOnly = S.ExtGraphShowRefSamp;
    filter.RolesLast = false;
    Order = GraphDrawOrder(Project, filter);
}

void TExtGraphRenderer::StoreGraphRows() const {
    for (size_t row = 0; row < Order.size(); ++row) {
        Order[row]->GraphRow = static_cast<qint32>(row);
    }
}

int TExtGraphRenderer::PlotBottom() const {
    return Area.height() - BottomMargin;
}

int TExtGraphRenderer::RowBaseline(int row) const {
    return PlotBottom() - (Spacing + 20) - row * Spacing;
}

int TExtGraphRenderer::BandY(int baseline, double value) const {
    return StackedValueToY(S.ExtGraphLogarithmic, S.ExtGraphVLogZoom, S.ExtGraphVDezZoom,
                           S.MissingRingValue, baseline, value) +
           VerticalScroll;
}

QString TExtGraphRenderer::StatusText(QPoint point) const {
    return QString::number(DisplayYear(XToYear(TimeAxis, point.x()))) + QStringLiteral("/---");
}

void TExtGraphRenderer::Paint(QPainter& painter) const {
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), Area));
    DrawBackground(painter);
    DrawGleichlauf(painter);
    DrawCurves(painter);
    DrawAxes(painter);
    painter.restore();
}

void TExtGraphRenderer::DrawBackground(QPainter& painter) const {
    const QColor background = WhiteBackground || !Palette().IsColored()
                                  ? QColor(Qt::white)
                                  : ToQColor(S.Colors[ColorExtBackground]);
    painter.fillRect(QRect(QPoint(0, 0), Area), background);
}

void TExtGraphRenderer::DrawGleichlauf(QPainter& painter) const {
    if (S.ExtGraphShowGleichlauf) {
        DrawGleichlaufAreas(painter, Project, TimeAxis, 0, PlotBottom(), Area.width(),
                            Palette().OfOr(S.Colors[ColorGleichlauf], QColor(Qt::lightGray)));
    }
}

void TExtGraphRenderer::DrawCurves(QPainter& painter) const {
    painter.save();
    painter.setFont(LabelFont);
    for (size_t row = 0; row < Order.size(); ++row) {
        if (!DrawCurve(painter, *Order[row], static_cast<int>(row))) {
            break;
        }
    }
    painter.restore();
}

bool TExtGraphRenderer::DrawCurve(QPainter& painter, const TRecord& record, int row) const {
    const int baseline = RowBaseline(row);
    const QColor color = Palette().Record(record);
    if (S.ExtGraphMeanValueLines) {
        DrawMeanLine(painter, record, baseline);
    }
    const int right = Area.width() - RightMargin;
    const int bottom = PlotBottom();
    static thread_local std::vector<QPoint> points;
    bool reachedTop = false;
    {
        const std::optional<TRasterSurface> surface = RasterSurfaceOf(painter);
        TPolylineBatch batch(painter, color, points, surface ? &*surface : nullptr);
        QPoint previous;
        bool previousMeasured = false;
        for (int i = 0; i < record.Length(); ++i) {
            const double value = record.Values[i];
            const bool measured = value != S.MissingRingValue;
            const QPoint point(YearToX(TimeAxis, record.Offset + i), BandY(baseline, value));
            reachedTop = reachedTop || point.y() < 0;
            if (point.x() >= TimeAxis.LeftMargin) {
                if (i > 0 && measured && previousMeasured) {
                    const bool thick = S.ExtGraphDrawWeiser &&
                                       record.Signatures[i] >= S.StatisticsWeiserMinPercent;
                    const bool dotted =
                        S.ExtGraphShowSapwood && i >= record.Length() - record.SapWood;
                    batch.Segment(previous, point, thick ? 2 : 1, dotted);
                }
                DrawRingMarks(painter, record, i, point, color);
            }
            previous = point;
            previousMeasured = measured;
            if (point.x() > right || point.y() > bottom) {
                break;
            }
        }
    }
    return !reachedTop;
}

void TExtGraphRenderer::DrawMeanLine(QPainter& painter, const TRecord& record, int baseline) const {
    if (record.Length() == 0 || record.Mean < 0) {
        return;
    }
    const TColor lightened = LightenColor(RecordColor(record), 30);
    painter.setPen(Palette().OfOr(lightened, QColor(Qt::lightGray)));
    const int y = BandY(baseline, record.Mean);
    painter.drawLine(YearToX(TimeAxis, record.Offset), y, YearToX(TimeAxis, record.EndYear()), y);
}

void TExtGraphRenderer::DrawRingMarks(QPainter& painter, const TRecord& record, int i, QPoint point,
                                      const QColor& color) const {
    const QFontMetrics& metrics = Metrics;
    if (i == 0 && S.ExtGraphShowKeycode) {
        painter.setPen(color);
        painter.drawText(point.x() - 5 - metrics.horizontalAdvance(record.Keycode),
                         point.y() - metrics.height() / 2 + metrics.ascent(), record.Keycode);
    }
    if (i == 0 && S.ExtGraphShowPith && record.Pith) {
        const int radius = S.ExtGraphPointSize / 2 + 3;
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(point, radius, radius);
    }
    if (S.ExtGraphShowInfos && !record.RingInfos[i].isEmpty()) {
        painter.save();
        painter.setPen(color);
        painter.translate(point.x() + metrics.height() / 2, point.y() - metrics.height());
        painter.rotate(-S.ExtGraphRingInfoAngle);
        painter.drawText(0, 0, record.RingInfos[i]);
        painter.restore();
    }
    if (S.ExtGraphShowPoints && record.Values[i] != S.MissingRingValue) {
        const int radius = S.ExtGraphPointSize / 2;
        painter.setPen(color);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(point, radius, radius);
    }
    if (S.ExtGraphShowDates && i == record.Length() - 1) {
        painter.setPen(Palette().Of(static_cast<TColor>(S.ExtGraphFontColor)));
        painter.drawText(point.x() + 5, point.y() + metrics.ascent() / 2, DatesText(record));
    }
}

void TExtGraphRenderer::DrawAxes(QPainter& painter) const {
    painter.save();
    painter.setPen(Palette().Of(S.Colors[ColorExtAxis]));
    const int bottom = PlotBottom();
    painter.drawLine(TimeAxis.LeftMargin, 0, TimeAxis.LeftMargin, bottom);
    painter.drawLine(TimeAxis.LeftMargin, bottom, Area.width(), bottom);
    const TYearTicks ticks{TimeAxis, Area.width()};
    const QPen axisPen = painter.pen();
    QPen gridPen = axisPen;
    gridPen.setStyle(Qt::DotLine);
    ForEachLabelYear(ticks, [&](int, int x) {
        if (S.ExtGraphShowGrid) {
            painter.setPen(gridPen);
            painter.drawLine(x, 0, x, bottom);
            painter.setPen(axisPen);
        }
        painter.drawLine(x, bottom, x, bottom + 10);
    });
    painter.setFont(GraphFont(S.ExtGraphFontName, S.ExtGraphFontSize, S.ExtGraphFontBold,
                              S.ExtGraphFontItalic));
    painter.setPen(Palette().Of(static_cast<TColor>(S.ExtGraphFontColor)));
    DrawYearLabels(painter, ticks, bottom + 12);
    painter.restore();
}

TLowerPanelStyle TExtGraphRenderer::LowerPanelStyle() const {
    TLowerPanelStyle style;
    style.Kind = S.ExtGraphShowSkeleton   ? TLowerPanelKind::Skeleton
                 : S.ExtGraphShowBelegung ? TLowerPanelKind::Density
                                          : TLowerPanelKind::Plain;
    style.Background = WhiteBackground || !Palette().IsColored()
                           ? QColor(Qt::white)
                           : ToQColor(S.Colors[ColorExtBackground]);
    style.Axis = Palette().Of(S.Colors[ColorExtAxis]);
    style.Grid = S.ExtGraphShowGrid;
    return style;
}

TLowerPanelRenderer TExtGraphRenderer::LowerPanel() const {
    return TLowerPanelRenderer(Project, S, TimeAxis, Palette(), LabelFont);
}
