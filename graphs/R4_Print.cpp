#include "graphs/R4_Print.h"

#include "graphs/R4_BarGraph.h"
#include "graphs/R4_ExtGraph.h"
#include "graphs/R4_YTGraph.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Jpeg.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int TextCopyOf = 31510;
constexpr int TextStatTBP = 31511;
constexpr int TextStatTHO = 31512;
constexpr int TextStatGL = 31513;
constexpr int TextStatOverlap = 31514;
constexpr int TextStatGLSIG = 31515;
constexpr int TextStatDI = 31516;

// The largest values the element editors offer; a layout file may hold anything.
constexpr int MaxYears = 5000;
constexpr int MaxPPY = 1000;
constexpr int MaxOrdMax = 10000;
constexpr int MaxFontSize = 1000;

int Round(double value) {
    return static_cast<int>(std::nearbyint(value));
}

int ClampedYears(const TVectorGraph& element) {
    return std::clamp(element.Years, 0, MaxYears);
}
int ClampedPPY(const TVectorGraph& element) {
    return std::clamp(element.PPY, 1, MaxPPY);
}
int ClampedOrdMax(const TVectorGraph& element) {
    return std::clamp(element.OrdMax, 0, MaxOrdMax);
}
int ClampedFontSize(const TVectorGraph& element) {
    return std::clamp(element.FontSize, -MaxFontSize, MaxFontSize);
}

/// Records the drawing into an SVG picture of the size (at least one unit each way).
void RecordPicture(TPictureGraph& element, QSize size, const std::function<void(QPainter&)>& draw) {
    size = size.expandedTo(QSize(1, 1));
    QByteArray svg;
    {
        QBuffer buffer(&svg);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        // One picture pixel is one page unit; 96 dpi keeps the graph fonts' pixel sizes.
        generator.setResolution(96);
        QPainter painter(&generator);
        draw(painter);
    }
    element.Width = size.width();
    element.Height = size.height();
    element.Picture = svg;
    element.PictureRenderer = std::make_shared<QSvgRenderer>(svg);
}

/// The settings of a render: the element's font and the colour flag.
TSettings RenderSettings(const TSettings& settings, bool blackWhite) {
    TSettings s = settings;
    s.ColorDrawing = !blackWhite;
    return s;
}

void SetYTOptions(TSettings& s, const TVectorGraph& e) {
    s.YTGraphTOffset = e.StartYear;
    s.YTGraphFollowSample = false;
    s.YTGraphHZoom = ClampedPPY(e) * 10;
    s.YTGraphFontName = e.FontName;
    s.YTGraphFontSize = ClampedFontSize(e);
    s.YTGraphFontColor = static_cast<int>(e.FontColor);
    s.YTGraphFontBold = e.Bold;
    s.YTGraphFontItalic = e.Italic;
    s.YTGraphShowGrid = e.Grid;
}

void RenderYT(TPictureGraph& e, const TProject& project, TSettings s) {
    SetYTOptions(s, e);
    s.YTGraphLogarithmic = e.Logarithmic;
    s.YTGraphShowKeycodes = e.Keycodes;
    s.YTGraphShowGleichlauf = e.GlAreas;
    s.YTGraphShowPoints = e.Points;
    s.YTGraphShowInfos = e.Infos;
    s.YTGraphShowDates = e.Dates;
    TYTGraphRenderer renderer(project, s);
    renderer.Layout(QSize(1, 1));
    const QSize size(ClampedYears(e) * ClampedPPY(e) + renderer.Axis().LeftMargin,
                     ClampedOrdMax(e));
    renderer.Layout(size);
    RecordPicture(e, size, [&](QPainter& painter) {
        renderer.DrawGleichlauf(painter);
        renderer.DrawCurves(painter);
        renderer.DrawAxes(painter);
    });
}

