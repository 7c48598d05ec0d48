#include "graphs/R4_BarGraph.h"

#include "model/R4_Objects.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int ColorBarBackground = 2;
constexpr int ColorBarAxis = 5;
constexpr int ColorGleichlauf = 12;
constexpr int BottomMargin = 45;
constexpr int NoExtent = 10000;

QString DatesText(const TRecord& record) {
    return QStringLiteral("[") + record.Waldkante + QStringLiteral(" ") +
           QString::number(DisplayYear(record.EndYear())) + QStringLiteral("]");
}

bool HasExtent(const TGroup& group) {
    return group.RectLeft <= group.RectRight;
}

} // namespace

TBarGraphRenderer::TBarGraphRenderer(const TProject& project, const TSettings& settings)
    : Project(project), S(settings) {}

TGraphPalette TBarGraphRenderer::Palette() const {
    return TGraphPalette(S.ColorDrawing && !BlackWhite);
}

void TBarGraphRenderer::Layout(QSize size) {
    Area = size;
    const int fontSize = !S.BarGraphAdaptFontSize   ? S.BarGraphFontSize
                         : S.BarGraphBarHeight <= 6 ? 1
                                                    : S.BarGraphBarHeight - 5;
    LabelFont = GraphFont(S.BarGraphFontName, fontSize, S.BarGraphFontBold, S.BarGraphFontItalic);
    // The time axis starts where the YT graph's does, so both graphs line up.
    const QFont ytFont =
        GraphFont(S.YTGraphFontName, S.YTGraphFontSize, S.YTGraphFontBold, S.YTGraphFontItalic);
    TimeAxis.HZoom = std::clamp(S.BarGraphHZoom, 1, 500);
    TimeAxis.FirstYear =
        S.BarGraphFollowSample && Project.Sample ? Project.Sample->Offset : S.BarGraphTOffset;
    TimeAxis.LeftMargin = OrdinateMargin(QFontMetrics(ytFont), S.YTGraphMaxOrdinate);
    Rows.AxisY = size.height() - BottomMargin;
    Rows.BarHeight = std::max(S.BarGraphBarHeight, 1);
    Rows.BarSpace = std::max(S.BarGraphBarSpace, 0);
    Rows.Scroll = VerticalScroll;
    TGraphFilter filter;
    filter.CheckedOnly = S.BarGraphShowXOnly;
    filter.ActiveGroupOnly = S.BarGraphShowSelGroupOnly;
    filter.RolesLast = false;
    Order = GraphDrawOrder(Project, filter);
    ScreenBars.clear();
    for (size_t row = 0; row < Order.size(); ++row) {
        TRecord* record = Order[row];
        const int bottom = BarBottom(Rows, static_cast<int>(row));
        if (bottom < 0) {
            break; // every further bar lies higher still
        }
        const int left = BarLeft(TimeAxis, *record);
        const int right = BarRight(TimeAxis, *record);
        // A bar scrolled out at either side keeps its row but is not drawn (clipped to the
        // window it would leave a line at the edge).
        if (bottom > Rows.AxisY || left >= size.width() || right <= 0 || record->Length() == 0) {
            continue;
        }
        ScreenBars.push_back({std::max(left, 0), bottom, std::min(right, size.width()),
                              bottom - Rows.BarHeight, record});
    }
    CollectGroupExtents();
}

void TBarGraphRenderer::CollectGroupExtents() const {
    for (const auto& group : Project.Groups) {
        group->RectLeft = NoExtent;
        group->RectRight = -NoExtent;
        group->RectTop = NoExtent;
        group->RectBottom = -NoExtent;
    }
    for (const TScreenBar& bar : ScreenBars) {
        TGroup* group = bar.Record->Owner;
        if (!group) {
            continue;
        }
        group->RectLeft = std::min(group->RectLeft, bar.Left);
        group->RectRight = std::max(group->RectRight, bar.Right);
        group->RectTop = std::min(group->RectTop, bar.Top);
        group->RectBottom = std::max(group->RectBottom, bar.Bottom);
    }
}

void TBarGraphRenderer::StoreGraphRows() const {
    for (size_t row = 0; row < Order.size(); ++row) {
        Order[row]->GraphRow = static_cast<qint32>(row);
    }
}

int TBarGraphRenderer::ContentHeight() const {
    return std::max(Rows.BarSpace, 2) + static_cast<int>(Order.size()) * RowStep();
}

QString TBarGraphRenderer::StatusText(QPoint point) const {
    return QString::number(DisplayYear(XToYear(TimeAxis, point.x()))) + QStringLiteral("/---");
}

void TBarGraphRenderer::Paint(QPainter& painter) const {
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), Area));
    DrawBackground(painter);
    DrawTimeAxis(painter);
    DrawGleichlauf(painter);
    DrawGroupRectangles(painter);
    DrawBars(painter);
    painter.restore();
}

