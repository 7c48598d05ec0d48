// What the main window connects at start-up: the splash before messages, the analysis
// messages and the busy cursor, the check window's choice of a record, the stored layout.
#include "shell/TF_ROVAMain.h"

#include "analysis/R4_Means.h"
#include "analysis/TF_CheckGMV.h"
#include "analysis/TF_FHSync.h"
#include "analysis/TF_Filter.h"
#include "formats/R4_Import.h"
#include "graphs/TF_BarGraph.h"
#include "graphs/TF_ExtGraph.h"
#include "language/R4_Text.h"
#include "model/R4_RecordListModel.h"
#include "model/R4_SettingsStore.h"
#include "model/TF_EditRecord.h"
#include "model/TF_RecordList.h"
#include "platform/R4_Folders.h"
#include "shell/MainWindowFixture.h"
#include "shell/R4_CompanionLink.h"
#include "shell/TF_GetDate.h"
#include "shell/TF_HelpViewer.h"
#include "shell/TF_StatxPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

/// Notes for every message whether the splash was still up when it came.
class TSplashWatchingDialogs : public TScriptedDialogs {
public:
    // The splash state is taken before the message is passed on, so each entry shows what the user
    // saw when that message appeared.
    void ShowMessage(const QString& message) override {
        SplashUp.push_back(Companions().SplashShown());
        TScriptedDialogs::ShowMessage(message);
    }
    // One entry per message, in the order they came; true means the splash was shown at that
    // moment.
    std::vector<bool> SplashUp;
};

} // namespace

// Each case gives start-up exactly one reason to speak: a leftover R4Temp.tmp marker in the work
// temp folder, or a project path on the command line that does not exist.
TEST_F(MainWindowFixture, StartUpMessagesCloseTheSplashFirst) {
    struct TCase {
        const char* Name;
        bool Crashed;
        QStringList Arguments;
    };
    const TCase cases[] = {
        {"the last run crashed", true, {}},
        {"the command-line project is missing", false, {QStringLiteral("/nowhere/site.r4p")}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // The folder is created first so the marker can be written even on a fresh work folder.
        QDir().mkpath(WorkTmpFolder());
        QFile marker(WorkTmpFolder() + QStringLiteral("/R4Temp.tmp"));
        // The crash case leaves an empty marker behind. The other case removes it so the marker
        // from the first case cannot add a second, crash-related message and break the count of
        // one.
        if (test.Crashed) {
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
            marker.close();
        } else {
            marker.remove();
        }
        TSplashWatchingDialogs dialogs;
        // The watcher must be in place before FirstShow, and the fixture's default dialogs are put
        // back right after, so later code in the test does not write into this local object.
        SetDialogService(&dialogs);
        // The splash has to be up going in; otherwise a false entry would prove nothing about
        // FirstShow closing it.
        ASSERT_TRUE(Companions().ShowSplash());
        Window->FirstShow(test.Arguments);
        SetDialogService(&Answers);
        // The message log is printed on failure, so an unexpected extra or missing message can be
        // read from the test output.
        ASSERT_EQ(dialogs.SplashUp.size(), 1u) << dialogs.Log.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(dialogs.SplashUp.front());
        // The splash is closed explicitly so the next case can show it again from a known state.
        Companions().CloseSplash();
    }
}

namespace {

// Each test works in the current project's first group, made active so that records and means
// built by the program land there.
class MainWindowWiringTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        project = CurrentProject();
        group = project->Groups.front().get();
        project->ActiveGroup = group;
    }
    // The record is owned by the group, checked, and has its statistics updated before the project
    // takes ownership. The returned pointer is the one AddRecord hands back, so tests can later
    // look it up in the project.
    TRecord* AddChecked(const QString& keycode, int offset, const std::vector<double>& values) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Offset = offset;
        record->Owner = group;
        record->Checked = true;
        for (double value : values) {
            record->AppendRing(value, value);
        }
        UpdateStatistics(*record);
        return project->AddRecord(std::move(record));
    }
    /// A tool of the record list by its caption.
    QAction* RecordListTool(const QString& caption) const {
        // This is a linear search over every action below the record list, and the first caption
        // match wins. Captions depend on the loaded language, so it only finds these English
        // captions while the default texts are loaded.
        for (QAction* action : Window->RecordList->findChildren<QAction*>()) {
            if (action->text() == caption) {
                return action;
            }
        }
        // A missing tool gives nullptr, which the tests check before triggering.
        return nullptr;
    }

    TProject* project = nullptr;
    TGroup* group = nullptr;
};