void RenderLowerPanel(TPictureGraph& e, const TProject& project, TSettings s,
                      TLowerPanelKind kind) {
    SetYTOptions(s, e);
    if (kind == TLowerPanelKind::Skeleton) {
        s.SkeletonUseColors = e.Logarithmic;
    } else {
        s.DesityUseColors = e.Logarithmic;
        s.DesityGraphDrawText = e.Points;
    }
    TYTGraphRenderer renderer(project, s);
    renderer.WhiteBackground = true;
    renderer.Layout(QSize(1, 1));
    const QSize size(ClampedYears(e) * ClampedPPY(e) + renderer.Axis().LeftMargin,
                     ClampedOrdMax(e) * 10);
    renderer.Layout(size);
    TLowerPanelStyle style = renderer.LowerPanelStyle();
    style.Kind = kind;
    RecordPicture(e, size, [&](QPainter& painter) {
        const TLowerPanelRenderer panel = renderer.LowerPanel();
        painter.setFont(renderer.Font());
        if (kind == TLowerPanelKind::Skeleton) {
            panel.DrawSkeleton(painter, size, style);
        } else {
            panel.DrawDensity(painter, size, style);
        }
    });
}

void RenderExt(TPictureGraph& e, const TProject& project, TSettings s) {
    s.ExtGraphTOffset = e.StartYear;
    s.ExtGraphFollowSample = false;
    s.ExtGraphHZoom = ClampedPPY(e) * 10;
    s.ExtGraphFontName = e.FontName;
    s.ExtGraphFontSize = ClampedFontSize(e);
    s.ExtGraphFontColor = static_cast<int>(e.FontColor);
    s.ExtGraphFontBold = e.Bold;
    s.ExtGraphFontItalic = e.Italic;
    s.ExtGraphLogarithmic = e.Logarithmic;
    s.ExtGraphShowPoints = e.Points;
    s.ExtGraphShowGrid = e.Grid;
    s.ExtGraphShowKeycode = e.Keycodes;
    s.ExtGraphShowDates = e.Dates;
    s.ExtGraphShowInfos = e.Infos;
    s.ExtGraphShowGleichlauf = e.GlAreas;
    s.ExtGraphLogBarSpace = e.Spacing;
    s.ExtGraphDezBarSpace = e.Spacing;
    TExtGraphRenderer renderer(project, s);
    renderer.WhiteBackground = true;
    renderer.Layout(QSize(1, 1));
    const QSize size(ClampedYears(e) * ClampedPPY(e) + renderer.Axis().LeftMargin,
                     ClampedOrdMax(e));
    renderer.Layout(size);
    RecordPicture(e, size, [&](QPainter& painter) {
        renderer.DrawBackground(painter);
        renderer.DrawGleichlauf(painter);
        renderer.DrawAxes(painter);
        renderer.DrawCurves(painter);
    });
}

void RenderBar(TPictureGraph& e, const TProject& project, TSettings s) {
    s.BarGraphTOffset = e.StartYear;
    s.BarGraphFollowSample = false;
    s.BarGraphHZoom = ClampedPPY(e) * 10;
    s.BarGraphFontName = e.FontName;
    s.BarGraphFontSize = ClampedFontSize(e);
    s.BarGraphFontColor = static_cast<int>(e.FontColor);
    s.BarGraphFontBold = e.Bold;
    s.BarGraphFontItalic = e.Italic;
    s.BarGraphBarHeight = std::clamp(e.BarWidth, 1, 100);
    s.BarGraphBarSpace = std::clamp(e.Spacing, 0, 100);
    s.BarGraphAdaptFontSize = false;
    s.BarGraphShowKeycodes = e.Keycodes;
    s.BarGraphDrawGrid = e.Grid;
    s.BarGraphShowGleichlauf = e.GlAreas;
    s.BarGraphShowDates = e.Dates;
    const int rows = std::clamp(e.OrdMax, 0, 500);
    const QSize size(ClampedYears(e) * ClampedPPY(e),
                     (s.BarGraphBarHeight + s.BarGraphBarSpace) * rows +
                         std::abs(ClampedFontSize(e)) + 50);
    TBarGraphRenderer renderer(project, s);
    renderer.Layout(size);
    RecordPicture(e, size, [&](QPainter& painter) {
        renderer.DrawGleichlauf(painter);
        renderer.DrawTimeAxis(painter);
        renderer.DrawBars(painter);
    });
}

} // namespace

TVectorGraph::~TVectorGraph() = default;

QRect TVectorGraph::PageRect(double scale) const {
    const int width = Width + Round(ZoomWidth * scale);
    // An element without a width (read from a file that held none) keeps its height.
    const int height = Width != 0 ? Round(static_cast<double>(width) * Height / Width) : Height;
    return QRect(X, -Y, width, height);
}

