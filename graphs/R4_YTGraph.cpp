#include "graphs/R4_YTGraph.h"

#include "model/R4_Objects.h"

#include <QGlyphRun>
#include <QHash>
#include <QLocale>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int ColorYTBackground = 1;
constexpr int ColorYTAxis = 4;
constexpr int ColorGleichlauf = 12;

/// A filled triangle pointing down with its tip at the given point.
void DrawDownTriangle(QPainter& painter, QPoint tip, int width, int height) {
    const QPoint corners[3] = {tip, QPoint(tip.x() - width / 2, tip.y() - height),
                               QPoint(tip.x() + width / 2, tip.y() - height)};
    painter.drawPolygon(corners, 3);
}

/// A keycode as drawn in the label font: its width and its shaped glyphs, placed with the
/// baseline Ascent below their origin. Shaping a text costs more than drawing it, and the graph
/// is redrawn with the same keycodes on every scroll and zoom, so both are kept from one
/// redraw to the next (per font, and per thread for printing).
struct TKeycodeLabel {
    int Width = 0;
    qreal Ascent = 0;
    QList<QGlyphRun> Glyphs;
};

/// fontKey is the font's key (QFont::key), made once per redraw since making it costs more
/// than the lookup.
const TKeycodeLabel& KeycodeLabel(const QFont& font, const QString& fontKey,
                                  const QFontMetrics& metrics, const QString& keycode) {
    struct TLabels {
        QString FontKey;
        QHash<QString, TKeycodeLabel> Labels;
    };
    static thread_local TLabels cache;
    // A project of many thousand records stays well below the limit.
    constexpr qsizetype MaxLabels = 100000;
    if (cache.FontKey != fontKey || cache.Labels.size() > MaxLabels) {
        cache.FontKey = fontKey;
        cache.Labels.clear();
    }
    const auto found = cache.Labels.constFind(keycode);
    if (found != cache.Labels.cend()) {
        return *found;
    }
    QTextLayout layout(keycode, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    TKeycodeLabel label;
    label.Width = metrics.horizontalAdvance(keycode);
    label.Ascent = line.ascent();
    label.Glyphs = layout.glyphRuns();
    return *cache.Labels.insert(keycode, label);
}

QString DatesText(const TRecord& record) {
    return QStringLiteral("[") + record.Waldkante + QStringLiteral(" ") +
           QString::number(DisplayYear(record.EndYear())) + QStringLiteral("]");
}

} // namespace

TYTGraphRenderer::TYTGraphRenderer(const TProject& project, const TSettings& settings)
    : Project(project), S(settings) {}

TGraphPalette TYTGraphRenderer::Palette() const {
    return TGraphPalette(S.ColorDrawing && !BlackWhite);
}

void TYTGraphRenderer::Layout(QSize size) {
    Area = size;
    LabelFont =
        GraphFont(S.YTGraphFontName, S.YTGraphFontSize, S.YTGraphFontBold, S.YTGraphFontItalic);
    LabelFontKey = LabelFont.key();
    Metrics = QFontMetrics(LabelFont);
    Bottom = Metrics.height() + 10;
    TimeAxis.HZoom = std::clamp(S.YTGraphHZoom, 1, 500);
    TimeAxis.FirstYear =
        S.YTGraphFollowSample && Project.Sample ? Project.Sample->Offset : S.YTGraphTOffset;
    TimeAxis.LeftMargin = OrdinateMargin(Metrics, S.YTGraphMaxOrdinate);
    Scale.Mode = !S.YTGraphLogarithmic        ? TOrdinateMode::Linear
                 : S.YTGraphDoubleLogarithmic ? TOrdinateMode::DoubleLogarithmic
                                              : TOrdinateMode::Logarithmic;
    Scale.VDezZoom = std::max(S.YTGraphVDezZoom, 1);
    Scale.VLogZoom = std::max(S.YTGraphVLogZoom, 1);
    Scale.V2LogZoom = std::max(S.YTGraphV2LogZoom, 1);
    Scale.YShift = std::max(S.YTGraphYShift, 0);
    Scale.Baseline = size.height() - Bottom;
    Scale.MissingValue = S.MissingRingValue;
    TGraphFilter filter;
    filter.CheckedOnly = S.YTGraphShowXOnly;
    filter.ActiveGroupOnly = S.YTGraphShowActGroupOnly;
    filter.ReferenceAndSampleOnly = S.YTGraphShowRefSamp;
    Order = GraphDrawOrder(Project, filter);
}

int TYTGraphRenderer::MaxOrdinateY() const {
    return std::max(ValueToY(Scale, S.YTGraphMaxOrdinate), 0);
}