// The values cycle through first to first+89, e.g. with first 100 they run 100, 137, 174, 121, and
// so on. Because 37 and 90 share no factor, the first 90 values are all different.
std::vector<double> Rings(int count, double first) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(first + (i * 37) % 90);
    }
    return values;
}

} // namespace

// With ten rings each, A spans 1000–1009 and C spans 1020–1029, so no checked record covers 1010
// to 1019. The message names 1010 as the first year without a value.
TEST_F(MainWindowWiringTest, MeanButtonOverRecordsWithAGapSaysTheyDoNotOverlap) {
    AddChecked(QStringLiteral("A"), 1000, Rings(10, 100));
    AddChecked(QStringLiteral("C"), 1020, Rings(10, 100));
    Window->Refresh();
    QAction* mean = RecordListTool(QStringLiteral("Mean"));
    ASSERT_NE(mean, nullptr);
    ASSERT_TRUE(mean->isEnabled());
    mean->trigger();
    // The refused build leaves the group without a mean value rather than producing a partial one.
    EXPECT_FALSE(group->HasMeanValue);
    // Exactly one message is expected, and its first line is the group's name.
    ASSERT_EQ(Answers.Log.size(), 1);
    EXPECT_TRUE(Answers.Log.front().startsWith(group->Name + QStringLiteral("\r\n")));
    // The message names the first year that no checked record covers.
    EXPECT_TRUE(Answers.Log.front().endsWith(
        QStringLiteral("Checked records do not overlap!\r\nYear without a value: 1010")))
        << Answers.Log.front().toStdString();
}

// A spans 1000–1009, B 1005–1014 and C 1012–1021, so only B bridges 1010 and 1011. The first build
// succeeds, and the mean becomes the sample so that losing it later clears a role.
TEST_F(MainWindowWiringTest, MeanBuildsShowTheHourglass) {
    AddChecked(QStringLiteral("A"), 1000, Rings(10, 100));
    TRecord* bridge = AddChecked(QStringLiteral("B"), 1005, Rings(10, 100));
    AddChecked(QStringLiteral("C"), 1012, Rings(10, 100));
    group->HasMeanValue = true;
    RebuildMeans(*project, group, true, MeanOptionsFromSettings());
    ASSERT_TRUE(group->HasMeanValue);
    project->Sample = group->MeanValue.get();
    Window->Refresh();
    // Unchecking the bridging record leaves a gap: the build switches the mean value off and
    // the sample role goes while the build still runs.
    std::vector<bool> busyWhenCleared;
    // The program's hook is kept and called from the wrapper, so the roles are still cleared as
    // usual. It is restored right after the trigger so later tests do not write into this local
    // vector.
    const auto programHook = ModelHooks().RolesCleared;
    ModelHooks().RolesCleared = [&](TProject* cleared) {
        const QCursor* cursor = QApplication::overrideCursor();
        busyWhenCleared.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        programHook(cleared);
    };
    // The "X" tool acts on the record list's focused record, so B is focused first.
    Window->RecordList->FocusRecord(bridge);
    QAction* check = RecordListTool(QStringLiteral("X"));
    ASSERT_NE(check, nullptr);
    check->trigger();
    ModelHooks().RolesCleared = programHook;
    EXPECT_FALSE(bridge->Checked);
    EXPECT_EQ(project->Sample, nullptr);
    // Exactly one clearing, and it happened while the wait cursor was overriding, which is when
    // the mean build runs.
    EXPECT_EQ(busyWhenCleared, std::vector<bool>{true});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // and back once the build is over
}

