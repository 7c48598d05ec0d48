#include "graphs/R4_GraphPaint.h"

#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

QFont GraphFont(const QString& name, int pointSize, bool bold, bool italic) {
    QFont font(name.isEmpty() ? QStringLiteral("Courier New") : name);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(std::max(1, static_cast<int>(std::nearbyint(pointSize * 96.0 / 72.0))));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QColor TGraphPalette::Record(const TRecord& record) const {
    return Of(RecordColor(record));
}

int OrdinateMargin(const QFontMetrics& metrics, int maxOrdinate) {
    return metrics.horizontalAdvance(QString::number(maxOrdinate)) + 20;
}

void DrawYearLabels(QPainter& painter, const TYearTicks& ticks, int top) {
    const QFontMetrics metrics(painter.font());
    int lastRight = ticks.Axis.LeftMargin - 1000000;
    ForEachLabelYear(ticks, [&](int year, int x) {
        const QString text = QString::number(DisplayYear(year));
        const int width = metrics.horizontalAdvance(text);
        const int left = x - width / 2;
        if (left <= lastRight + 2) {
            return;
        }
        painter.drawText(QRect(left, top, width, metrics.height()), Qt::AlignCenter, text);
        lastRight = left + width;
    });
}

void DrawGleichlaufAreas(QPainter& painter, const TProject& project, const TTimeAxis& axis, int top,
                         int bottom, int right, const QColor& color) {
    for (int year : GleichlaufYears(project.Sample, project.Reference)) {
        const int left = YearToX(axis, year);
        if (left > right) {
            break;
        }
        if (left < axis.LeftMargin) {
            continue;
        }
        painter.fillRect(QRect(QPoint(left, top), QPoint(YearToX(axis, year + 1), bottom)), color);
    }
}

// ---------------------------------------------------------------------------------------------
// Lower panel

TLowerPanelRenderer::TLowerPanelRenderer(const TProject& project, const TSettings& settings,
                                         const TTimeAxis& axis, const TGraphPalette& palette,
                                         const QFont& font)
    : Project(project), Settings(settings), Axis(axis), Palette(palette), Font(font) {}

void TLowerPanelRenderer::Paint(QPainter& painter, QSize size,
                                const TLowerPanelStyle& style) const {
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), size));
    painter.setFont(Font);
    switch (style.Kind) {
    case TLowerPanelKind::Plain:
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::lightGray);
        break;
    case TLowerPanelKind::Skeleton:
        DrawSkeleton(painter, size, style);
        break;
    case TLowerPanelKind::Density:
        DrawDensity(painter, size, style);
        break;
    }
    painter.restore();
}

void TLowerPanelRenderer::DrawSkeleton(QPainter& painter, QSize size,
                                       const TLowerPanelStyle& style) const {
    painter.fillRect(QRect(QPoint(0, 0), size), style.Background);
    const int middle = size.height() / 2;
    painter.setPen(style.Axis);
    painter.drawLine(Axis.LeftMargin, middle, size.width(), middle);
    const TYearTicks ticks{Axis, size.width()};
    ForEachLabelYear(ticks, [&](int, int x) {
        if (style.Grid) {
            painter.drawLine(x, 0, x, size.height());
        } else {
            painter.drawLine(x, middle - 3, x, middle + 3);
        }
    });
    const bool colored = Settings.SkeletonUseColors && Palette.IsColored();
    if (Project.Sample) {
        DrawSkeletonBars(painter, *Project.Sample, size, -1,
                         colored ? ToQColor(Settings.Colors[8]) : QColor(Qt::gray));
    }
    if (Project.Reference) {
        DrawSkeletonBars(painter, *Project.Reference, size, 1,
                         colored ? ToQColor(Settings.Colors[7]) : QColor(Qt::gray));
    }
}

