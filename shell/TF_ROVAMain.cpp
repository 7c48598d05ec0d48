#include "shell/TF_ROVAMain.h"

#include "analysis/R4_Statx.h"
#include "analysis/TF_FHSync.h"
#include "graphs/TF_BarGraph.h"
#include "graphs/TF_ExtGraph.h"
#include "graphs/TF_Print.h"
#include "graphs/TF_YTGraph.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_ProjectCommands.h"
#include "model/R4_Settings.h"
#include "model/TF_EditRecord.h"
#include "model/TF_RecordList.h"
#include "platform/R4_Registry.h"
#include "shell/R4_CompanionLink.h"
#include "shell/R4_RecordClipboard.h"
#include "shell/R4_ToolIcons.h"
#include "shell/TF_Editor.h"
#include "shell/TF_StatxPanel.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int TextProgramName = 1;
constexpr int TextHelpHint = 545;
constexpr int TextYTGraph = 42;
constexpr int TextExtGraph = 43;
constexpr int TextBarGraph = 44;
constexpr int TextProjects = 20060;
constexpr int TextProjectWindow = 8201;
constexpr int GraphWidth = 600;
constexpr int GraphHeight = 400;

TF_ROVAMain*& MainWindow() {
    static TF_ROVAMain* window = nullptr;
    return window;
}

} // namespace

TF_ROVAMain* F_ROVAMain() {
    return MainWindow();
}

TF_ROVAMain::TF_ROVAMain(QWidget* parent)
    : QMainWindow(parent), MdiArea(new QMdiArea(this)), BackupTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("TF_ROVAMain"));
    MainWindow() = this;
    setCentralWidget(MdiArea);
    setWindowIcon(ToolIcon(QStringLiteral("R4"), ToolIconKind::Groups));
    MdiArea->setBackground(QColor(0x80, 0x80, 0x80));
    CreateStatusBar();
    CreateGraphWindows();
    CreateDocks();
    CreateMenus();
    CreateToolBars();
    CreateDatingWindows();
    // F1 opens the help of the window in front, whichever window has the focus.
    qApp->installEventFilter(this);
    CreateListEditors();
    CreateSetup();
    BackupTimer->setInterval(1000);
    connect(BackupTimer, &QTimer::timeout, this, &TF_ROVAMain::BackupTick);
    CreateLMXLink();
    ModelHooks().ObjectDestroyed = [this](const TDendroObject* object) {
        RecordClipboard().Forget(object);
        RecordEditor->Forget(object);
        SyncWindow().ObjectDestroyed(object);
        // A new record at the same address must not pass for the destroyed one.
        if (object == Watched.Sample) {
            Watched.Sample = nullptr;
        }
        if (object == Watched.Reference) {
            Watched.Reference = nullptr;
        }
    };
    SettingsHooks().SettingsReset = [this] {
        ApplySettingsToWindows();
        SetGraphMode(1);
        SortWindows();
        YTGraph->showMaximized();
    };
}

TF_ROVAMain::~TF_ROVAMain() {
    // The children go first; their last events must not reach this half-destroyed window.
    qApp->removeEventFilter(this);
    ModelHooks().ObjectDestroyed = nullptr;
    SettingsHooks().SettingsReset = nullptr;
    ReleaseDatingWindows();
    if (MainWindow() == this) {
        MainWindow() = nullptr;
    }
}

int TF_ROVAMain::HelpContextInFront() const {
    const QWidget* front = QApplication::activeModalWidget();
    if (!front && QApplication::focusWidget()) {
        front = QApplication::focusWidget()->window();
    }
    return HelpContextOfWindow(front ? front : QApplication::activeWindow());
}

int TF_ROVAMain::HelpContextOfWindow(const QWidget* window) const {
    if (window && window != this) {
        return HelpContextOf(*window);
    }
    const QMdiSubWindow* graph = MdiArea->currentSubWindow();
    return graph ? HelpContextOf(*graph->widget()) : 0;
}

QAction* TF_ROVAMain::Command(const QString& name) const {
    return Commands.value(name, nullptr);
}

QAction* TF_ROVAMain::AddCommand(const QString& name, int caption, int hint,
                                 std::function<void()> handler) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    Commands.insert(name, action);
    Texts.insert(action, {caption, hint, QString()});
    if (handler) {
        connect(action, &QAction::triggered, this, std::move(handler));
    } else {
        // The window of this command is not part of the program yet.
        action->setEnabled(false);
        action->setProperty("notBuilt", true);
    }
    return action;
}

QAction* TF_ROVAMain::AddFixedCommand(const QString& name, const QString& caption,
                                      std::function<void()> handler) {
    QAction* action = AddCommand(name, 0, 0, std::move(handler));
    Texts[action].FixedCaption = caption;
    return action;
}