// Three records of 40 rings overlap, so the mean builds and the check window lists one row per
// member; row 1 is record B.
TEST_F(MainWindowWiringTest, CheckWindowRowMakesItsRecordTheRecordListsCurrentObject) {
    AddChecked(QStringLiteral("A"), 1000, Rings(40, 100));
    TRecord* second = AddChecked(QStringLiteral("B"), 1005, Rings(40, 120));
    AddChecked(QStringLiteral("C"), 1010, Rings(40, 140));
    group->HasMeanValue = true;
    RebuildMeans(*project, group, true, MeanOptionsFromSettings());
    Window->Refresh();
    Window->Command(QStringLiteral("M_CheckGMV"))->trigger();
    auto* rows = Window->CheckGMV->findChild<QTreeWidget*>();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    // The window is sized and the row scrolled into view so that visualItemRect gives a real,
    // clickable point.
    Window->CheckGMV->resize(400, 400);
    QTreeWidgetItem* item = rows->topLevelItem(1);
    rows->scrollToItem(item);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(item).center());
    // Focus, the Selected flag and the tree's current index must all agree on B; any one of them
    // alone would not prove the whole hand-over.
    EXPECT_EQ(Window->RecordList->Focus().Record, second);
    EXPECT_TRUE(second->Selected);
    const QModelIndex current = Window->RecordList->Tree()->currentIndex();
    EXPECT_EQ(Window->RecordList->ListModel()->RecordAt(current), second);
    Window->CheckGMV->close();
}

// MainX2/MainY2 and RecListX2/RecListY2 hold width and height, not a second corner, as the
// expected rectangles show.
TEST_F(MainWindowWiringTest, WindowPlacesColumnsAndDockingComeFromTheSettingsAndGoBack) {
    TSettings& s = Settings();
    s.MainX1 = 30;
    s.MainY1 = 40;
    s.MainX2 = 700; // width
    s.MainY2 = 500; // height
    s.ColWidth0 = 222;
    s.ColWidth5 = 33;
    s.RecordList_Docked = false;
    s.RecListX1 = 500;
    s.RecListY1 = 100;
    s.RecListX2 = 260;
    s.RecListY2 = 400;
    // ApplySettingsToWindows moves settings into the windows. CloseDown, called below, is the
    // reverse direction.
    Window->ApplySettingsToWindows();
    EXPECT_EQ(Window->geometry(), QRect(30, 40, 700, 500));
    QHeaderView* header = Window->RecordList->Tree()->header();
    EXPECT_EQ(header->sectionSize(0), 222);
    EXPECT_EQ(header->sectionSize(5), 33);
    EXPECT_TRUE(Window->RecordListDock->isFloating());
    EXPECT_EQ(Window->RecordListDock->geometry(), QRect(500, 100, 260, 400));

    // The user moves and sizes; the shut-down stores what it finds.
    Window->ExtGraph->setGeometry(15, 25, 300, 200);
    // Column 1, the graph's place and the docking are changed after applying, so their stored
    // values can only come from CloseDown reading the live windows.
    header->resizeSection(1, 77);
    Window->RecordListDock->setFloating(false);
    Window->CloseDown();
    // The main window was not moved, so its stored place must come back unchanged.
    EXPECT_EQ(QRect(s.MainX1, s.MainY1, s.MainX2, s.MainY2), QRect(30, 40, 700, 500));
    EXPECT_EQ(QRect(s.ExtGraphX1, s.ExtGraphY1, s.ExtGraphX2, s.ExtGraphY2),
              QRect(15, 25, 300, 200));
    EXPECT_EQ(s.ColWidth0, 222);
    EXPECT_EQ(s.ColWidth1, 77);
    EXPECT_TRUE(s.RecordList_Docked);
    // The YT graph was never maximised here, so the flag is stored as false.
    EXPECT_FALSE(s.YTGraphMaximized);
}

