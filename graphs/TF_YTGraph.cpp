#include "graphs/TF_YTGraph.h"

#include "analysis/R4_Sync.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_RecordOps.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"
#include "shell/R4_CompanionLink.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int TextResetVerticalPan = 3202;
constexpr int TextResetAllShifts = 3250;
constexpr int TextVerticalZoom = 22001;
constexpr int TextLogarithmic = 22002;
constexpr int TextShowPoints = 22003;
constexpr int TextShowChecked = 22006;
constexpr int TextReferenceAndSampleOnly = 22007;
constexpr int TextActiveGroupOnly = 22008;
constexpr int TextShiftedCurves = 22010;
constexpr int TextConnectToLMX = 22012;

} // namespace

TF_YTGraph::TF_YTGraph(QWidget* parent) : TRendererGraphWindow(parent) {
    SetHelpContext(*this, 2);
    setWindowTitle(QStringLiteral("YT-Graph"));
    BuildTools();
}

void TF_YTGraph::BuildTools() {
    TSettings& s = Settings();
    auto* vZoom = new QSpinBox(ToolBar());
    vZoom->setObjectName(QStringLiteral("VZoom"));
    vZoom->setRange(1, 1000);
    SetToolTexts(vZoom, 0, TextVerticalZoom);
    ToolBar()->addWidget(vZoom);
    connect(vZoom, &QSpinBox::valueChanged, this, [this](int zoom) {
        *CurrentVZoomSetting() = zoom;
        Redraw();
    });
    QAction* logarithmic = AddSwitch(ToolBar(), TextLogarithmic, &s.YTGraphLogarithmic);
    connect(logarithmic, &QAction::toggled, this, [this] {
        Settings().YTGraphYShift = 0;
        Redraw();
    });
    AddSwitch(ToolBar(), TextShowPoints, &s.YTGraphShowPoints);
    AddAxisTools();
    QAction* checked = AddSwitch(ToolBar(), TextShowChecked, &s.YTGraphShowXOnly);
    QAction* active = AddSwitch(ToolBar(), TextActiveGroupOnly, &s.YTGraphShowActGroupOnly);
    QAction* roles = AddSwitch(ToolBar(), TextReferenceAndSampleOnly, &s.YTGraphShowRefSamp);
    connect(roles, &QAction::toggled, this, [checked, active](bool on) {
        if (on) { // reference and sample only switches the other two filters off
            checked->setChecked(false);
            active->setChecked(false);
        }
    });
    // While down, the main window tells the image measuring program what is looked at.
    QAction* imageProgram = ToolBar()->addAction(QStringLiteral("LMX"));
    imageProgram->setObjectName(QStringLiteral("SB_LMX"));
    SetToolTexts(imageProgram, 0, TextConnectToLMX);
    imageProgram->setCheckable(true);
    imageProgram->setChecked(s.YTGraphLMXConnect);
    connect(imageProgram, &QAction::toggled, this,
            [](bool down) { Settings().YTGraphLMXConnect = down; });
    AlertButton = new QToolButton(ToolBar());
    AlertButton->setText(QStringLiteral("!"));
    SetToolTexts(AlertButton, 0, TextShiftedCurves);
    AlertButton->setVisible(false);
    ToolBar()->addWidget(AlertButton);
    connect(AlertButton, &QToolButton::clicked, this, [this] {
        TProject* project = CurrentProject();
        if (project && AskYesNo(LoadText(TextResetAllShifts)) == TAnswer::Yes) {
            ResetVerticalShifts(*project);
            project->Modified = true;
            emit ProjectChanged();
            Redraw();
        }
    });
}

int* TF_YTGraph::CurrentVZoomSetting() {
    TSettings& s = Settings();
    if (!s.YTGraphLogarithmic) {
        return &s.YTGraphVDezZoom;
    }
    return s.YTGraphDoubleLogarithmic ? &s.YTGraphV2LogZoom : &s.YTGraphVLogZoom;
}

TGraphAxisSettings TF_YTGraph::AxisSettings() {
    TSettings& s = Settings();
    return {&s.YTGraphHZoom,        &s.YTGraphTOffset,      &s.YTGraphYearCursor,
            &s.YTGraphShowSkeleton, &s.YTGraphShowBelegung, &s.YTGraphShowGrid,
            &s.YTGraphFollowSample};
}

void TF_YTGraph::PaintGraph(QPainter& painter, QSize size, bool blackWhite, bool whiteBackground) {
    if (!NewRenderer(painter, size, blackWhite, whiteBackground)) {
        return;
    }
    Renderer->Layout(size);
    Renderer->Paint(painter);
    AlertButton->setVisible(Renderer->HasShiftedCurve());
    if (auto* vZoom = ToolBar()->findChild<QSpinBox*>(QStringLiteral("VZoom"))) {
        const QSignalBlocker blocker(vZoom);
        vZoom->setValue(*CurrentVZoomSetting());
    }
}