bool TYTGraphRenderer::HasShiftedCurve() const {
    return std::any_of(Order.begin(), Order.end(),
                       [](const TRecord* record) { return record->VShift != 0; });
}

void TYTGraphRenderer::Paint(QPainter& painter) const {
    painter.save();
    DrawBackground(painter);
    DrawGleichlauf(painter);
    DrawValidRingHatch(painter);
    DrawCurves(painter);
    DrawAxes(painter);
    painter.restore();
}

void TYTGraphRenderer::DrawBackground(QPainter& painter) const {
    const QColor background = WhiteBackground || !Palette().IsColored()
                                  ? QColor(Qt::white)
                                  : ToQColor(S.Colors[ColorYTBackground]);
    painter.fillRect(QRect(QPoint(0, 0), Area), background);
}

void TYTGraphRenderer::DrawGleichlauf(QPainter& painter) const {
    if (S.YTGraphShowGleichlauf) {
        DrawGleichlaufAreas(painter, Project, TimeAxis, MaxOrdinateY(), Scale.Baseline,
                            Area.width(),
                            Palette().OfOr(S.Colors[ColorGleichlauf], QColor(Qt::lightGray)));
    }
}

void TYTGraphRenderer::DrawValidRingHatch(QPainter& painter) const {
    const TRecord* sample = Project.Sample;
    if (!sample || !sample->UseValidRingsOnly) {
        return;
    }
    const int top = MaxOrdinateY();
    const int left = TimeAxis.LeftMargin;
    const int right = RightEdge();
    const int height = Scale.Baseline - top;
    const int firstX = YearToX(TimeAxis, sample->Offset + sample->FirstValidRing);
    const int lastX = YearToX(TimeAxis, sample->Offset + sample->LastValidRing + 1);
    painter.save();
    painter.setPen(Palette().Of(S.Colors[ColorYTAxis]));
    painter.setBrush(QBrush(QColor(Qt::lightGray), Qt::DiagCrossPattern));
    if (firstX > left) {
        painter.drawRect(QRect(left, top, std::min(firstX, right) - left, height));
    }
    if (lastX < right) {
        const int from = std::max(lastX, left);
        painter.drawRect(QRect(from, top, right - from, height));
    }
    painter.restore();
}

void TYTGraphRenderer::DrawCurves(QPainter& painter) const {
    painter.save();
    painter.setFont(LabelFont);
    for (const TRecord* record : Order) {
        DrawCurve(painter, *record);
    }
    painter.restore();
}

void TYTGraphRenderer::DrawCurve(QPainter& painter, const TRecord& record) const {
    const QColor color = Palette().Record(record);
    const int plotLeft = TimeAxis.LeftMargin + TimeAxis.HZoom / 10;
    const int right = RightEdge();
    static thread_local std::vector<QPoint> points;
    const std::optional<TRasterSurface> surface = RasterSurfaceOf(painter);
    TPolylineBatch batch(painter, color, points, surface ? &*surface : nullptr);
    // What the loop asks of every ring, decided once for the curve.
    const int length = record.Length();
    const double* values = record.Values.data();
    const qint32* signatures = S.YTGraphDrawWeiser ? record.Signatures.data() : nullptr;
    const qint32 pointerYearPercent = S.StatisticsWeiserMinPercent;
    const int firstSapwood = S.YTGraphShowSapwood ? length - record.SapWood : length;
    const bool everyRingMarked = S.YTGraphShowPoints || record.EditSelFirst >= 0;
    const int datesRing = S.YTGraphShowDates ? length - 1 : -1;
    const bool showsInfos = S.YTGraphShowInfos && record.RingInfos.HoldsTexts();
    const auto marked = [&](int i, bool measured) {
        return !measured || everyRingMarked || i == datesRing ||
               (showsInfos && !record.RingInfos[i].isEmpty());
    };
    // The rings up to the first one right of the graph, whose segment still enters it.
    int count = 0;
    while (count < length && YearToX(TimeAxis, record.Offset + count) <= right) {
        ++count;
    }
    count = std::min(count + 1, length);
    static thread_local std::vector<int> rows;
    rows.resize(static_cast<size_t>(count));
    CurveRows(Scale, values, count, record.VShift, rows.data());
    QPoint previous;
    bool previousMeasured = false;
    for (int i = 0; i < count; ++i) {
        const bool measured = values[i] != S.MissingRingValue;
        const QPoint point(YearToX(TimeAxis, record.Offset + i), rows[static_cast<size_t>(i)]);
        if (point.x() >= plotLeft) {
            if (i == 0) {
                DrawFirstRingMarks(painter, record, point, color);
            } else if (measured && previousMeasured) {
                // Pointer years are drawn two pixels wide, sapwood dotted.
                const int width = signatures && signatures[i] > pointerYearPercent ? 2 : 1;
                batch.Segment(previous, point, width, i >= firstSapwood);
            }
            if (marked(i, measured)) {
                DrawRingMarks(painter, record, i, point, color);
            }
        }
        previous = point;
        previousMeasured = measured;
    }
}