namespace {

/// Notes every size a watched window takes, with its place at that moment.
class TPlaceWatcher : public QObject {
public:
    // The place is recorded after every resize; returning false lets the event reach the window as
    // normal.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            Places.push_back(static_cast<QWidget*>(watched)->geometry());
        }
        return false;
    }
    std::vector<QRect> Places;
};

} // namespace

// The values are saved to the store rather than only set in memory, because FirstShow loads the
// settings and would otherwise replace them.
TEST_F(MainWindowWiringTest, GraphPlacesAreAppliedAsTheSettingsAreLoaded) {
    Settings().YTGraphX1 = 10;
    Settings().YTGraphY1 = 20;
    Settings().YTGraphX2 = 350;
    Settings().YTGraphY2 = 220;
    ASSERT_EQ(SaveSettings(), 0);
    // The filter is installed before FirstShow so that every resize during start-up is recorded.
    Window->show();
    TPlaceWatcher watcher;
    Window->YTGraph->installEventFilter(&watcher);
    // The first show loads the settings and places the graphs before it arranges them.
    Window->FirstShow({});
    Window->YTGraph->removeEventFilter(&watcher);
    // Only presence is checked: the later arrangement may move the graph again, so the stored
    // place need only have been applied at some point.
    EXPECT_NE(std::find(watcher.Places.begin(), watcher.Places.end(), QRect(10, 20, 350, 220)),
              watcher.Places.end());
}

TEST_F(MainWindowWiringTest, ResetMaximisesTheYTGraph) {
    Window->show();
    // The reset asks for confirmation; the queued Yes answers it.
    Answers.Answers = {TAnswer::Yes};
    Window->Command(QStringLiteral("M_ResetAll"))->trigger();
    EXPECT_TRUE(Window->YTGraph->isMaximized());
    // CloseDown then has to store the maximised state it finds.
    Window->CloseDown();
    EXPECT_TRUE(Settings().YTGraphMaximized);
}

// Paste is enabled only after a copy, and Copy only for a clipboard format that has a writer.
TEST_F(MainWindowWiringTest, PasteWaitsForACopyAndCopyForAClipboardWriter) {
    TRecord* record = AddChecked(QStringLiteral("A"), 1000, Rings(10, 100));
    record->Selected = true;
    Window->Refresh();
    QAction* paste = Window->Command(QStringLiteral("SB_Paste"));
    QAction* copy = Window->Command(QStringLiteral("SB_Copy"));
    EXPECT_FALSE(paste->isEnabled());
    // Opens the record's context menu and reads the state of its Paste entry; the popup is looked
    // up right after ShowRecordMenu returns. Without a menu the result is false and the
    // expectation fails.
    const auto menuPaste = [this, record] {
        Window->RecordList->ShowRecordMenu(record, QPoint(10, 10));
        auto* menu = QApplication::activePopupWidget();
        EXPECT_NE(menu, nullptr);
        bool enabled = false;
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            if (action->text() == QStringLiteral("Paste")) {
                enabled = action->isEnabled();
            }
        }
        if (menu) {
            menu->close();
        }
        return enabled;
    };
    EXPECT_FALSE(menuPaste());

    Settings().ClipboardFormat = 2; // Hemmenhofen: no clipboard writer yet
    // A refresh after each format change is what makes the commands re-evaluate their enabled
    // state.
    Window->Refresh();
    EXPECT_FALSE(copy->isEnabled());
    Settings().ClipboardFormat = 1;
    Window->Refresh();
    ASSERT_TRUE(copy->isEnabled());
    // Copying enables Paste both on the command and in the record menu, so both are checked.
    copy->trigger();
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_TRUE(menuPaste());
}

