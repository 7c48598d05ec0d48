#include "graphs/TF_ExtGraph.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "shell/R4_CompanionLink.h"

#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>

namespace {

constexpr int TextVerticalZoom = 22001;
constexpr int TextLogarithmic = 22002;
constexpr int TextShowPoints = 22003;
constexpr int TextShowChecked = 22006;
constexpr int TextActiveGroupOnly = 22008;
constexpr int TextMeanValueLines = 30252;

} // namespace

TF_ExtGraph::TF_ExtGraph(QWidget* parent) : TRendererGraphWindow(parent) {
    SetHelpContext(*this, 4);
    setWindowTitle(QStringLiteral("Extended graph"));
    BuildTools();
    connect(VerticalBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (Scroll != value) {
            Scroll = value;
            Redraw();
        }
    });
}

void TF_ExtGraph::ShowRecord(const TRecord& record) {
    Scroll = 0;
    Redraw(); // lays out the bands and numbers their rows
    if (Renderer && record.GraphRow >= 0) {
        Scroll = std::max(0, Renderer->PlotBottom() / 2 - Renderer->RowBaseline(record.GraphRow));
    }
    SetFirstYear(record.Offset - 5);
}

void TF_ExtGraph::BuildTools() {
    TSettings& s = Settings();
    auto* vZoom = new QSpinBox(ToolBar());
    vZoom->setObjectName(QStringLiteral("VZoom"));
    vZoom->setRange(2, 100);
    SetToolTexts(vZoom, 0, TextVerticalZoom);
    ToolBar()->addWidget(vZoom);
    connect(vZoom, &QSpinBox::valueChanged, this, [this](int zoom) {
        *CurrentVZoomSetting() = zoom;
        Redraw();
    });
    auto* spacing = new QSpinBox(ToolBar());
    spacing->setObjectName(QStringLiteral("Spacing"));
    spacing->setRange(0, 100);
    spacing->setSingleStep(2);
    ToolBar()->addWidget(spacing);
    connect(spacing, &QSpinBox::valueChanged, this, [this](int value) {
        TSettings& settings = Settings();
        (settings.ExtGraphLogarithmic ? settings.ExtGraphLogBarSpace
                                      : settings.ExtGraphDezBarSpace) = value;
        Redraw();
    });
    AddSwitch(ToolBar(), TextLogarithmic, &s.ExtGraphLogarithmic);
    AddSwitch(ToolBar(), TextShowPoints, &s.ExtGraphShowPoints);
    AddAxisTools();
    AddSwitch(ToolBar(), TextShowChecked, &s.ExtGraphShowXOnly);
    AddSwitch(ToolBar(), TextActiveGroupOnly, &s.ExtGraphShowActGroupOnly);
}

int* TF_ExtGraph::CurrentVZoomSetting() {
    TSettings& s = Settings();
    return s.ExtGraphLogarithmic ? &s.ExtGraphVLogZoom : &s.ExtGraphVDezZoom;
}

TGraphAxisSettings TF_ExtGraph::AxisSettings() {
    TSettings& s = Settings();
    return {&s.ExtGraphHZoom,        &s.ExtGraphTOffset,      &s.ExtGraphYearCursor,
            &s.ExtGraphShowSkeleton, &s.ExtGraphShowBelegung, &s.ExtGraphShowGrid,
            &s.ExtGraphFollowSample};
}

void TF_ExtGraph::PaintGraph(QPainter& painter, QSize size, bool blackWhite, bool whiteBackground) {
    if (!NewRenderer(painter, size, blackWhite, whiteBackground)) {
        return;
    }
    Renderer->VerticalScroll = Scroll;
    Renderer->Layout(size);
    Renderer->Paint(painter);
    Renderer->StoreGraphRows();
    SyncControls();
}

void TF_ExtGraph::SyncControls() {
    TSettings& s = Settings();
    const QSignalBlocker zoomBlocker(ToolBar()->findChild<QSpinBox*>(QStringLiteral("VZoom")));
    ToolBar()->findChild<QSpinBox*>(QStringLiteral("VZoom"))->setValue(*CurrentVZoomSetting());
    const QSignalBlocker spacingBlocker(ToolBar()->findChild<QSpinBox*>(QStringLiteral("Spacing")));
    ToolBar()
        ->findChild<QSpinBox*>(QStringLiteral("Spacing"))
        ->setValue(s.ExtGraphLogarithmic ? s.ExtGraphLogBarSpace : s.ExtGraphDezBarSpace);
    QScrollBar* bar = VerticalBar();
    const int rows = static_cast<int>(Renderer->Records().size());
    const int hidden = std::max(0, (rows + 2) * Renderer->RowSpacing() - Renderer->PlotBottom());
    const QSignalBlocker blocker(bar);
    bar->setRange(0, hidden);
    bar->setPageStep(std::max(1, Renderer->RowSpacing()));
    Scroll = std::clamp(Scroll, 0, hidden);
    bar->setValue(Scroll);
}

TGraphMarkSettings TF_ExtGraph::MarkSettings() {
    TSettings& s = Settings();
    return {&s.ExtGraphShowKeycode,   &s.ExtGraphShowDates, &s.ExtGraphShowInfos,
            &s.ExtGraphDrawWeiser,    &s.ExtGraphShowPith,  &s.ExtGraphShowSapwood,
            &s.ExtGraphShowGleichlauf};
}

void TF_ExtGraph::AddMenuItems(QMenu& menu) {
    AddMenuSwitch(menu, LoadText(TextMeanValueLines), &Settings().ExtGraphMeanValueLines);
}

void TF_ExtGraph::PanVertically(int pixels) {
    Scroll += pixels;
}

void TF_ExtGraph::ZoomVertically(int pixels) {
    int* zoom = CurrentVZoomSetting();
    *zoom = std::clamp(*zoom + pixels, 2, 100);
}