void TBarGraphRenderer::DrawBackground(QPainter& painter) const {
    const QColor background = WhiteBackground || !Palette().IsColored()
                                  ? QColor(Qt::white)
                                  : ToQColor(S.Colors[ColorBarBackground]);
    painter.fillRect(QRect(QPoint(0, 0), Area), background);
}

void TBarGraphRenderer::DrawTimeAxis(QPainter& painter) const {
    painter.save();
    const int axisY = Rows.AxisY;
    painter.setPen(Palette().Of(S.Colors[ColorBarAxis]));
    painter.drawLine(0, axisY, Area.width(), axisY);
    const TYearTicks ticks{TimeAxis, Area.width()};
    ForEachLabelYear(ticks, [&](int, int x) {
        painter.drawLine(x, S.BarGraphDrawGrid ? 0 : axisY, x, axisY + 10);
    });
    // The labels start 4 pixels below the ticks, so no tick runs through a label.
    painter.setFont(GraphFont(S.BarGraphFontName, S.BarGraphFontSize, S.BarGraphFontBold,
                              S.BarGraphFontItalic));
    painter.setPen(Palette().Of(static_cast<TColor>(S.BarGraphFontColor)));
    DrawYearLabels(painter, ticks, axisY + 14);
    painter.restore();
}

void TBarGraphRenderer::DrawGleichlauf(QPainter& painter) const {
    // At four tenths of a pixel per year and less the areas would only blur the picture.
    if (S.BarGraphShowGleichlauf && TimeAxis.HZoom > 4) {
        DrawGleichlaufAreas(painter, Project, TimeAxis, 0, Rows.AxisY, Area.width(),
                            Palette().OfOr(S.Colors[ColorGleichlauf], QColor(Qt::lightGray)));
    }
}

void TBarGraphRenderer::DrawGroupRectangles(QPainter& painter) const {
    if (!GroupMode()) {
        return;
    }
    painter.save();
    painter.setFont(LabelFont);
    const QFontMetrics& metrics = Metrics;
    const std::vector<TTreeNode> nodes = ProjectTree(Project);
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        const TGroup* group = node->Group;
        if (!group || !HasExtent(*group)) {
            continue;
        }
        const QRect rect(QPoint(group->RectLeft - 2, group->RectTop - 2),
                         QPoint(group->RectRight + 2, group->RectBottom + 2));
        const QColor color = ToQColor(group->Color);
        if (Palette().IsColored()) {
            painter.fillRect(rect, color);
        } else {
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
        }
        if (S.BarGraphGRDrawGroupNames) {
            painter.setPen(LabelColor(Palette().Of(group->Color)));
            const int width = metrics.horizontalAdvance(group->Name);
            painter.drawText(QRect(rect.right() + 5, rect.center().y() - metrics.height() / 2,
                                   width + 1, metrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, group->Name);
        }
    }
    painter.restore();
}

QColor TBarGraphRenderer::BarColor(const TRecord& record) const {
    return GroupMode() ? Palette().Of(S.Colors[ColorBarAxis]) : Palette().Record(record);
}

QColor TBarGraphRenderer::LabelColor(const QColor& barColor) const {
    return S.BarGraphUseFontColor ? Palette().Of(static_cast<TColor>(S.BarGraphFontColor))
                                  : barColor;
}

void TBarGraphRenderer::DrawBars(QPainter& painter) const {
    painter.save();
    painter.setFont(LabelFont);
    for (const TScreenBar& bar : ScreenBars) {
        DrawBar(painter, bar);
    }
    painter.restore();
}

void TBarGraphRenderer::DrawBar(QPainter& painter, const TScreenBar& bar) const {
    if (GroupMode() && !S.BarGraphGRDrawBars) {
        return;
    }
    const QColor color = BarColor(*bar.Record);
    DrawBarRectangle(painter, bar, color);
    DrawValidRingHatch(painter, bar);
    DrawBarTexts(painter, bar, color);
    if (S.BarGraphShowPith && bar.Record->Pith) {
        DrawPith(painter, bar);
    }
    if (S.BarGraphShowSapwood && bar.Record->SapWood > 0) {
        DrawSapwood(painter, bar);
    }
    if (ShowPointerYears) {
        DrawPointerYears(painter, bar);
    }
}

