#include "graphs/TF_GraphWindow.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr int TextCopyAsBlackWhite = 600;
constexpr int TextCopyToClipboard = 3203;
constexpr int TextProperties = 3204;
constexpr int TextSkeletonPlot = 3209;
constexpr int TextDensity = 3210;
constexpr int TextPanelCopy = 3213;
constexpr int TextPanelProperties = 3214;
constexpr int TextYearCursor = 2021;
constexpr int TextGleichlaufAreas = 3208;
constexpr int TextPith = 3215;
constexpr int TextSapwood = 3216;
constexpr int TextShowKeycodes = 3648;
constexpr int TextRingInformation = 3807;
constexpr int TextPointerYears = 5024;
constexpr int TextHorizontalZoom = 22000;
constexpr int TextShowGrid = 22004;
constexpr int TextTimeAxisToSample = 22005;
constexpr int TextDates = 30250;
constexpr int ColorCursorLine = 13;

} // namespace

// ---------------------------------------------------------------------------------------------
// Canvas

TGraphCanvas::TGraphCanvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setMinimumSize(50, 10);
}

void TGraphCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Picture);
    if (DrawOverlay) {
        DrawOverlay(painter);
    }
}

// ---------------------------------------------------------------------------------------------
// Window

TF_GraphWindow::TF_GraphWindow(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Tools = new QToolBar(this);
    HZoomBox = new QSpinBox(Tools);
    HZoomBox->setRange(1, 500);
    SetToolTexts(HZoomBox, 0, TextHorizontalZoom);
    Tools->addWidget(HZoomBox);
    Graph = new TGraphCanvas(this);
    Panel = new TGraphCanvas(this);
    TimeBar = new QScrollBar(Qt::Horizontal, this);
    const TSettings factory;
    TimeBar->setRange(factory.DisplayLeftLimit, factory.DisplayRightLimit);
    SideBar = new QScrollBar(Qt::Vertical, this);
    SideBar->hide();
    auto* graphRow = new QHBoxLayout;
    graphRow->addWidget(Graph, 1);
    graphRow->addWidget(SideBar);
    layout->addWidget(Tools);
    layout->addLayout(graphRow, 1);
    layout->addWidget(Panel);
    layout->addWidget(TimeBar);
    setFocusPolicy(Qt::StrongFocus);

    connect(HZoomBox, &QSpinBox::valueChanged, this, [this](int zoom) {
        if (!Updating) {
            *AxisSettings().HZoom = zoom; // the first year stays
            Redraw();
        }
    });
    connect(TimeBar, &QScrollBar::valueChanged, this, [this](int year) {
        if (!Updating) {
            ScrollTo(year);
        }
    });
    connect(Graph, &TGraphCanvas::Resized, this, &TF_GraphWindow::Redraw);
    connect(Panel, &TGraphCanvas::Resized, this, &TF_GraphWindow::Redraw);
    connect(Graph, &TGraphCanvas::MousePressed, this, &TF_GraphWindow::GraphPressed);
    connect(Graph, &TGraphCanvas::MouseMoved, this, &TF_GraphWindow::GraphMoved);
    connect(Graph, &TGraphCanvas::MouseReleased, this, &TF_GraphWindow::GraphReleased);
    connect(Graph, &TGraphCanvas::MouseDoubleClicked, this,
            [this](QMouseEvent* event) { DoubleClickGraph(event); });
    connect(Graph, &TGraphCanvas::WheelTurned, this, &TF_GraphWindow::WheelTurned);
    connect(Panel, &TGraphCanvas::WheelTurned, this, &TF_GraphWindow::WheelTurned);
    connect(Panel, &TGraphCanvas::MouseMoved, this, &TF_GraphWindow::PanelMoved);
    connect(Panel, &TGraphCanvas::MousePressed, this, [this](QMouseEvent* event) {
        if (event->button() == Qt::RightButton) {
            BuildPanelMenu(event->globalPosition().toPoint());
        }
    });
    for (TGraphCanvas* canvas : {Graph, Panel}) {
        connect(canvas, &TGraphCanvas::MouseLeft, this, [this] { UpdateYearCursor(-1); });
    }
    Graph->DrawOverlay = [this](QPainter& painter) { DrawYearCursorOverlay(painter, false); };
    Panel->DrawOverlay = [this](QPainter& painter) { DrawYearCursorOverlay(painter, true); };
}

int TF_GraphWindow::PanelHeight() const {
    const TGraphAxisSettings axis = const_cast<TF_GraphWindow*>(this)->AxisSettings();
    const bool shown = *axis.ShowSkeleton || *axis.ShowDensity;
    return shown ? std::max(60, height() / 4) : 12;
}