void TPictureGraph::Draw(QPainter& painter, const TPageView& view) {
    const QRect rect = PageRect(view.Scale);
    if (view.Selected == this) {
        painter.save();
        painter.setPen(Qt::red);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
        painter.restore();
    }
    if (PictureRenderer && PictureRenderer->isValid()) {
        PictureRenderer->render(&painter, QRectF(rect));
    }
}

TTextGraph::TTextGraph() {
    FontName = QStringLiteral("Arial");
    FontSize = 64;
    FontColor = 0;
}

QFont TextElementFont(const TVectorGraph& element) {
    QFont font(element.FontName);
    font.setBold(element.Bold);
    font.setItalic(element.Italic);
    const int height = std::max(1, std::abs(ClampedFontSize(element)));
    if (element.FontSize < 0) {
        font.setPixelSize(height);
        return font;
    }
    // A positive height is the whole cell (line) height: find the character height for it.
    constexpr int Probe = 100;
    font.setPixelSize(Probe);
    const int cell = std::max(1, QFontMetrics(font).height());
    font.setPixelSize(std::max(1, height * Probe / cell));
    return font;
}

void TTextGraph::Draw(QPainter& painter, const TPageView& view) {
    const QFont font = TextElementFont(*this);
    const QFontMetrics metrics(font);
    if (view.Selected == this) {
        painter.save();
        painter.setPen(Qt::red);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(X, -Y, Width, Height));
        painter.restore();
    }
    // The first of the longest lines gives the width.
    QString longest;
    for (const QString& line : Lines) {
        if (line.size() > longest.size()) {
            longest = line;
        }
    }
    Width = metrics.horizontalAdvance(longest);
    Height = metrics.height() * static_cast<int>(Lines.size());
    painter.save();
    painter.setFont(font);
    painter.setPen(view.BlackWhite ? QColor(Qt::black) : ToQColor(FontColor));
    painter.setBackgroundMode(Qt::TransparentMode);
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        painter.drawText(X, -Y + static_cast<int>(i) * metrics.height() + metrics.ascent(),
                         Lines.at(i));
    }
    painter.restore();
}

void TBMPVectorGraph::Draw(QPainter& painter, const TPageView& view) {
    const QRect rect = PageRect(view.Scale);
    if (!Bitmap.isNull()) {
        painter.drawImage(QRectF(rect), Bitmap);
    }
    if (view.Selected == this) {
        painter.save();
        painter.setPen(Qt::red);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
        painter.restore();
    }
}

std::unique_ptr<TVectorGraph> NewElement(TElementKind kind) {
    switch (kind) {
    case TElementKind::YT:
        return std::make_unique<TYTVectorGraph>();
    case TElementKind::Bar:
        return std::make_unique<TBarVectorGraph>();
    case TElementKind::Ext:
        return std::make_unique<TExtYTVectorGraph>();
    case TElementKind::Skel:
        return std::make_unique<TSkelVectorGraph>();
    case TElementKind::Bel:
        return std::make_unique<TBelVectorGraph>();
    case TElementKind::Text:
        return std::make_unique<TTextGraph>();
    case TElementKind::Bitmap:
        return std::make_unique<TBMPVectorGraph>();
    }
    return nullptr;
}

void DrawPage(QPainter& painter, TPrintPage& page, const TPageView& view) {
    for (const auto& element : page) {
        element->Draw(painter, view);
    }
}

void DrawCentimetreGrid(QPainter& painter, QSize printableMm) {
    const int columns = Round(printableMm.width() / 10.0);
    const int rows = Round(printableMm.height() / 10.0);
    painter.save();
    painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0));
    for (int i = 1; i <= columns; ++i) {
        painter.drawLine(100 * i, 0, 100 * i, 100 * rows);
    }
    for (int j = 1; j <= rows; ++j) {
        painter.drawLine(0, 100 * j, 100 * columns, 100 * j);
    }
    painter.restore();
}