// The mark shows whether the check window kept its rows (same report) or built new ones.
TEST_F(MainWindowWiringTest, CheckWindowReportsAgainOnlyWhenItsReportChanged) {
    TRecord* first = AddChecked(QStringLiteral("A"), 1000, Rings(40, 100));
    AddChecked(QStringLiteral("B"), 1005, Rings(40, 120));
    AddChecked(QStringLiteral("C"), 1010, Rings(40, 140));
    group->HasMeanValue = true;
    RebuildMeans(*project, group, true, MeanOptionsFromSettings());
    Window->Refresh();
    Window->Command(QStringLiteral("M_CheckGMV"))->trigger();
    auto* rows = Window->CheckGMV->findChild<QTreeWidget*>();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    // A row of the report shown carries a mark; a new report has rows without it.
    constexpr int Mark = Qt::UserRole + 10;
    const auto markShownReport = [rows] { rows->topLevelItem(0)->setData(0, Mark, true); };
    const auto sameReport = [rows] { return rows->topLevelItem(0)->data(0, Mark).toBool(); };
    markShownReport();
    // A refresh that changes nothing the report reads keeps the report.
    first->Selected = true;
    Window->Refresh();
    EXPECT_TRUE(sameReport());
    // Renaming a member or moving it reports again.
    first->Keycode = QStringLiteral("A2");
    Window->Refresh();
    EXPECT_FALSE(sameReport());
    // Column 1 of a row shows the member's keycode.
    EXPECT_EQ(rows->topLevelItem(0)->text(1), QStringLiteral("A2"));
    markShownReport();
    // A new offset changes the mean, so the means are rebuilt before the refresh; the report must
    // then be rebuilt too.
    first->SetOffset(1001);
    RebuildMeans(*project, group, true, MeanOptionsFromSettings());
    Window->Refresh();
    EXPECT_FALSE(sameReport());
    Window->CheckGMV->close();
}

// Ctrl+Down is sent to the record list's tree. The record list does not use it, and the YT graph
// shifts the selected record by YTGraphMouseWheelDelta, here 10, leaving it selected.
TEST_F(MainWindowWiringTest, KeysTheRecordListLeavesGoToTheYTGraph) {
    TRecord* record = AddChecked(QStringLiteral("A"), 1000, Rings(10, 100));
    record->Selected = true;
    Settings().YTGraphMouseWheelDelta = 10;
    Window->Refresh();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    QCoreApplication::sendEvent(Window->RecordList->Tree(), &down);
    EXPECT_EQ(record->VShift, 10);
    EXPECT_TRUE(record->Selected);
}

// Both dialogs run modally and block inside trigger and click, so each step is queued with a zero
// timer and runs inside the next dialog's event loop. The outer step arms the inner one before
// clicking "change". A failed ASSERT only leaves its lambda.
TEST_F(MainWindowWiringTest, ProjectDatesAreChosenInTheDateDialog) {
    QString caption;
    // The project dialog: its first "change" button opens the date dialog.
    QTimer::singleShot(0, Window.get(), [&caption] {
        auto* properties = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(properties, nullptr);
        QTimer::singleShot(0, properties, [&caption, properties] {
            auto* dates = qobject_cast<TF_GetDate*>(QApplication::activeModalWidget());
            ASSERT_NE(dates, nullptr);
            caption = dates->windowTitle();
            EXPECT_EQ(dates->B_Ok->text(), QStringLiteral("&Ok"));
            dates->MC->setSelectedDate(QDate(2024, 3, 9));
            dates->B_Ok->click();
            properties->accept();
        });
        // The button is found by its object name "change", not by its visible text.
        properties->findChildren<QPushButton*>(QStringLiteral("change")).front()->click();
    });
    Window->Command(QStringLiteral("M_EditProject"))->trigger();
    EXPECT_EQ(caption, QStringLiteral("Select date"));
    // The chosen date is stored as text in the current locale's short format.
    EXPECT_EQ(project->CreationDate, QLocale().toString(QDate(2024, 3, 9), QLocale::ShortFormat));
}