void TYTGraphRenderer::DrawFirstRingMarks(QPainter& painter, const TRecord& record, QPoint point,
                                          const QColor& color) const {
    if (S.YTGraphShowKeycodes) {
        const int top = point.y() - Metrics.height() / 2;
        if (top + Metrics.height() <= Scale.Baseline) {
            const TKeycodeLabel& label =
                KeycodeLabel(LabelFont, LabelFontKey, Metrics, record.Keycode);
            painter.setPen(color);
            const int left = point.x() - 5 - label.Width;
            const int baseline = top + Metrics.ascent();
            // Pictures take the kept glyphs; SVG and PDF files get the keycode as text, so
            // that it stays searchable there.
            if (painter.paintEngine()->type() == QPaintEngine::Raster) {
                for (const QGlyphRun& glyphs : label.Glyphs) {
                    painter.drawGlyphRun(QPointF(left, baseline - label.Ascent), glyphs);
                }
            } else {
                painter.drawText(left, baseline, record.Keycode);
            }
        }
    }
    if (S.YTGraphShowPith && record.Pith) {
        const int radius = S.YTGraphPointSize / 2 + 3;
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(point, radius, radius);
    }
}

void TYTGraphRenderer::DrawRingMarks(QPainter& painter, const TRecord& record, int i, QPoint point,
                                     const QColor& color) const {
    const bool missing = record.Values[i] == S.MissingRingValue;
    if (S.YTGraphShowInfos && !record.RingInfos[i].isEmpty()) {
        const int fontHeight = Metrics.height();
        painter.save();
        painter.setPen(color);
        painter.translate(point.x() + fontHeight / 2,
                          missing ? Scale.Baseline - 8 : point.y() - fontHeight);
        painter.rotate(-S.YTGraphRingInfoAngle);
        painter.drawText(0, 0, record.RingInfos[i]);
        painter.restore();
    }
    if (i >= record.EditSelFirst && i <= record.EditSelLast && record.EditSelFirst >= 0) {
        DrawEditSelection(painter, point, missing);
    }
    if (missing) {
        painter.setPen(color);
        painter.setBrush(color);
        DrawDownTriangle(painter, QPoint(point.x(), point.y() - 3), 6, 5);
    } else if (S.YTGraphShowPoints) {
        const int radius = S.YTGraphPointSize / 2;
        painter.setPen(color);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(point, radius, radius);
    }
    if (S.YTGraphShowDates && i == record.Length() - 1) {
        painter.setPen(Palette().Of(static_cast<TColor>(S.YTGraphFontColor)));
        painter.drawText(point.x() + 5, point.y() + Metrics.ascent() / 2, DatesText(record));
    }
}

void TYTGraphRenderer::DrawEditSelection(QPainter& painter, QPoint point, bool missing) const {
    painter.setPen(Qt::black);
    painter.setBrush(missing ? QBrush(Qt::NoBrush) : QBrush(Qt::gray));
    DrawDownTriangle(painter, QPoint(point.x(), point.y() - 2), 8, 6);
    painter.drawLine(point.x(), point.y() - 20, point.x(), point.y() - 10);
}

void TYTGraphRenderer::DrawAxes(QPainter& painter) const {
    painter.save();
    painter.setFont(LabelFont);
    painter.setPen(Palette().Of(S.Colors[ColorYTAxis]));
    const int left = TimeAxis.LeftMargin;
    painter.drawLine(left, MaxOrdinateY(), left, Scale.Baseline);
    painter.drawLine(left, Scale.Baseline, Area.width(), Scale.Baseline);
    DrawOrdinateTicks(painter);
    DrawAbscissa(painter);
    painter.restore();
}