void TLowerPanelRenderer::DrawSkeletonBars(QPainter& painter, const TRecord& record, QSize size,
                                           int direction, const QColor& color) const {
    const int middle = size.height() / 2;
    const int maxLength = middle;
    const int halfWidth = SkeletonHalfWidth(Axis.HZoom, Settings.SkeletonMaxWidth);
    const int firstYear = std::max(record.Offset, XToYear(Axis, Axis.LeftMargin) - 1);
    for (int year = firstYear; year <= record.EndYear(); ++year) {
        const int x = YearToX(Axis, year);
        if (x > size.width()) {
            break;
        }
        const int i = year - record.Offset;
        const int length = Settings.SkeletonOld
                               ? SkeletonLengthOld(record, i, Settings.SkeletonThreshold1,
                                                   Settings.MissingRingValue, maxLength)
                               : SkeletonLengthNew(record, i, Settings.SkeletonThreshold2,
                                                   Settings.MissingRingValue, maxLength);
        if (length <= 0 || x < Axis.LeftMargin) {
            continue;
        }
        const int top = direction < 0 ? middle - length : middle;
        painter.fillRect(QRect(x - halfWidth, top, 2 * halfWidth + 1, length), color);
    }
}

int TLowerPanelRenderer::DensityBaseline(QSize size) const {
    return size.height() - 7 - QFontMetrics(Font).height();
}

void TLowerPanelRenderer::DrawDensity(QPainter& painter, QSize size,
                                      const TLowerPanelStyle& style) const {
    painter.fillRect(QRect(QPoint(0, 0), size), style.Background);
    const QFontMetrics metrics(Font);
    const int baseline = DensityBaseline(size);
    const int scaleMax = DensityScaleMax(Project.Sample, Project.Reference);
    const double scale = baseline > 0 ? static_cast<double>(baseline) / scaleMax : 0;
    painter.setPen(style.Axis);
    painter.drawLine(Axis.LeftMargin, 0, Axis.LeftMargin, baseline);
    painter.drawLine(Axis.LeftMargin, baseline, size.width(), baseline);
    const int labelStep = static_cast<int>(std::nearbyint(scaleMax / 30.0));
    for (int label : {0, 10 * labelStep, 20 * labelStep}) {
        const int y = baseline - static_cast<int>(std::nearbyint(label * scale));
        if (y - metrics.height() / 2 < 0) {
            continue;
        }
        painter.drawLine(Axis.LeftMargin - 4, y, Axis.LeftMargin, y);
        painter.drawText(QRect(0, y - metrics.height() / 2, Axis.LeftMargin - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(label));
    }
    const TYearTicks ticks{Axis, size.width()};
    ForEachLabelYear(ticks, [&](int, int x) { painter.drawLine(x, baseline, x, baseline + 4); });
    if (Settings.DesityGraphDrawText) {
        DrawYearLabels(painter, ticks, baseline + 5);
    }
    const bool colored = Settings.DesityUseColors;
    const auto roleColor = [&](int slot) {
        if (!Palette.IsColored()) {
            return QColor(Qt::black);
        }
        return colored ? ToQColor(Settings.Colors[static_cast<size_t>(slot)]) : QColor(Qt::gray);
    };
    if (Project.Sample) {
        DrawDepthSteps(painter, *Project.Sample, baseline, scale, roleColor(8), size.width());
    }
    if (Project.Reference) {
        DrawDepthSteps(painter, *Project.Reference, baseline, scale, roleColor(7), size.width());
    }
}

void TLowerPanelRenderer::DrawDepthSteps(QPainter& painter, const TRecord& record, int baseline,
                                         double scale, const QColor& color, int right) const {
    painter.setPen(color);
    const int yearWidth = std::max(1, Axis.HZoom / 10);
    int previousY = baseline;
    for (int i = 0; i < record.Length(); ++i) {
        const int x = YearToX(Axis, record.Offset + i);
        if (x > right) {
            break;
        }
        const int y = baseline - static_cast<int>(std::nearbyint(record.Depths[i] * scale));
        if (x + yearWidth >= Axis.LeftMargin) {
            const int left = std::max(x, Axis.LeftMargin);
            if (i > 0) {
                painter.drawLine(left, previousY, left, y);
            }
            painter.drawLine(left, y, x + yearWidth, y);
        }
        previousY = y;
    }
}

double TLowerPanelRenderer::DepthAtY(QSize size, int y) const {
    const int baseline = DensityBaseline(size);
    if (baseline <= 0) {
        return 0;
    }
    const int scaleMax = DensityScaleMax(Project.Sample, Project.Reference);
    return static_cast<double>(baseline - y) * scaleMax / baseline;
}

// ---------------------------------------------------------------------------------------------
// Curve segments

std::optional<TRasterSurface> RasterSurfaceOf(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) {
        return std::nullopt;
    }
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    const bool plainFormat = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                             format == QImage::Format_ARGB32_Premultiplied;
    if (!plainFormat || image->devicePixelRatio() != 1 ||
        painter.transform().type() > QTransform::TxTranslate ||
        painter.testRenderHint(QPainter::Antialiasing) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1) {
        return std::nullopt;
    }
    TRasterSurface surface;
    surface.Bits = image->bits();
    surface.BytesPerLine = image->bytesPerLine();
    surface.Origin = QPoint(static_cast<int>(painter.transform().dx()),
                            static_cast<int>(painter.transform().dy()));
    surface.Clip = image->rect();
    if (painter.hasClipping()) {
        surface.Clip &= painter.transform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    }
    return surface;
}

