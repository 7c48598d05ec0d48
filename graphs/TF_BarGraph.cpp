#include "graphs/TF_BarGraph.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "shell/R4_CompanionLink.h"

#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>

namespace {

constexpr int TextShowChecked = 22006;
constexpr int TextActiveGroupOnly = 22008;
constexpr int TextBarWidthAndSpace = 22016;
constexpr int TextGroupRectangles = 30251;

/// A spin box whose value is stepped, never typed.
QSpinBox* StepBox(QWidget* parent, int minimum, int maximum, int* setting) {
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setValue(*setting);
    box->findChild<QLineEdit*>()->setReadOnly(true);
    return box;
}

} // namespace

TF_BarGraph::TF_BarGraph(QWidget* parent) : TRendererGraphWindow(parent) {
    SetHelpContext(*this, 3);
    setWindowTitle(QStringLiteral("Bar graph"));
    BuildTools();
    connect(VerticalBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (Scroll != -value) {
            Scroll = -value;
            Redraw();
        }
    });
}

void TF_BarGraph::BuildTools() {
    TSettings& s = Settings();
    AddAxisTools();
    for (auto [minimum, maximum, setting] :
         {std::tuple{2, 50, &s.BarGraphBarHeight}, std::tuple{0, 25, &s.BarGraphBarSpace}}) {
        QSpinBox* box = StepBox(ToolBar(), minimum, maximum, setting);
        SetToolTexts(box, 0, TextBarWidthAndSpace);
        ToolBar()->addWidget(box);
        connect(box, &QSpinBox::valueChanged, this, [this, setting](int value) {
            *setting = value;
            Redraw();
        });
    }
    AddSwitch(ToolBar(), TextShowChecked, &s.BarGraphShowXOnly);
    AddSwitch(ToolBar(), TextActiveGroupOnly, &s.BarGraphShowSelGroupOnly);
}

TGraphAxisSettings TF_BarGraph::AxisSettings() {
    TSettings& s = Settings();
    return {&s.BarGraphHZoom,        &s.BarGraphTOffset,      &s.BarGraphYearCursor,
            &s.BarGraphShowSkeleton, &s.BarGraphShowBelegung, &s.BarGraphDrawGrid,
            &s.BarGraphFollowSample};
}

void TF_BarGraph::PaintGraph(QPainter& painter, QSize size, bool blackWhite, bool whiteBackground) {
    if (!NewRenderer(painter, size, blackWhite, whiteBackground)) {
        return;
    }
    Renderer->ShowPointerYears = ShowPointerYears;
    Renderer->VerticalScroll = Scroll;
    Renderer->Layout(size);
    Renderer->Paint(painter);
    Renderer->StoreGraphRows();
    SyncVerticalBar();
}

void TF_BarGraph::SyncVerticalBar() {
    QScrollBar* bar = VerticalBar();
    const int hidden = std::max(0, Renderer->ContentHeight() - Renderer->AxisY());
    const QSignalBlocker blocker(bar);
    bar->setRange(0, hidden);
    bar->setPageStep(Renderer->RowStep());
    bar->setSingleStep(Renderer->RowStep());
    bar->setEnabled(hidden > 0);
    Scroll = std::clamp(Scroll, -hidden, 0);
    bar->setValue(-Scroll);
}

TGraphMarkSettings TF_BarGraph::MarkSettings() {
    TSettings& s = Settings();
    TGraphMarkSettings marks;
    marks.ShowKeycodes = &s.BarGraphShowKeycodes;
    marks.ShowDates = &s.BarGraphShowDates;
    marks.PointerYears = &ShowPointerYears;
    marks.ShowPith = &s.BarGraphShowPith;
    marks.ShowSapwood = &s.BarGraphShowSapwood;
    marks.ShowGleichlauf = &s.BarGraphShowGleichlauf;
    marks.DatesFirst = true;
    return marks;
}

void TF_BarGraph::AddMenuItems(QMenu& menu) {
    AddMenuSwitch(menu, LoadText(TextGroupRectangles), &Settings().BarGraphShowGroupRectangles);
}

void TF_BarGraph::PanVertically(int pixels) {
    Scroll -= pixels; // dragging down brings the upper bars into view
}

TRecord* TF_BarGraph::RecordAt(QPoint point) const {
    const TScreenBar* bar = Renderer ? Renderer->BarAt(point) : nullptr;
    return bar ? bar->Record : nullptr;
}

bool TF_BarGraph::ClickGraph(QMouseEvent* event) {
    TRecord* record = RecordAt(event->position().toPoint());
    TProject* project = CurrentProject();
    if (!record || !project) {
        return false;
    }
    ClickBarRecord(*project, *record, event->modifiers() & Qt::ControlModifier);
    emit RecordClicked(record);
    Redraw();
    return true;
}

bool TF_BarGraph::RightClickGraph(QMouseEvent* event) {
    TRecord* record = RecordAt(event->position().toPoint());
    if (record) {
        emit RecordMenuRequested(record, event->globalPosition().toPoint());
    }
    return record != nullptr;
}

void TF_BarGraph::DoubleClickGraph(QMouseEvent* event) {
    if (TRecord* record = RecordAt(event->position().toPoint())) {
        emit RoleRequested(record, event->modifiers() & Qt::AltModifier);
    }
}

void TF_BarGraph::ShowRecord(const TRecord& record) {
    Scroll = 0;
    Redraw();
    if (Renderer) {
        // Rows above the middle of the graph are scrolled down into view.
        const int rowTop = (record.GraphRow + 1) * Renderer->RowStep();
        Scroll = -std::max(0, rowTop - Renderer->AxisY() / 2);
    }
    SetFirstYear(record.Offset - 5);
}