void TYTGraphRenderer::DrawOrdinateTicks(QPainter& painter) const {
    const QFontMetrics& metrics = Metrics;
    const int left = TimeAxis.LeftMargin;
    const QPen axisPen = painter.pen();
    const QColor labelColor = Palette().Of(static_cast<TColor>(S.YTGraphFontColor));
    const auto label = [&](int value, int y, int tickLength) {
        painter.setPen(labelColor);
        painter.drawText(
            QRect(0, y - metrics.height() / 2, left - tickLength - 2, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
        painter.setPen(axisPen);
    };
    if (Scale.Mode == TOrdinateMode::Linear) {
        for (int value = 100; value <= 10000; value += 100) {
            const int y = ValueToY(Scale, value);
            if (y < 0) {
                break;
            }
            painter.drawLine(left - 10, y, left, y);
            label(value, y, 10);
        }
        return;
    }
    int power = 1;
    for (int i = 0; i <= 3; ++i, power *= 10) {
        for (int j = 1; j <= 10; ++j) {
            const int value = power * j;
            const int y = ValueToY(Scale, value);
            if (value > S.YTGraphMaxOrdinate || y < 0) {
                return;
            }
            painter.drawLine(left - j, y, left, y);
            if (j == 10) {
                label(value, y, j);
            }
        }
    }
}

void TYTGraphRenderer::DrawAbscissa(QPainter& painter) const {
    const TYearTicks ticks{TimeAxis, Area.width()};
    const int baseline = Scale.Baseline;
    const QPen axisPen = painter.pen();
    QPen gridPen = axisPen;
    gridPen.setStyle(Qt::DotLine);
    ForEachLabelYear(ticks, [&](int, int x) {
        if (S.YTGraphShowGrid) {
            painter.setPen(gridPen);
            painter.drawLine(x, 0, x, baseline);
            painter.setPen(axisPen);
        }
        painter.drawLine(x, baseline, x, baseline + 10);
    });
    painter.setPen(Palette().Of(static_cast<TColor>(S.YTGraphFontColor)));
    DrawYearLabels(painter, ticks, baseline + 10);
}

TLowerPanelStyle TYTGraphRenderer::LowerPanelStyle() const {
    TLowerPanelStyle style;
    style.Kind = S.YTGraphShowSkeleton   ? TLowerPanelKind::Skeleton
                 : S.YTGraphShowBelegung ? TLowerPanelKind::Density
                                         : TLowerPanelKind::Plain;
    style.Background = WhiteBackground || !Palette().IsColored()
                           ? QColor(Qt::white)
                           : ToQColor(S.Colors[ColorYTBackground]);
    style.Axis = Palette().Of(S.Colors[ColorYTAxis]);
    style.Grid = S.YTGraphShowGrid;
    return style;
}

TLowerPanelRenderer TYTGraphRenderer::LowerPanel() const {
    return TLowerPanelRenderer(Project, S, TimeAxis, Palette(), LabelFont);
}

QString TYTGraphRenderer::StatusText(QPoint point) const {
    const double value = YToValue(Scale, point.y());
    return QString::number(DisplayYear(YearAt(point.x()))) + QStringLiteral("/") +
           QLocale().toString(value, 'f', 1);
}

namespace {

double DistanceToSegment(QPointF point, QPointF from, QPointF to) {
    const QPointF along = to - from;
    const double lengthSquared = QPointF::dotProduct(along, along);
    const double t =
        lengthSquared > 0
            ? std::clamp(QPointF::dotProduct(point - from, along) / lengthSquared, 0.0, 1.0)
            : 0.0;
    const QPointF nearest = from + t * along;
    return std::hypot(point.x() - nearest.x(), point.y() - nearest.y());
}

} // namespace

bool TYTGraphRenderer::IsNearCurve(const TRecord& record, QPoint point, int tolerance) const {
    // The rings whose segments can pass the column: the one under it and its neighbours.
    const int year = YearAt(point.x());
    const int first = std::max(0, year - record.Offset - 1);
    const int last = std::min(record.Length() - 1, year - record.Offset + 1);
    const auto pointOf = [&](int i) {
        return QPointF(YearToX(TimeAxis, record.Offset + i),
                       CurveY(Scale, record.Values[i], record.VShift));
    };
    for (int i = first; i <= last; ++i) {
        if (record.Values[i] == S.MissingRingValue) {
            continue;
        }
        const bool joined = i < last && record.Values[i + 1] != S.MissingRingValue;
        const QPointF from = pointOf(i);
        if (DistanceToSegment(point, from, joined ? pointOf(i + 1) : from) <= tolerance) {
            return true;
        }
    }
    return false;
}

bool ShiftSelectedCurves(TProject& project, int delta) {
    bool moved = false;
    for (const auto& record : project.Records) {
        if (record->Selected) {
            record->VShift += delta;
            moved = true;
        }
    }
    for (const auto& group : project.Groups) {
        if (group->MeanValue && (group->Selected || group->MeanValue->Selected)) {
            group->MeanValue->VShift += delta;
            moved = true;
        }
    }
    return moved;
}

void ResetVerticalShifts(TProject& project) {
    for (const auto& record : project.Records) {
        record->VShift = 0;
    }
    for (const auto& group : project.Groups) {
        if (group->MeanValue && group->MeanValue->Selected) {
            group->MeanValue->VShift = 0;
        }
    }
}