TPolylineBatch::TPolylineBatch(QPainter& painter, QColor color, std::vector<QPoint>& points,
                               const TRasterSurface* surface)
    : Painter(painter), Color(color), Pixel(color.rgba()), Points(points), Surface(surface) {
    Points.clear();
}

void TPolylineBatch::Flush() {
    if (Points.size() >= 2) {
        if (Surface && Color.alpha() == 255) {
            DrawOnSurface();
        } else {
            QPen pen(Color, Width, Dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap);
            pen.setCosmetic(true);
            Painter.setPen(pen);
            Painter.drawPolyline(Points.data(), static_cast<int>(Points.size()));
        }
    }
    Points.clear();
}

namespace {

/// One Bresenham line of a curve into 32-bit pixels; the start point is left out when it was
/// the end of the previous segment. Checked lines test every pixel against the clip.
template <bool Checked> struct TSurfaceLine {
    uchar* Bits;
    qsizetype Stride;
    QRect Clip;
    quint32 Pixel;
    int Width;
    bool Dotted;

    void Plot(int x, int y) const {
        if (!Checked ||
            (x >= Clip.left() && x <= Clip.right() && y >= Clip.top() && y <= Clip.bottom())) {
            reinterpret_cast<quint32*>(Bits + y * Stride)[x] = Pixel;
        }
    }

    void Draw(int x, int y, int x1, int y1, bool skipStart, int& dotPhase) const {
        const int dx = std::abs(x1 - x);
        const int dy = -std::abs(y1 - y);
        const int stepX = x < x1 ? 1 : -1;
        const int stepY = y < y1 ? 1 : -1;
        const int besideX = dx >= -dy ? 0 : 1;
        const int besideY = 1 - besideX;
        int error = dx + dy;
        for (bool skip = skipStart;; skip = false) {
            if (!skip) {
                if (!Dotted || dotPhase == 0) {
                    Plot(x, y);
                    if (Width > 1) {
                        Plot(x + besideX, y + besideY);
                    }
                }
                dotPhase = dotPhase == 2 ? 0 : dotPhase + 1;
            }
            if (x == x1 && y == y1) {
                return;
            }
            const int doubled = 2 * error;
            if (doubled >= dy) {
                error += dy;
                x += stepX;
            }
            if (doubled <= dx) {
                error += dx;
                y += stepY;
            }
        }
    }
};

/// The common case of a thin solid line wholly inside the clip: one store per pixel. The start
/// pixel is stored again although it ended the previous segment of the polyline: it holds the
/// same colour already, and stepping past it costs more than the store.
void DrawThinLine(uchar* bits, qsizetype stride, quint32 pixel, QPoint from, QPoint to) {
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int stepX = from.x() < to.x() ? 1 : -1;
    const qsizetype stepRow = from.y() < to.y() ? stride : -stride;
    int error = dx + dy;
    // Every pixel steps along the longer axis; only the step along the other one needs the
    // error term, which halves the branches of the loop. Rows of 32-bit images are whole
    // pixels long.
    auto* out = reinterpret_cast<quint32*>(bits + from.y() * stride) + from.x();
    const qsizetype pixelStepX = stepX;
    const qsizetype pixelStepRow = stepRow / static_cast<qsizetype>(sizeof(quint32));
    int remaining = std::max(dx, -dy);
    if (-dy > dx) {
        for (; remaining >= 0; --remaining) {
            *out = pixel;
            if (2 * error >= dy) {
                error += dy;
                out += pixelStepX;
            }
            error += dx;
            out += pixelStepRow;
        }
        return;
    }
    for (; remaining >= 0; --remaining) {
        *out = pixel;
        if (2 * error <= dx) {
            error += dx;
            out += pixelStepRow;
        }
        error += dy;
        out += pixelStepX;
    }
}

} // namespace