void TF_GraphWindow::Redraw() {
    if (isMinimized() || Graph->width() <= 0 || Graph->height() <= 0) {
        return;
    }
    Panel->setFixedHeight(PanelHeight());
    QImage graph(Graph->size(), QImage::Format_RGB32);
    {
        QPainter painter(&graph);
        PaintGraph(painter, graph.size(), false, false);
    }
    QImage panel(Panel->size(), QImage::Format_RGB32);
    {
        QPainter painter(&panel);
        PaintPanel(painter, panel.size(), false, false);
    }
    Graph->Picture = graph;
    Panel->Picture = panel;
    const TGraphAxisSettings settings = AxisSettings();
    *settings.FirstYear = CurrentAxis().FirstYear; // follow-sample moved it
    Updating = true;
    HZoomBox->setValue(*settings.HZoom);
    TimeBar->setPageStep(std::max(1, Graph->width() * 10 / std::max(1, *settings.HZoom)));
    ApplyTimeRange();
    TimeBar->setValue(*settings.FirstYear);
    Updating = false;
    Graph->update();
    Panel->update();
}

void TF_GraphWindow::ApplyTimeRange() {
    TScrollRange range{TimeBar->minimum(), TimeBar->maximum(), TimeBar->pageStep(),
                       TimeBar->value()};
    // A reversed pair, or one that ends below the page, is ignored: the bar keeps its range.
    if (ApplyDisplayLimits(range, Settings().DisplayLeftLimit, Settings().DisplayRightLimit)) {
        TimeBar->setRange(range.Min, range.Max);
    }
}

void TF_GraphWindow::SetFirstYear(int year) {
    *AxisSettings().FirstYear = year;
    Redraw();
}

bool TF_GraphWindow::ShowsYears(int first, int last) {
    const TGraphAxisSettings axis = AxisSettings();
    // A graph not laid out yet counts as the width it is first shown with.
    constexpr int UnshownWidth = 600;
    const int width = Graph->isVisible() ? Graph->width() : UnshownWidth;
    const int shownYears = width * 10 / std::max(1, *axis.HZoom);
    return first <= *axis.FirstYear + shownYears && last >= *axis.FirstYear;
}

void TF_GraphWindow::ScrollTo(int year) {
    *AxisSettings().FirstYear = year;
    Redraw();
    emit FirstYearChanged(year);
}

QScrollBar* TF_GraphWindow::VerticalBar() const {
    SideBar->show();
    return SideBar;
}

int TF_GraphWindow::WheelStep() const {
    return std::max(1, Settings().YTGraphMouseWheelDelta);
}

QString TF_GraphWindow::PanelStatus(QPoint point, QSize) const {
    return QString::number(DisplayYear(XToYear(CurrentAxis(), point.x()))) + QStringLiteral("/---");
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

bool TF_GraphWindow::ValidRingCursor() const {
    const TProject* project = CurrentProject();
    // The editor applies its own copy of the sample's valid rings when it closes.
    return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) && project &&
           project->Sample && !IsEditorOpen();
}

void TF_GraphWindow::ValidRingClick(QMouseEvent* event) {
    TProject* project = CurrentProject();
    if (!project || !project->Sample) {
        return;
    }
    const bool left = event->buttons() & Qt::LeftButton || event->button() == Qt::LeftButton;
    const int year = XToYear(CurrentAxis(), static_cast<int>(event->position().x()));
    if (ApplyValidRingClick(*project->Sample, year - project->Sample->Offset, left)) {
        project->Modified = true;
        emit ProjectChanged();
        Redraw();
    }
}