void TF_ROVAMain::CreateGraphWindows() {
    auto addGraph = [this](TF_GraphWindow* graph, const QString& label) {
        QMdiSubWindow* window = MdiArea->addSubWindow(graph);
        // The three graph windows live as long as the main window: closing one hides it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setObjectName(graph->objectName() + QStringLiteral("Window"));
        window->setWindowIcon(ToolIcon(label, ToolIconKind::Graph));
        window->resize(GraphWidth, GraphHeight);
        window->show();
        graph->EditorOpen = [this] { return RecordEditorOpen(); };
        graph->SelectEditorYear = [this](int year, bool extend) {
            RecordEditor->SelectYear(year, extend);
        };
        connect(graph, &TF_GraphWindow::StatusText, StatusLeft, &QLabel::setText);
        connect(graph, &TF_GraphWindow::ProjectChanged, this, [this] {
            if (CurrentProject()) {
                CurrentProject()->Modified = true;
            }
            Refresh();
        });
        connect(graph, &TF_GraphWindow::FirstYearChanged, this, [this, graph](int year) {
            if (!Settings().LinkAbszissa) {
                return;
            }
            for (QMdiSubWindow* other : {YTGraph, ExtGraph, BarGraph}) {
                if (other && other->widget() != graph) {
                    static_cast<TF_GraphWindow*>(other->widget())->SetFirstYear(year);
                }
            }
        });
        return window;
    };
    BarGraph = addGraph(new TF_BarGraph, QStringLiteral("Bar"));
    ExtGraph = addGraph(new TF_ExtGraph, QStringLiteral("Ext"));
    YTGraph = addGraph(new TF_YTGraph, QStringLiteral("YT"));
}

void TF_ROVAMain::CreateDocks() {
    RecordListDock = new QDockWidget(this);
    RecordListDock->setObjectName(QStringLiteral("TF_RecordList"));
    RecordListDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    RecordList = new TF_RecordList(RecordListDock);
    RecordList->setObjectName(QStringLiteral("RecordList"));
    RecordListDock->setWidget(RecordList);
    ConnectRecordList();
    addDockWidget(Qt::LeftDockWidgetArea, RecordListDock);

    ProjectsDock = new QDockWidget(this);
    ProjectsDock->setObjectName(QStringLiteral("TXR"));
    ProjectsDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    LV_Projects = new QListWidget(ProjectsDock);
    LV_Projects->setObjectName(QStringLiteral("LV_Projects"));
    LV_Projects->setMouseTracking(true);
    LV_Projects->setContextMenuPolicy(Qt::CustomContextMenu);
    LV_Projects->viewport()->installEventFilter(this);
    ProjectsDock->setWidget(LV_Projects);
    addDockWidget(Qt::LeftDockWidgetArea, ProjectsDock);
    splitDockWidget(RecordListDock, ProjectsDock, Qt::Vertical);
    resizeDocks({RecordListDock, ProjectsDock}, {380, 130}, Qt::Vertical);
    resizeDocks({RecordListDock}, {360}, Qt::Horizontal);
    connect(LV_Projects, &QListWidget::customContextMenuRequested, this,
            &TF_ROVAMain::ShowProjectMenu);
    connect(LV_Projects, &QListWidget::itemDoubleClicked, this, [this] {
        if (QAction* properties = Command(QStringLiteral("M_EditProject"))) {
            properties->trigger();
        }
    });
}

bool TF_ROVAMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // The key goes to a widget of the window in front.
        const auto* receiver = qobject_cast<const QWidget*>(watched);
        ShowHelp(receiver ? HelpContextOfWindow(receiver->window()) : HelpContextInFront());
        return true;
    }
    if (watched == LV_Projects->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int row = LV_Projects->indexAt(press->position().toPoint()).row();
        if (row >= 0 && static_cast<size_t>(row) < OpenProjects().size()) {
            MakeProjectCurrent(OpenProjects()[static_cast<size_t>(row)].get());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TF_ROVAMain::CreateStatusBar() {
    StatusLeft = new QLabel(this);
    StatusLeft->setObjectName(QStringLiteral("StatusLeft"));
    StatusLeft->setMinimumWidth(180);
    StatusHint = new QLabel(this);
    StatusHint->setObjectName(QStringLiteral("StatusHint"));
    StatusRight = new QLabel(this);
    StatusRight->setObjectName(QStringLiteral("StatusRight"));
    StatusProjects = new QToolButton(this);
    StatusProjects->setObjectName(QStringLiteral("StatusProjects"));
    StatusProjects->setAutoRaise(true);
    StatusProjects->setIcon(ToolIcon(QStringLiteral("P"), ToolIconKind::Projects));
    connect(StatusProjects, &QToolButton::clicked, this, &TF_ROVAMain::ToggleProjectWindow);
    statusBar()->addWidget(StatusLeft);
    statusBar()->addWidget(StatusHint, 1);
    statusBar()->addPermanentWidget(StatusRight);
    statusBar()->addPermanentWidget(StatusProjects);
    // Hints of menus and buttons go to the middle panel, with two blanks in front.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        StatusHint->setText(message.isEmpty() ? LoadText(TextHelpHint)
                                              : QStringLiteral("  ") + message);
    });
}