// The help context follows the graph in front: mode 3 gives 3, mode 1 gives 2. The window must be
// active for this to be decided.
TEST_F(MainWindowWiringTest, F1OpensTheHelpOfTheWindowInFrontFromEveryWindow) {
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Window->SetGraphMode(3);
    EXPECT_EQ(Window->HelpContextInFront(), 3); // the bar graph
    Window->SetGraphMode(1);
    EXPECT_EQ(Window->HelpContextInFront(), 2); // the YT graph

    TRecord* record = AddChecked(QStringLiteral("A"), 1000, Rings(10, 100));
    // The editor works on a scratch copy, with the project's record passed as the one being
    // edited.
    TRecord& working = ScratchRecord();
    CopyRecord(record, &working);
    Window->RecordEditor->Start(&working, record, ModeEditRecord);
    // F1 in the record editor, a window of its own (help context 34).
    auto* grid = Window->RecordEditor->findChild<QTableView*>();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // F1 goes to the editor's grid, so the key must find its way from a child widget to the
    // editor's own help.
    QCoreApplication::sendEvent(grid, &f1);
    Window->RecordEditor->reject();
    // The page opens in the program's own help window, which follows its links.
    auto* viewer = Window->findChild<TF_HelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->Browser->source().toLocalFile().contains(QStringLiteral("/help/")));
    EXPECT_FALSE(viewer->Browser->documentTitle().isEmpty());
    // An empty log means opening the page raised no message.
    EXPECT_TRUE(Answers.Log.isEmpty());
    viewer->close();
}

namespace {

/// Every caption a window shows in its own widgets: titles, labels, buttons, check boxes.
QStringList Captions(const QWidget& window) {
    // Label texts are split into lines, so one line of a longer label can be matched on its own.
    QStringList captions = {window.windowTitle()};
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        captions << label->text().split(QLatin1Char('\n'));
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        captions << button->text();
    }
    return captions;
}

/// The texts of the pop-up menu a right click on the canvas opens.
QStringList GraphMenuTexts(TF_GraphWindow& graph) {
    // The popup is read and closed from a zero timer. Texts are filled only if handling the press
    // runs an event loop while the menu is up; otherwise the list comes back empty.
    QStringList texts;
    QTimer::singleShot(0, &graph, [&texts] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            for (const QAction* action : menu->actions()) {
                texts << action->text();
            }
            menu->close();
        }
    });
    auto* canvas = graph.findChild<TGraphCanvas*>();
    // The global position is derived from the canvas position so the menu opens at the click.
    const QPoint at(50, 50);
    QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &press);
    return texts;
}

} // namespace

// The graph is sized and drawn before the click so the canvas has an area at (50, 50) to
// right-click.
TEST_F(MainWindowWiringTest, GraphPropertiesOfferTheSetupDialog) {
    auto* graph = static_cast<TF_GraphWindow*>(Window->YTGraph->widget());
    graph->resize(600, 400);
    graph->Redraw();
    bool propertiesOffered = false;
    QTimer::singleShot(0, graph, [&propertiesOffered] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            for (const QAction* action : menu->actions()) {
                // The |= means any enabled "Properties" entry is enough.
                propertiesOffered |=
                    action->text() == QStringLiteral("Properties") && action->isEnabled();
            }
            menu->close();
        }
    });
    auto* canvas = graph->findChild<TGraphCanvas*>();
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(50, 50), canvas->mapToGlobal(QPoint(50, 50)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &press);
    EXPECT_TRUE(propertiesOffered);
}