void RenderElement(TVectorGraph& element, const TProject& project, const TSettings& settings,
                   bool blackWhite) {
    auto* picture = dynamic_cast<TPictureGraph*>(&element);
    if (!picture) {
        return;
    }
    const TSettings s = RenderSettings(settings, blackWhite);
    switch (element.Kind()) {
    case TElementKind::YT:
        RenderYT(*picture, project, s);
        break;
    case TElementKind::Bar:
        RenderBar(*picture, project, s);
        break;
    case TElementKind::Ext:
        RenderExt(*picture, project, s);
        break;
    case TElementKind::Skel:
        RenderLowerPanel(*picture, project, s, TLowerPanelKind::Skeleton);
        break;
    case TElementKind::Bel:
        RenderLowerPanel(*picture, project, s, TLowerPanelKind::Density);
        break;
    default:
        break;
    }
}

QSize BitmapElementSize(QSize pixels) {
    int width = std::max(1, pixels.width() / 10);
    int height = std::max(1, pixels.height() / 10);
    while (width > 2000) {
        width /= 10;
        height /= 10;
    }
    while (width < 500) {
        width *= 2;
        height *= 2;
    }
    return QSize(width, height);
}

TBitmapLoad LoadElementBitmap(TBMPVectorGraph& element) {
    const QFileInfo file(element.Filename);
    if (!file.isFile()) {
        return TBitmapLoad::NotFound;
    }
    QImage image;
    if (element.FileType == 1) {
        image.load(element.Filename, "BMP");
    } else {
        image = ReadJpegFile(element.Filename);
    }
    if (image.isNull()) {
        return TBitmapLoad::Unreadable;
    }
    element.Bitmap = image;
    const QSize size = BitmapElementSize(image.size());
    element.Width = size.width();
    element.Height = size.height();
    return TBitmapLoad::Loaded;
}

TVectorGraph* ElementAt(const TPrintPage& page, QPoint pagePoint, double scale) {
    for (auto it = page.rbegin(); it != page.rend(); ++it) {
        const TVectorGraph& element = **it;
        const QRect rect = element.Kind() == TElementKind::Text
                               ? QRect(element.X, -element.Y, element.Width, element.Height)
                               : element.PageRect(scale);
        if (pagePoint.x() >= rect.left() && pagePoint.x() < rect.left() + rect.width() &&
            pagePoint.y() >= rect.top() && pagePoint.y() < rect.top() + rect.height()) {
            return it->get();
        }
    }
    return nullptr;
}

void MoveElement(TVectorGraph& element, QPoint delta, double scale, bool fine) {
    const double f = fine ? 5 : 1;
    element.X += Round(delta.x() * scale / f);
    element.Y += Round(-delta.y() * scale / f);
}

void EnlargeElement(TVectorGraph& element, int dx, bool fine) {
    element.ZoomWidth += Round(dx / (fine ? 5.0 : 1.0));
}

std::size_t MoveInOrder(TPrintPage& page, std::size_t index, TOrderMove move) {
    if (index >= page.size()) {
        return index;
    }
    std::size_t other = index;
    switch (move) {
    case TOrderMove::ToTop:
        other = 0;
        break;
    case TOrderMove::OneUp:
        other = index > 0 ? index - 1 : index;
        break;
    case TOrderMove::OneDown:
        other = index + 1 < page.size() ? index + 1 : index;
        break;
    case TOrderMove::ToBottom:
        other = page.size() - 1;
        break;
    }
    std::swap(page[index], page[other]);
    return other;
}

std::unique_ptr<TVectorGraph> CopyElement(const TVectorGraph& element) {
    if (!element.IsGraph()) {
        return nullptr;
    }
    std::unique_ptr<TVectorGraph> copy = element.Clone();
    copy->X += 100;
    copy->Y -= 100;
    copy->Name = LoadText(TextCopyOf) + element.Name;
    return copy;
}

std::unique_ptr<TVectorGraph> PasteElement(const TVectorGraph& buffer) {
    std::unique_ptr<TVectorGraph> pasted = buffer.Clone();
    pasted->X += 100;
    pasted->Y -= 100;
    pasted->StartYear = buffer.StartYear + buffer.Years;
    return pasted;
}

QStringList StatisticLines(const QString& tbp, const QString& tho, const QString& gl,
                           const QString& overlap, const QString& glsig, const QString& di) {
    return {LoadText(TextStatTBP) + tbp + LoadText(TextStatTHO) + tho + LoadText(TextStatGL) + gl,
            LoadText(TextStatOverlap) + overlap + LoadText(TextStatGLSIG) + glsig +
                LoadText(TextStatDI) + di};
}