void TF_GraphWindow::GraphPressed(QMouseEvent* event) {
    if (ValidRingCursor()) {
        ValidRingClick(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (!RightClickGraph(event)) {
            BuildGraphMenu(event->globalPosition().toPoint());
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (ClickGraph(event)) {
        Captured = true;
        return;
    }
    DragStart = event->position().toPoint();
    Dragging = true;
    Zooming = event->modifiers() & Qt::ControlModifier;
}

void TF_GraphWindow::GraphMoved(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    emit StatusText(GraphStatus(point));
    UpdateYearCursor(point.x());
    if (ValidRingCursor()) {
        Graph->setCursor(Qt::SplitHCursor);
        if (event->buttons() & (Qt::LeftButton | Qt::RightButton)) {
            ValidRingClick(event);
        }
        return;
    }
    Graph->unsetCursor();
    if (Captured && (event->buttons() & Qt::LeftButton)) {
        DragGraph(event);
        return;
    }
    if (!Dragging || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPoint moved = point - DragStart;
    DragStart = point;
    const TGraphAxisSettings settings = AxisSettings();
    if (Zooming) {
        *settings.HZoom = std::clamp(*settings.HZoom + moved.x(), 1, 500);
        ZoomVertically(moved.y());
        Redraw();
        return;
    }
    PanVertically(moved.y());
    if (moved.x() != 0) {
        ScrollTo(*settings.FirstYear - moved.x());
    } else {
        Redraw();
    }
}

void TF_GraphWindow::GraphReleased(QMouseEvent* event) {
    Dragging = false;
    if (Captured && event->button() == Qt::LeftButton) {
        Captured = false;
        ReleaseGraph(event);
    }
}

void TF_GraphWindow::PanelMoved(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    emit StatusText(PanelStatus(point, Panel->size()));
    UpdateYearCursor(point.x());
}

void TF_GraphWindow::WheelTurned(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) {
        return;
    }
    // Turning the wheel towards the user (negative delta) goes to later years or down.
    const int step = -notches * WheelStep();
    if (event->modifiers() & Qt::ControlModifier) {
        ShiftCurves(step);
        return;
    }
    ScrollTo(*AxisSettings().FirstYear + step);
}

void TF_GraphWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && Captured) {
        Captured = false; // the release that follows is no longer the graph's
        AbandonGraph();
        return;
    }
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (control && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        ShiftCurves(event->key() == Qt::Key_Down ? WheelStep() : -WheelStep());
        return;
    }
    if (event->key() == Qt::Key_Shift && ValidRingCursor()) {
        Graph->setCursor(Qt::SplitHCursor);
    }
    QWidget::keyPressEvent(event);
}

void TF_GraphWindow::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Shift) {
        Graph->unsetCursor();
    }
    QWidget::keyReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Year cursor

void TF_GraphWindow::UpdateYearCursor(int x) {
    if (!*AxisSettings().YearCursor && CursorX < 0) {
        return;
    }
    CursorX = *AxisSettings().YearCursor ? x : -1;
    Graph->update();
    Panel->update();
}

void TF_GraphWindow::DrawYearCursorOverlay(QPainter& painter, bool onPanel) const {
    if (CursorX < 0) {
        return;
    }
    const TTimeAxis axis = CurrentAxis();
    const int year = XToYear(axis, CursorX);
    const int x = YearToX(axis, year);
    const QColor color = ToQColor(Settings().Colors[ColorCursorLine]);
    if (onPanel) {
        painter.setPen(color);
        painter.drawLine(x, 0, x, Panel->height());
        return;
    }
    DrawYearCursor(painter, x, Graph->height(), QString::number(DisplayYear(year)), color,
                   GraphFont(Settings().YTGraphFontName, Settings().YTGraphFontSize, false, false));
}

// ---------------------------------------------------------------------------------------------
// Menus and tools

namespace {

// The properties that keep a tool's text numbers.
const char* const CaptionProperty = "r4Caption";
const char* const TipProperty = "r4Tip";

} // namespace

void TF_GraphWindow::SetToolTexts(QObject* tool, int caption, int tip) {
    tool->setProperty(CaptionProperty, caption);
    tool->setProperty(TipProperty, tip);
}

void TF_GraphWindow::ApplyToolTexts() {
    for (QObject* tool : Tools->findChildren<QObject*>()) {
        const int caption = tool->property(CaptionProperty).toInt();
        const int tip = tool->property(TipProperty).toInt();
        if (auto* action = qobject_cast<QAction*>(tool)) {
            if (caption > 0) {
                action->setText(LoadText(caption));
            }
            if (tip > 0) {
                action->setToolTip(LoadText(tip));
            }
        } else if (auto* widget = qobject_cast<QWidget*>(tool); widget && tip > 0) {
            widget->setToolTip(LoadText(tip));
        }
    }
}

void TF_GraphWindow::showEvent(QShowEvent* event) {
    ApplyToolTexts();
    QWidget::showEvent(event);
}

QAction* TF_GraphWindow::AddSwitch(QWidget* owner, int caption, bool* setting) {
    auto* action = new QAction(LoadText(caption), owner);
    SetToolTexts(action, caption, 0);
    action->setCheckable(true);
    action->setChecked(*setting);
    connect(action, &QAction::toggled, this, [this, setting](bool on) {
        *setting = on;
        Redraw();
    });
    owner->addAction(action);
    return action;
}