void TBarGraphRenderer::DrawBarRectangle(QPainter& painter, const TScreenBar& bar,
                                         const QColor& color) const {
    const QRect rect(QPoint(bar.Left, bar.Top), QPoint(bar.Right, bar.Bottom));
    if (S.BarGraphBarsFilled) {
        painter.setPen(Qt::black);
        painter.setBrush(color);
    } else {
        painter.setPen(color);
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void TBarGraphRenderer::DrawValidRingHatch(QPainter& painter, const TScreenBar& bar) const {
    const TRecord& record = *bar.Record;
    if (!record.UseValidRingsOnly) {
        return;
    }
    const int firstX = YearToX(TimeAxis, record.Offset + record.FirstValidRing);
    const int lastX = YearToX(TimeAxis, record.Offset + record.LastValidRing + 1);
    const QBrush hatch(Qt::black, Qt::DiagCrossPattern);
    if (firstX > bar.Left) {
        painter.fillRect(QRect(QPoint(bar.Left, bar.Top), QPoint(firstX, bar.Bottom)), hatch);
    }
    if (lastX < bar.Right) {
        painter.fillRect(QRect(QPoint(lastX, bar.Top), QPoint(bar.Right, bar.Bottom)), hatch);
    }
}

void TBarGraphRenderer::DrawBarTexts(QPainter& painter, const TScreenBar& bar,
                                     const QColor& color) const {
    const QFontMetrics& metrics = Metrics;
    painter.setPen(LabelColor(color));
    if (S.BarGraphShowDates) {
        painter.drawText(bar.Right + 5, bar.Top + metrics.ascent(), DatesText(*bar.Record));
    }
    if (S.BarGraphShowKeycodes) {
        const TGroup* owner = bar.Record->Owner;
        const int start =
            GroupMode() && owner && HasExtent(*owner) ? owner->RectLeft - 2 : bar.Left;
        const QString& keycode = bar.Record->Keycode;
        const int width = metrics.horizontalAdvance(keycode);
        const int middle = (bar.Top + bar.Bottom) / 2;
        painter.drawText(
            QRect(start - 5 - width, middle - metrics.height() / 2, width, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, keycode);
    }
}

void TBarGraphRenderer::DrawPith(QPainter& painter, const TScreenBar& bar) const {
    const int diameter = std::max(bar.Bottom - bar.Top - 2, 1);
    const int left = BarLeft(TimeAxis, *bar.Record) + 1;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRect(left, bar.Top + 1, diameter, diameter));
}

void TBarGraphRenderer::DrawSapwood(QPainter& painter, const TScreenBar& bar) const {
    const TRecord& record = *bar.Record;
    const int sapwood = std::min(record.SapWood, record.Length());
    const int left =
        std::max(YearToX(TimeAxis, record.Offset + record.Length() - sapwood), bar.Left);
    if (left >= bar.Right) {
        return;
    }
    painter.setPen(Qt::black);
    painter.setBrush(QBrush(Qt::black, Qt::BDiagPattern));
    painter.drawRect(QRect(QPoint(left, bar.Top), QPoint(bar.Right - 1, bar.Bottom - 1)));
}

void TBarGraphRenderer::DrawPointerYears(QPainter& painter, const TScreenBar& bar) const {
    const TRecord& record = *bar.Record;
    painter.setPen(Palette().Record(record));
    painter.setBrush(Palette().Record(record));
    const int firstIndex = std::max(0, XToYear(TimeAxis, bar.Left) - 1 - record.Offset);
    for (int i = firstIndex; i < record.Length(); ++i) {
        const int x = YearToX(TimeAxis, record.Offset + i);
        if (x > bar.Right) {
            break;
        }
        if (record.Signatures[i] > S.StatisticsWeiserMinPercent) {
            const QPoint corners[3] = {QPoint(x, bar.Top), QPoint(x - 3, bar.Top - 5),
                                       QPoint(x + 3, bar.Top - 5)};
            painter.drawPolygon(corners, 3);
        }
    }
}

TLowerPanelStyle TBarGraphRenderer::LowerPanelStyle() const {
    TLowerPanelStyle style;
    style.Kind = S.BarGraphShowSkeleton   ? TLowerPanelKind::Skeleton
                 : S.BarGraphShowBelegung ? TLowerPanelKind::Density
                                          : TLowerPanelKind::Plain;
    style.Background = WhiteBackground || !Palette().IsColored()
                           ? QColor(Qt::white)
                           : ToQColor(S.Colors[ColorBarBackground]);
    style.Axis = Palette().Of(S.Colors[ColorBarAxis]);
    style.Grid = S.BarGraphDrawGrid;
    return style;
}

TLowerPanelRenderer TBarGraphRenderer::LowerPanel() const {
    return TLowerPanelRenderer(Project, S, TimeAxis, Palette(), LabelFont);
}

void ClickBarRecord(TProject& project, TRecord& record, bool extend) {
    if (!extend) {
        project.ClearSelection();
    }
    record.Selected = !record.Selected;
    if (record.IsMeanValue && record.Owner) {
        record.Owner->Selected = !record.Owner->Selected;
    }
    if (record.Owner) {
        project.ActiveGroup = record.Owner;
    }
}