TEST_F(MainWindowWiringTest, GermanUsersSeeNoEnglishInTheWindowsThatShowedIt) {
    // Everything checked is gathered while library 1 is loaded, and library 2 is loaded again
    // before any expectation runs.
    ASSERT_TRUE(LoadLanguageLibrary(1));
    TRecord* record = AddChecked(QStringLiteral("A"), 1000, Rings(20, 100));
    record->Selected = true;
    TF_Filter filter;
    // Preparing the filter needs the selected record; without it there would be no statistics text
    // to check.
    ASSERT_TRUE(filter.Prepare(*project));
    TF_CheckGMV check;
    TF_BarGraph bars;
    TF_ExtGraph stacked;
    for (TF_GraphWindow* graph :
         {static_cast<TF_GraphWindow*>(&bars), static_cast<TF_GraphWindow*>(&stacked)}) {
        graph->resize(600, 400);
        graph->show();
        graph->Redraw();
    }
    // Dialog captions, both graphs' menus, an import refusal and the filter's statistics are
    // pooled so one set of checks covers every window.
    const QStringList shown =
        Captions(filter) + Captions(check) + GraphMenuTexts(bars) + GraphMenuTexts(stacked) +
        QStringList{ImportRefusalText(TImportRefusal::NoActiveGroup), filter.StatisticsText()};
    LoadLanguageLibrary(2);
    EXPECT_TRUE(shown.contains(QStringLiteral("Indexfunktion anwenden")));
    EXPECT_TRUE(shown.contains(QStringLiteral("&Aktualisieren")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Datierungen")));
    for (const char* english :
         {"Apply index function", "Apply permanently", "If you select this option,", "Records",
          "Set m as ", "Deviation", "&Weights", "&Refresh", "Dates", "Group rectangles",
          "Mean value lines", "The project has no active group.", "Cancel", "OK"}) {
        EXPECT_FALSE(shown.contains(QString::fromLatin1(english))) << english;
    }
    // The joined text is searched because the statistics heading may sit inside a longer line.
    EXPECT_FALSE(shown.join(QLatin1Char('\n')).contains(QStringLiteral("Statistics for record")));
}

TEST_F(MainWindowWiringTest, TheMainWindowsOwnBarsAndTheSyncHeadersSpeakGerman) {
    // The main window is built before start-up loads the user's language, as in the program.
    AddChecked(QStringLiteral("A"), 1000, Rings(30, 100));
    AddChecked(QStringLiteral("B"), 1005, Rings(30, 120));
    // The first record is the reference and the second the sample, so the sync window has a pair
    // to show its columns for.
    project->Reference = project->Records[0].get();
    project->Sample = project->Records[1].get();
    ASSERT_TRUE(LoadLanguageLibrary(1));
    Window->show();
    Window->Refresh();
    // The dock title comes first so the suffix check below can read it as shown.first().
    QStringList shown = {Window->RecordListDock->windowTitle()};
    for (const QWidget* bar : {static_cast<QWidget*>(Window->RecordList), Window->YTGraph->widget(),
                               static_cast<QWidget*>(Window->P_Statx)}) {
        for (const QAction* action : bar->findChildren<QAction*>()) {
            shown << action->text();
        }
        for (const QLabel* label : bar->findChildren<QLabel*>()) {
            shown << label->text();
        }
    }
    SyncWindow().ShowInteractive();
    // The sync window is shown so its header captions are set before they are read.
    const QTreeWidgetItem* headers = SyncWindow().findChild<QTreeWidget*>()->headerItem();
    for (int column = 0; column < headers->columnCount(); ++column) {
        shown << headers->text(column);
    }
    SyncWindow().close();
    // Library 2 is loaded back before the checks, which only compare the collected texts.
    LoadLanguageLibrary(2);
    for (const char* german :
         {"Mittel", "Probe", "Logarithmische Ordinate", "Überlappung", "Endjahr"}) {
        EXPECT_TRUE(shown.contains(QString::fromUtf8(german))) << german;
    }
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral(" Objekte"))) << shown.first().toStdString();
    for (const char* english : {"Mean", "Sample", "Swap", "Means only", "Logarithmic ordinate",
                                "Show points", "Overlap", "End Year"}) {
        EXPECT_FALSE(shown.contains(QString::fromLatin1(english))) << english;
    }
}
