#include "graphs/TF_YTGraph.h"

#include "model/R4_Objects.h"
#include "shell/R4_Settings.h"
#include "shell/R4_Text.h"

#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int TextResetVerticalPan = 3202;
constexpr int TextGleichlaufAreas = 3208;
constexpr int TextPith = 3215;
constexpr int TextSapwood = 3216;
constexpr int TextResetAllShifts = 3250;
constexpr int TextShowKeycodes = 3648;
constexpr int TextRingInformation = 3807;
constexpr int TextPointerYears = 5024;
constexpr int TextVerticalZoom = 22001;
constexpr int TextLogarithmic = 22002;
constexpr int TextShowPoints = 22003;
constexpr int TextShowChecked = 22006;
constexpr int TextReferenceAndSampleOnly = 22007;
constexpr int TextActiveGroupOnly = 22008;
constexpr int TextShiftedCurves = 22010;

} // namespace

TF_YTGraph::TF_YTGraph(QWidget* parent) : TF_GraphWindow(parent) {
    setWindowTitle(QStringLiteral("YT-Graph"));
    BuildTools();
}

void TF_YTGraph::BuildTools() {
    TSettings& s = Settings();
    auto* vZoom = new QSpinBox(ToolBar());
    vZoom->setObjectName(QStringLiteral("VZoom"));
    vZoom->setRange(1, 1000);
    vZoom->setToolTip(LoadText(TextVerticalZoom));
    ToolBar()->addWidget(vZoom);
    connect(vZoom, &QSpinBox::valueChanged, this, [this](int zoom) {
        *CurrentVZoomSetting() = zoom;
        Redraw();
    });
    QAction* logarithmic = AddSwitch(ToolBar(), LoadText(TextLogarithmic), &s.YTGraphLogarithmic);
    connect(logarithmic, &QAction::toggled, this, [this] {
        Settings().YTGraphYShift = 0;
        Redraw();
    });
    AddSwitch(ToolBar(), LoadText(TextShowPoints), &s.YTGraphShowPoints);
    QAction* checked = AddSwitch(ToolBar(), LoadText(TextShowChecked), &s.YTGraphShowXOnly);
    QAction* active =
        AddSwitch(ToolBar(), LoadText(TextActiveGroupOnly), &s.YTGraphShowActGroupOnly);
    QAction* roles =
        AddSwitch(ToolBar(), LoadText(TextReferenceAndSampleOnly), &s.YTGraphShowRefSamp);
    connect(roles, &QAction::toggled, this, [checked, active](bool on) {
        if (on) { // reference and sample only switches the other two filters off
            checked->setChecked(false);
            active->setChecked(false);
        }
    });
    AlertButton = new QToolButton(ToolBar());
    AlertButton->setText(QStringLiteral("!"));
    AlertButton->setToolTip(LoadText(TextShiftedCurves));
    AlertButton->setVisible(false);
    ToolBar()->addWidget(AlertButton);
    connect(AlertButton, &QToolButton::clicked, this, [this] {
        TProject* project = CurrentProject();
        if (project &&
            QMessageBox::question(this, QString(), LoadText(TextResetAllShifts),
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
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
    const TProject* project = CurrentProject();
    if (!project) {
        Renderer.reset();
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        return;
    }
    Renderer = std::make_unique<TYTGraphRenderer>(*project, Settings());
    Renderer->BlackWhite = blackWhite;
    Renderer->WhiteBackground = whiteBackground;
    Renderer->Layout(size);
    Renderer->Paint(painter);
    AlertButton->setVisible(Renderer->HasShiftedCurve());
    if (auto* vZoom = ToolBar()->findChild<QSpinBox*>(QStringLiteral("VZoom"))) {
        const QSignalBlocker blocker(vZoom);
        vZoom->setValue(*CurrentVZoomSetting());
    }
}

void TF_YTGraph::PaintPanel(QPainter& painter, QSize size, bool blackWhite, bool whiteBackground) {
    if (!Renderer) {
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::lightGray);
        return;
    }
    Renderer->BlackWhite = blackWhite;
    Renderer->WhiteBackground = whiteBackground;
    Renderer->LowerPanel().Paint(painter, size, Renderer->LowerPanelStyle());
}

TTimeAxis TF_YTGraph::CurrentAxis() const {
    return Renderer ? Renderer->Axis() : TTimeAxis{};
}

QString TF_YTGraph::GraphStatus(QPoint point) const {
    return Renderer ? Renderer->StatusText(point) : QString();
}

QString TF_YTGraph::PanelStatus(QPoint point, QSize panelSize) const {
    if (!Renderer || !Settings().YTGraphShowBelegung) {
        return TF_GraphWindow::PanelStatus(point, panelSize);
    }
    const double depth = Renderer->LowerPanel().DepthAtY(panelSize, point.y());
    return QString::number(DisplayYear(Renderer->YearAt(point.x()))) + QStringLiteral("/") +
           QString::number(std::max(0.0, depth), 'f', 0);
}

void TF_YTGraph::AddMenuItems(QMenu& menu) {
    TSettings& s = Settings();
    AddMenuSwitch(menu, LoadText(TextShowKeycodes), &s.YTGraphShowKeycodes);
    AddMenuSwitch(menu, QStringLiteral("Dates"), &s.YTGraphShowDates);
    AddMenuSwitch(menu, LoadText(TextRingInformation), &s.YTGraphShowInfos);
    AddMenuSwitch(menu, LoadText(TextPointerYears), &s.YTGraphDrawWeiser);
    AddMenuSwitch(menu, LoadText(TextPith), &s.YTGraphShowPith);
    AddMenuSwitch(menu, LoadText(TextSapwood), &s.YTGraphShowSapwood);
    AddMenuSwitch(menu, LoadText(TextGleichlaufAreas), &s.YTGraphShowGleichlauf);
    menu.addAction(LoadText(TextResetVerticalPan), this, [this] {
        Settings().YTGraphYShift = 0;
        Redraw();
    });
    menu.addSeparator();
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