void TPolylineBatch::DrawOnSurface() const {
    const QRect& clip = Surface->Clip;
    const TSurfaceLine<true> checked{Surface->Bits, Surface->BytesPerLine, clip, Pixel, Width,
                                     Dotted};
    const TSurfaceLine<false> unchecked{Surface->Bits, Surface->BytesPerLine, clip, Pixel, Width,
                                        Dotted};
    // The inner bounds leave room for the second pixel of a wide line. Each point is tested
    // once, as the end of one segment and the start of the next.
    const int left = clip.left();
    const int top = clip.top();
    const int innerRight = clip.right() - 1;
    const int innerBottom = clip.bottom() - 1;
    const auto isInner = [&](QPoint point) {
        return point.x() >= left && point.x() <= innerRight && point.y() >= top &&
               point.y() <= innerBottom;
    };
    const bool thin = !Dotted && Width == 1;
    int dotPhase = 0;
    QPoint from = Points.front() + Surface->Origin;
    bool fromInner = isInner(from);
    for (size_t k = 1; k < Points.size(); ++k) {
        const QPoint to = Points[k] + Surface->Origin;
        const bool toInner = isInner(to);
        const bool inside = fromInner && toInner;
        if (inside && thin) {
            DrawThinLine(Surface->Bits, Surface->BytesPerLine, Pixel, from, to);
        } else if (inside) {
            unchecked.Draw(from.x(), from.y(), to.x(), to.y(), k > 1, dotPhase);
        } else if (std::max(from.x(), to.x()) >= left - 1 &&
                   std::min(from.x(), to.x()) <= clip.right() &&
                   std::max(from.y(), to.y()) >= top - 1 &&
                   std::min(from.y(), to.y()) <= clip.bottom()) {
            checked.Draw(from.x(), from.y(), to.x(), to.y(), k > 1, dotPhase);
        }
        from = to;
        fromInner = toInner;
    }
}

// ---------------------------------------------------------------------------------------------
// Year cursor

void DrawYearCursor(QPainter& painter, int x, int height, const QString& yearText,
                    const QColor& lineColor, const QFont& font) {
    painter.save();
    painter.setPen(lineColor);
    painter.drawLine(x, 0, x, height);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QRect box(x - metrics.horizontalAdvance(yearText) / 2 - 3, 1,
                    metrics.horizontalAdvance(yearText) + 6, metrics.height() + 2);
    painter.fillRect(box, Qt::yellow);
    painter.setPen(Qt::black);
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, yearText);
    painter.restore();
}