void TF_ROVAMain::ApplyTexts() {
    for (auto entry = Texts.cbegin(); entry != Texts.cend(); ++entry) {
        QAction* action = entry.key();
        const TCommandTexts& texts = entry.value();
        if (!texts.FixedCaption.isEmpty()) {
            action->setText(texts.FixedCaption);
        } else if (texts.Caption > 0) {
            action->setText(LoadText(texts.Caption));
        }
        const QString hint = texts.Hint > 0 ? LoadText(texts.Hint) : QString();
        const QString tip = hint.isEmpty() ? action->text().remove(QLatin1Char('&')) : hint;
        action->setToolTip(tip);
        action->setStatusTip(tip);
    }
    for (QToolBar* bar : ToolBars) {
        const QAction* item = ToolBarItems.value(bar);
        bar->setWindowTitle(item ? item->text().remove(QLatin1Char('&')) : QString());
    }
    YTGraph->setWindowTitle(LoadText(TextYTGraph).remove(QLatin1Char('&')));
    ExtGraph->setWindowTitle(LoadText(TextExtGraph).remove(QLatin1Char('&')));
    BarGraph->setWindowTitle(LoadText(TextBarGraph).remove(QLatin1Char('&')));
    ProjectsDock->setWindowTitle(LoadText(TextProjectWindow));
    LV_Projects->setToolTip(LoadText(TextProjects));
    StatusHint->setText(LoadText(TextHelpHint));
}

void TF_ROVAMain::Refresh() {
    RecordList->Refresh();
    RefreshViews();
}

void TF_ROVAMain::RefreshViews() {
    RebuildProjectList();
    // A project is brought into view once it has records (an opened one after its loading).
    if (ShownProject != CurrentProject() && BringRecordsIntoView()) {
        ShownProject = CurrentProject();
    }
    for (QMdiSubWindow* graph : {YTGraph, ExtGraph, BarGraph}) {
        static_cast<TF_GraphWindow*>(graph->widget())->Redraw();
    }
    RefreshVisiblePrintWindow();
    RefreshStatistics();
    RefreshDatingWindows();
    RefreshTitle();
    UpdateRecordCommands();
    UpdateClipboardCommands();
    StatusHint->setText(LoadText(TextHelpHint));
}

void TF_ROVAMain::RefreshTitle() {
    const TProject* project = CurrentProject();
    const QString name = project ? project->Name : QString();
    const QString file = project ? project->FileName : QString();
    // "[*]" is where the window system marks unsaved changes.
    setWindowTitle(LoadText(TextProgramName) + QStringLiteral(" - ") + name +
                   QStringLiteral("[*] [") + file + QStringLiteral("]"));
    setWindowModified(project && project->Modified);
}

void TF_ROVAMain::ReportDone(const QString& text) {
    constexpr int ShownMs = 10000;
    statusBar()->showMessage(text, ShownMs);
}

void TF_ROVAMain::RebuildProjectList() {
    LV_Projects->clear();
    for (const std::unique_ptr<TProject>& project : OpenProjects()) {
        const bool current = project.get() == CurrentProject();
        auto* item = new QListWidgetItem(
            ToolIcon(QString(), current ? ToolIconKind::CurrentProject : ToolIconKind::Project),
            project->Name, LV_Projects);
        item->setToolTip(project->Description.join(QLatin1Char('\n')));
        if (current) {
            LV_Projects->setCurrentItem(item);
        }
    }
}

void TF_ROVAMain::RefreshStatistics() {
    const TProject* project = CurrentProject();
    const TStatisticsPanel values = StatisticsPanel(project ? project->Sample : nullptr,
                                                    project ? project->Reference : nullptr);
    P_Statx->SetSlotCaption(values.SlotCaption);
    P_Statx->ShowValue(P_Statx->L_Overlap, values.Overlap, false);
    P_Statx->ShowValue(P_Statx->L_TBP, values.TBP, values.TBPReached);
    P_Statx->ShowValue(P_Statx->L_THO, values.THO, values.THOReached);
    P_Statx->ShowValue(P_Statx->L_Gl, values.Gleichlauf, values.GleichlaufReached);
    P_Statx->ShowValue(P_Statx->L_Slot, values.Slot, values.SlotReached);
    if (!values.KeepPointerText) {
        P_Statx->ShowValue(P_Statx->L_GlSig, values.PointerText, false);
    }
}