void TF_GraphWindow::AddMenuSwitch(QMenu& menu, const QString& text, bool* setting) {
    QAction* action = menu.addAction(text);
    action->setCheckable(true);
    action->setChecked(*setting);
    connect(action, &QAction::toggled, this, [this, setting](bool on) {
        *setting = on;
        Redraw();
    });
}

void TF_GraphWindow::AddAxisTools() {
    AddSwitch(Tools, TextShowGrid, AxisSettings().ShowGrid);
    QAction* toSample = Tools->addAction(LoadText(TextTimeAxisToSample), this, [this] {
        const TProject* project = CurrentProject();
        if (project && project->Sample) {
            ScrollTo(project->Sample->Offset);
        }
    });
    SetToolTexts(toSample, TextTimeAxisToSample, 0);
    // First on the bar: it must not vanish into the bar's overflow in a narrow window.
    Tools->insertAction(Tools->actions().value(0), toSample);
}

void TF_GraphWindow::AddMarkMenuItems(QMenu& menu) {
    const TGraphMarkSettings marks = MarkSettings();
    const auto add = [&](const QString& text, bool* setting) {
        if (setting) {
            AddMenuSwitch(menu, text, setting);
        }
    };
    const QString dates = LoadText(TextDates);
    if (marks.DatesFirst) {
        add(dates, marks.ShowDates);
    }
    add(LoadText(TextShowKeycodes), marks.ShowKeycodes);
    if (!marks.DatesFirst) {
        add(dates, marks.ShowDates);
    }
    add(LoadText(TextRingInformation), marks.ShowInfos);
    add(LoadText(TextPointerYears), marks.PointerYears);
    add(LoadText(TextPith), marks.ShowPith);
    add(LoadText(TextSapwood), marks.ShowSapwood);
    add(LoadText(TextGleichlaufAreas), marks.ShowGleichlauf);
}

void TF_GraphWindow::AddPropertiesItem(QMenu& menu, int text, bool skeletonPage) {
    QAction* properties = menu.addAction(
        LoadText(text), this, [this, skeletonPage] { emit PropertiesRequested(skeletonPage); });
    // The item is offered only when a setup dialog listens.
    properties->setEnabled(
        isSignalConnected(QMetaMethod::fromSignal(&TF_GraphWindow::PropertiesRequested)));
}

void TF_GraphWindow::BuildGraphMenu(QPoint at) {
    QMenu menu(this);
    AddMarkMenuItems(menu);
    AddMenuSwitch(menu, LoadText(TextYearCursor), AxisSettings().YearCursor);
    AddMenuItems(menu);
    menu.addSeparator();
    menu.addAction(LoadText(TextCopyToClipboard), this, [this] { CopyPicture(false); });
    AddPropertiesItem(menu, TextProperties, false);
    menu.exec(at);
}

void TF_GraphWindow::BuildPanelMenu(QPoint at) {
    const TGraphAxisSettings settings = AxisSettings();
    QMenu menu(this);
    const auto addKind = [&](int text, bool* setting, bool* other) {
        QAction* action = menu.addAction(LoadText(text));
        action->setCheckable(true);
        action->setChecked(*setting);
        connect(action, &QAction::toggled, this, [this, setting, other](bool on) {
            *setting = on;
            if (on) {
                *other = false; // skeleton plot and density exclude each other
            }
            Redraw();
        });
    };
    addKind(TextSkeletonPlot, settings.ShowSkeleton, settings.ShowDensity);
    addKind(TextDensity, settings.ShowDensity, settings.ShowSkeleton);
    menu.addSeparator();
    menu.addAction(LoadText(TextPanelCopy), this, [this] { CopyPicture(true); });
    AddPropertiesItem(menu, TextPanelProperties, true);
    menu.exec(at);
}

// ---------------------------------------------------------------------------------------------
// Clipboard

void TF_GraphWindow::CopyPicture(bool panel) {
    const bool blackWhite = AskYesNo(LoadText(TextCopyAsBlackWhite)) == TAnswer::Yes;
    const QSize size = panel ? Panel->size() : Graph->size();
    const auto paint = [&](QPainter& painter) {
        panel ? PaintPanel(painter, size, blackWhite, true)
              : PaintGraph(painter, size, blackWhite, true);
    };
    QBuffer svg;
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    {
        QPainter painter(&generator);
        paint(painter);
    }
    QImage image(size, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        paint(painter);
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/svg+xml"), svg.data());
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
    Redraw(); // the picture's drawing replaced the window's layout
}