QString TF_YTGraph::PanelStatus(QPoint point, QSize panelSize) const {
    if (!Renderer || !Settings().YTGraphShowBelegung) {
        return TF_GraphWindow::PanelStatus(point, panelSize);
    }
    const double depth = Renderer->LowerPanel().DepthAtY(panelSize, point.y());
    return QString::number(DisplayYear(Renderer->YearAt(point.x()))) + QStringLiteral("/") +
           QString::number(std::max(0.0, depth), 'f', 0);
}

TGraphMarkSettings TF_YTGraph::MarkSettings() {
    TSettings& s = Settings();
    return {&s.YTGraphShowKeycodes,  &s.YTGraphShowDates, &s.YTGraphShowInfos,
            &s.YTGraphDrawWeiser,    &s.YTGraphShowPith,  &s.YTGraphShowSapwood,
            &s.YTGraphShowGleichlauf};
}

void TF_YTGraph::AddMenuItems(QMenu& menu) {
    menu.addAction(LoadText(TextResetVerticalPan), this, [this] {
        Settings().YTGraphYShift = 0;
        Redraw();
    });
}

void TF_YTGraph::PanVertically(int pixels) {
    Settings().YTGraphYShift = std::max(0, Settings().YTGraphYShift + pixels);
}

void TF_YTGraph::ZoomVertically(int pixels) {
    int* zoom = CurrentVZoomSetting();
    *zoom = std::clamp(*zoom + pixels, 10, 1000);
}

void TF_YTGraph::ShiftCurves(int pixels) {
    TProject* project = CurrentProject();
    if (project && ShiftSelectedCurves(*project, pixels)) {
        project->Modified = true;
        emit ProjectChanged();
        Redraw();
    }
}

// ---------------------------------------------------------------------------------------------
// Dragging the sample

bool TF_YTGraph::ClickGraph(QMouseEvent* event) {
    Drag = {};
    const QPoint point = event->position().toPoint();
    // While the record editor is open a click chooses rings in its grid.
    if (IsEditorOpen()) {
        if (SelectEditorYear) {
            SelectEditorYear(XToYear(CurrentAxis(), point.x()),
                             event->modifiers() & Qt::ControlModifier);
        }
        return true;
    }
    if (Settings().YTGraphLMXConnect) {
        emit LMXYearClicked(XToYear(CurrentAxis(), point.x()));
    }
    TProject* project = CurrentProject();
    TRecord* sample = project ? project->Sample : nullptr;
    // A running scan works on the pair; a locked record keeps its dates.
    if (!sample || !Renderer || (event->modifiers() & Qt::ControlModifier) || sample->Locked ||
        SyncScanRunning() || !Renderer->IsNearCurve(*sample, point)) {
        return false;
    }
    // The same guards as the record list's end-year controls; the press is spent on a refusal.
    if (GuardNotFixed(*project, sample->Owner) &&
        GuardNotFixed(*project, RootGroup(sample->Owner))) {
        Drag = {sample, point.x(), sample->Offset};
    }
    return true;
}

void TF_YTGraph::DragGraph(QMouseEvent* event) {
    const TProject* project = CurrentProject();
    if (!Drag.Sample || !project || project->Sample != Drag.Sample) {
        return;
    }
    const int pixels = static_cast<int>(event->position().x()) - Drag.PressX;
    const int years =
        static_cast<int>(std::nearbyint(pixels * 10.0 / std::max(1, Settings().YTGraphHZoom)));
    if (Drag.Sample->Offset == Drag.Origin + years) {
        return;
    }
    // Only the sample moves while the mouse is held (its own mean value follows at the
    // release), so that a step costs one drawing and one comparison.
    Drag.Sample->SetOffset(Drag.Origin + years);
    Redraw();
    emit SampleDragged();
}

void TF_YTGraph::AbandonGraph() {
    const TProject* project = CurrentProject();
    const TSampleDrag drag = std::exchange(Drag, {});
    TRecord* sample = drag.Sample;
    if (!sample || !project || project->Sample != sample || sample->Offset == drag.Origin) {
        return;
    }
    sample->SetOffset(drag.Origin);
    Redraw();
    emit SampleDragged();
}

void TF_YTGraph::ReleaseGraph(QMouseEvent*) {
    TProject* project = CurrentProject();
    const TSampleDrag drag = std::exchange(Drag, {});
    TRecord* sample = drag.Sample;
    if (!sample || !project || project->Sample != sample) {
        return;
    }
    const int endYear = sample->EndYear();
    sample->SetOffset(drag.Origin);
    // The record list's position control: moves a mean value's members and rebuilds the means.
    if (RedateSample(*project, TFocus{nullptr, sample}, endYear)) {
        emit ProjectChanged();
    }
    Redraw();
}
