// Dating on screen: the synchronisation window, the graph windows and the statistics panel of
// the main window, on the demo project.
#include "analysis/R4_Sync.h"
#include "analysis/TF_CheckGMV.h"
#include "analysis/TF_FHSync.h"
#include "analysis/TF_XDate.h"
#include "graphs/R4_YTGraph.h"
#include "graphs/TF_BarGraph.h"
#include "graphs/TF_YTGraph.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/TF_EditRecord.h"
#include "model/TF_RecordList.h"
#include "platform/R4_Dialogs.h"
#include "shell/MainWindowFixture.h"
#include "shell/R4_DemoProject.h"
#include "shell/TF_ROVAMain.h"
#include "shell/TF_Setup.h"
#include "shell/TF_StatxPanel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

class DatingTest : public MainWindowFixture {
protected:
    // The window is resized and shown before the demo project is built and refreshed, so the
    // canvas sizes that later tests lay out their renderers against come from a shown 1200 by 800
    // window.
    void SetUp() override {
        MainWindowFixture::SetUp();
        Window->resize(1200, 800);
        Window->show();
        Project = CurrentProject();
        BuildDemoProject(*Project);
        Window->Refresh();
    }
    // The sync window is hidden before the base teardown because tests leave it open. Settings are
    // reset afterwards because tests write YTGraphTOffset, YTGraphHZoom and other graph settings
    // through Settings(), and the next test must not inherit them.
    void TearDown() override {
        SyncWindow().hide();
        MainWindowFixture::TearDown();
        Settings() = FactorySettings();
    }

    // Searches the project's records for an exact keycode match. A keycode that is not found
    // records a non-fatal failure and returns null, so callers that dereference the result without
    // checking need the keycode to exist in the demo project.
    TRecord* Record(const QString& keycode) const {
        for (const auto& record : Project->Records) {
            if (record->Keycode == keycode) {
                return record.get();
            }
        }
        ADD_FAILURE() << "no record " << keycode.toStdString();
        return nullptr;
    }
    /// The demo's undated sample made the sample at its true position and shown in the YT
    /// graph, 5 pixels a year.
    TRecord* UndatedSampleInYTGraph() {
        TRecord* sample = Record(QStringLiteral("UNDATED-1"));
        Project->Sample = sample;
        // SetOffset puts the sample at its true first year. The graph's left edge is set 20 years
        // earlier, so a ring such as ring 30 lands inside the canvas rather than at its border.
        sample->SetOffset(DemoUndatedFirstYear);
        Settings().YTGraphTOffset = DemoUndatedFirstYear - 20;
        Settings().YTGraphHZoom = 50;
        // Refresh makes the window take up the new sample and the changed graph settings before
        // the caller reads the statistics panel or lays out a renderer.
        Window->Refresh();
        return sample;
    }
    // Returns null when no group has the name, and records no failure, so callers assert on the
    // result themselves.
    TGroup* Group(const QString& name) const {
        for (const auto& group : Project->Groups) {
            if (group->Name == name) {
                return group.get();
            }
        }
        return nullptr;
    }
    // The action returned by Command is dereferenced, so every name passed here must be a command
    // the main window knows.
    bool Enabled(const char* command) const {
        return Window->Command(QString::fromLatin1(command))->isEnabled();
    }
    // The static_cast is unchecked: the caller must name the graph class that is really hosted in
    // that MDI subwindow.
    template <typename Graph> Graph* GraphWindow(QMdiSubWindow* window) const {
        return static_cast<Graph*>(window->widget());
    }
    // Spins the event loop in 20 ms slices until the sync window has rows and is no longer
    // running, giving up after 20 seconds. It asserts nothing itself, so callers check Rows()
    // afterwards.
    static void WaitForScan() {
        QElapsedTimer timer;
        timer.start();
        const TF_Sync& window = SyncWindow();
        while ((window.Rows().empty() || window.Running()) && timer.elapsed() < 20000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    // Finds the results list by its object name; the result is null if the window has no such
    // child.
    static QTreeWidget* SyncList() {
        return SyncWindow().findChild<QTreeWidget*>(QStringLiteral("LV_Sync"));
    }

    // Set in SetUp from CurrentProject. The fixture uses the pointer but does not own the project.
    TProject* Project = nullptr;
};

TEST_F(DatingTest, TheSyncWindowDatesTheDemoSampleAndTheMainWindowFollows) {
    TRecord* sample = Record(QStringLiteral("UNDATED-1"));
    Project->Sample = sample;
    // Refresh propagates the new sample to the window, and only after that is the SB_Sync button
    // expected to be enabled.
    Window->Refresh();
    ASSERT_TRUE(Enabled("SB_Sync"));
    Window->Command(QStringLiteral("M_Synchronize"))->trigger();
    EXPECT_TRUE(SyncWindow().isVisible());
    // While the sync window is open, both ways of opening it are disabled.
    EXPECT_FALSE(Enabled("SB_Sync"));
    EXPECT_FALSE(Enabled("M_Synchronize"));
    WaitForScan();

    // The true end year is the first year plus the length minus one. For example, a first year of
    // 1500 and 60 rings give 1559.
    const int trueEnd = DemoUndatedFirstYear + sample->Length() - 1;
    ASSERT_FALSE(SyncWindow().Rows().empty());
    // The best row is expected first, both in the row data and in the first column of the list's
    // first item.
    EXPECT_EQ(SyncWindow().Rows().front().EndYear, trueEnd);
    EXPECT_EQ(SyncList()->topLevelItem(0)->text(0), QString::number(trueEnd));
    // Applying the top row moves the sample back to its true first year and marks the project as
    // changed.
    EXPECT_EQ(sample->Offset, DemoUndatedFirstYear);
    EXPECT_TRUE(Project->Modified);
    // The main window follows the applied row: panel, graphs scrolled to the sample.
    EXPECT_EQ(Window->P_Statx->L_Overlap->text().trimmed(), QString::number(sample->Length()));
    EXPECT_EQ(Settings().YTGraphTOffset, DemoUndatedFirstYear);
    EXPECT_EQ(Settings().BarGraphTOffset, DemoUndatedFirstYear);
    // The TBP label of the best row is kept so it can be compared with the value shown after a
    // weaker row is chosen.
    const QString bestTBP = Window->P_Statx->L_TBP->text();

    // Another row moves the sample there, and the panel shows the weaker match.
    QTreeWidget* list = SyncList();
    // Making a row current applies it: the sample's end year becomes that row's end year.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(sample->EndYear(), SyncWindow().Rows().at(1).EndYear);
    EXPECT_NE(Window->P_Statx->L_TBP->text(), bestTBP);

    SyncWindow().close();
    // Closing the window gives the SB_Sync button back.
    EXPECT_TRUE(Enabled("SB_Sync"));
}

TEST_F(DatingTest, BatchOverAGroupFindsEveryMembersPositionWithoutMovingIt) {
    TGroup* site = Group(QStringLiteral("Church roof"));
    ASSERT_NE(site, nullptr);
    const std::vector<TRecord*> members = SyncGroupRecords(*Project, site);
    ASSERT_EQ(members.size(), 3u);
    std::vector<int> trueEnds;
    for (TRecord* member : members) {
        trueEnds.push_back(member->EndYear());
        // Adding 150 to the offset raises EndYear by 150. An end of 1700 becomes 1850, and the
        // loop below checks that the batch leaves it there.
        member->SetOffset(member->Offset + 150); // undated again
    }
    const std::vector<TSyncBest> best =
        SyncGroupBatch(*Project, members, Record(QStringLiteral("REF-OAK")));
    ASSERT_EQ(best.size(), members.size());
    for (size_t i = 0; i < best.size(); ++i) {
        SCOPED_TRACE(members[i]->Keycode.toStdString());
        EXPECT_EQ(best[i].Record, members[i]);
        ASSERT_TRUE(best[i].Found);
        EXPECT_EQ(best[i].Best.EndYear, trueEnds[i]);
        EXPECT_EQ(members[i]->EndYear(), trueEnds[i] + 150);
    }
}

TEST_F(DatingTest, TheOpenSyncWindowFollowsTheRolesOfTheProject) {
    Window->Command(QStringLiteral("SB_Sync"))->trigger(); // the demo pair: REF-OAK, OH-01
    WaitForScan();
    ASSERT_FALSE(SyncWindow().Rows().empty());
    // The bar graph window is the source of the RoleRequested signals used below.
    auto* bars = GraphWindow<TF_BarGraph>(Window->BarGraph);

    // A new sample chosen in a graph is scanned at once.
    TRecord* other = Record(QStringLiteral("BP-02"));
    const int otherEnd = other->EndYear();
    // BP-02 is moved 40 years earlier, so the rescan has to find and apply its original end year.
    other->SetOffset(other->Offset - 40);
    emit bars->RoleRequested(other, false);
    EXPECT_EQ(Project->Sample, other);
    WaitForScan();
    ASSERT_FALSE(SyncWindow().Rows().empty());
    EXPECT_EQ(other->EndYear(), otherEnd);
    // The window title names the reference first and the sample second.
    EXPECT_TRUE(SyncWindow().windowTitle().endsWith(QStringLiteral(" [REF-OAK - BP-02]")));

    // Deleting the sample empties the list and keeps the window.
    Project->DeleteRecord(other);
    // Refresh passes the deletion on to the open sync window.
    Window->Refresh();
    EXPECT_TRUE(SyncWindow().isVisible());
    EXPECT_EQ(SyncList()->topLevelItemCount(), 0);

    // Another reference closes it, and the Sync buttons come back.
    emit bars->RoleRequested(Record(QStringLiteral("OH-01")), false);
    WaitForScan();
    emit bars->RoleRequested(Record(QStringLiteral("OH-04")), true);
    EXPECT_EQ(Project->Reference, Record(QStringLiteral("OH-04")));
    EXPECT_FALSE(SyncWindow().isVisible());
    EXPECT_TRUE(Enabled("SB_Sync"));
}

TEST_F(DatingTest, NothingChangesThePairWhileAScanRuns) {
    auto* bars = GraphWindow<TF_BarGraph>(Window->BarGraph);
    // The demo's sample is kept so the test can show that nothing replaces it during the scan.
    TRecord* sample = Project->Sample;
    TRecord* other = Record(QStringLiteral("CR-01"));
    bool sawScan = false;
    // Runs at the scan's first look at the message queue.
    QTimer::singleShot(0, Window.get(), [&] {
        sawScan = SyncScanRunning();
        // During the scan the main window is disabled, a role request from the bar graph is
        // ignored, and SynchronizeCommand refuses to start.
        EXPECT_FALSE(Window->isEnabled());
        emit bars->RoleRequested(other, false);
        EXPECT_EQ(Project->Sample, sample);
        EXPECT_FALSE(SynchronizeCommand(*Project)); // no scan inside a scan
    });
    SyncWindow().ShowInteractive();
    SyncWindow().SB_StartClick();
    EXPECT_TRUE(sawScan);
    EXPECT_TRUE(Window->isEnabled());
    EXPECT_EQ(Project->Sample, sample);
}

TEST_F(DatingTest, ClosingTheSyncWindowDuringAScanAsksAndYesStopsIt) {
    // The queued answers are consumed in order: the first close is answered No and the second Yes.
    Answers.Answers = {TAnswer::No, TAnswer::Yes};
    bool keptAfterNo = false;
    bool stoppedAfterYes = false;
    // Runs at the scan's first look at the message queue.
    QTimer::singleShot(0, Window.get(), [&] {
        SyncWindow().close();
        // After No, the window must stay visible and the scan must keep running; after Yes, both
        // must end.
        keptAfterNo = SyncWindow().isVisible() && SyncWindow().Running();
        SyncWindow().close();
        stoppedAfterYes = !SyncWindow().isVisible() && !SyncWindow().Running();
    });
    SyncWindow().ShowInteractive();
    SyncWindow().SB_StartClick();
    EXPECT_TRUE(keptAfterNo);
    EXPECT_TRUE(stoppedAfterYes);
    EXPECT_FALSE(SyncScanRunning());
    const QString question = LoadText(9302); // "Cancel Synchronization?"
    // Each question is logged with the answer it received, in the order asked.
    EXPECT_EQ(Answers.Log, (QStringList{question + QStringLiteral(" => no"),
                                        question + QStringLiteral(" => yes")}));
    EXPECT_TRUE(Enabled("SB_Sync"));
}

TEST_F(DatingTest, DraggingTheSampleInTheYTGraphJudgesEveryStep) {
    TRecord* sample = UndatedSampleInYTGraph();
    // The flag is cleared so that only the drag itself can set it again.
    Project->Modified = false;
    // This is the TBP at the true position, which the first drag step must leave.
    const QString trueTBP = Window->P_Statx->L_TBP->text();
    auto* graph = GraphWindow<TF_YTGraph>(Window->YTGraph);
    Window->MdiArea->setActiveSubWindow(Window->YTGraph);
    QWidget* canvas = graph->findChild<TGraphCanvas*>();
    // A separate renderer over the same project and settings gives the same axis and ordinate as
    // the canvas. Because the offset equals the first year, the point computed for year first+30
    // from ring 30 lies on the sample's curve.
    TYTGraphRenderer renderer(*Project, Settings());
    renderer.Layout(canvas->size());
    const int year = DemoUndatedFirstYear + 30;
    const QPoint start(YearToX(renderer.Axis(), year),
                       CurveY(renderer.Ordinate(), sample->Values[30], sample->VShift));
    // Builds each mouse event by hand and sends it straight to the canvas, so no real pointer or
    // event queue is involved.
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    };
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    QStringList shown;
    // At 5 pixels a year each 5-pixel step moves the sample one year, so three steps leave the
    // offset at first year plus 3.
    for (int step = 1; step <= 3; ++step) {
        mouse(QEvent::MouseMove, start + QPoint(5 * step, 0), Qt::LeftButton);
        // Each entry records the overlap and the TBP as they read after one step.
        shown << Window->P_Statx->L_Overlap->text() + QLatin1Char('/') +
                     Window->P_Statx->L_TBP->text();
    }
    EXPECT_EQ(sample->Offset, DemoUndatedFirstYear + 3);
    // Moves during the drag change the offset but do not mark the project as changed.
    EXPECT_FALSE(Project->Modified);
    // One year off the true position the agreement is gone.
    EXPECT_NE(shown.at(0).section(QLatin1Char('/'), 1), trueTBP);
    // removeDuplicates returning 0 means the three readings all differ, so every step was judged
    // anew.
    EXPECT_EQ(shown.removeDuplicates(), 0);
    mouse(QEvent::MouseButtonRelease, start + QPoint(15, 0), Qt::NoButton);
    EXPECT_EQ(sample->Offset, DemoUndatedFirstYear + 3);
    // The release keeps the last position, and only at that point is the project marked as
    // changed.
    EXPECT_TRUE(Project->Modified);
}

TEST_F(DatingTest, WithTheEditorOpenClicksInTheYTGraphChooseRingsAndLeaveTheSample) {
    TRecord* sample = UndatedSampleInYTGraph();
    Window->Command(QStringLiteral("M_EditSample"))->trigger();
    ASSERT_TRUE(Window->RecordEditorOpen());
    auto* graph = GraphWindow<TF_YTGraph>(Window->YTGraph);
    QWidget* canvas = graph->findChild<TGraphCanvas*>();
    TYTGraphRenderer renderer(*Project, Settings());
    renderer.Layout(canvas->size());
    // Sends a press followed by a release at the point where a ring lies on the sample's curve,
    // with the given modifiers.
    const auto click = [&](int ring, Qt::KeyboardModifiers modifiers) {
        // On the sample's curve, where a press without the editor takes hold of the sample.
        const QPoint at(YearToX(renderer.Axis(), sample->Offset + ring),
                        CurveY(renderer.Ordinate(), sample->Values[ring], sample->VShift));
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              modifiers);
            QCoreApplication::sendEvent(canvas, &event);
        }
    };
    // A plain click selects one ring (30 to 30). Control extends the selection to 33 (30 to 33). A
    // new plain click starts over at ring 20. The sample's offset never moves.
    click(30, Qt::NoModifier);
    EXPECT_EQ(std::pair(sample->EditSelFirst, sample->EditSelLast), std::pair(30, 30));
    click(33, Qt::ControlModifier);
    EXPECT_EQ(std::pair(sample->EditSelFirst, sample->EditSelLast), std::pair(30, 33));
    click(20, Qt::NoModifier);
    EXPECT_EQ(std::pair(sample->EditSelFirst, sample->EditSelLast), std::pair(20, 20));
    EXPECT_EQ(sample->Offset, DemoUndatedFirstYear);
    // Rejecting closes the editor without taking any changes.
    Window->RecordEditor->reject();
}

TEST_F(DatingTest, TheRecordListsSyncButtonWaitsForTheWindowAndRefusesAFixedGroup) {
    QAction* sync = nullptr;
    // Keeps the last action whose text is exactly "Sync"; if none matches, sync stays null.
    for (QAction* action : Window->RecordList->findChildren<QAction*>()) {
        sync = action->text() == QLatin1String("Sync") ? action : sync;
    }
    ASSERT_NE(sync, nullptr);
    // The window's close button and Escape both give the button back.
    const std::function<void()> closings[] = {
        [] { SyncWindow().close(); },
        [] { QTest::keyClick(&SyncWindow(), Qt::Key_Escape); },
    };
    for (const auto& closeWindow : closings) {
        ASSERT_TRUE(sync->isEnabled());
        // Each pass starts with the button enabled. Triggering it opens the window and disables
        // the button until the window is closed.
        sync->trigger();
        EXPECT_TRUE(SyncWindow().isVisible());
        EXPECT_FALSE(sync->isEnabled());
        WaitForScan();
        closeWindow();
        EXPECT_FALSE(SyncWindow().isVisible());
        EXPECT_TRUE(sync->isEnabled());
    }

    // With the active group marked Fixed, the window does not open and exactly one message is
    // logged.
    Project->ActiveGroup->Fixed = true;
    sync->trigger();
    EXPECT_FALSE(SyncWindow().isVisible());
    ASSERT_EQ(Answers.Log.size(), 1);
    EXPECT_TRUE(Answers.Log.front().startsWith(LoadText(513)));
}

TEST_F(DatingTest, TheMultiRecordReportOpensFromTheMenuOnceTheRolesMayGo) {
    // Emitting aboutToShow recomputes the enabled state of the menu's commands, which the checks
    // here read.
    emit Window->findChild<QMenu*>(QStringLiteral("M_Assistants"))->aboutToShow();
    EXPECT_TRUE(Enabled("M_XDate"));
    Project->Sample = Record(QStringLiteral("OH-01"));
    Answers.Answers = {TAnswer::No, TAnswer::Yes};
    // This first trigger is answered No, and the sample role is kept.
    Window->Command(QStringLiteral("M_XDate"))->trigger();
    EXPECT_EQ(Project->Sample, Record(QStringLiteral("OH-01"))) << "No keeps the roles";

    bool opened = false;
    bool settingsShown = false;
    // The second trigger is answered Yes. The report is shown while the trigger call is still
    // running, so this timer inspects the report from inside it. The sample has already been
    // cleared by then.
    QTimer::singleShot(0, Window.get(), [&] {
        opened = XDateWindow().isVisible();
        EXPECT_EQ(Project->Sample, nullptr);
        // "Settings" opens the main window's setup dialog.
        QTimer::singleShot(0, Window.get(), [&] {
            settingsShown = Window->Setup->isVisible();
            Window->Setup->reject();
        });
        XDateWindow().B_SettingsClick();
        // Cancelling the report ends it, which lets the trigger call return.
        XDateWindow().B_CancelClick();
    });
    Window->Command(QStringLiteral("M_XDate"))->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(settingsShown);
    // The question is two texts joined by CR LF. It is logged once per trigger, with that
    // trigger's answer.
    const QString question = LoadText(601) + QStringLiteral("\r\n") + LoadText(602);
    EXPECT_EQ(Answers.Log, (QStringList{question + QStringLiteral(" => no"),
                                        question + QStringLiteral(" => yes")}));
}

TEST_F(DatingTest, ABarClickedInTheBarGraphIsFocusedInTheRecordList) {
    TRecord* record = Record(QStringLiteral("CR-02"));
    // A clicked bar focuses its record in the record list and makes the record's owner the active
    // group.
    emit GraphWindow<TF_BarGraph>(Window->BarGraph)->RecordClicked(record);
    EXPECT_EQ(Window->RecordList->Focus().Record, record);
    EXPECT_EQ(Project->ActiveGroup, record->Owner);
}

TEST_F(DatingTest, AssistantsMenuOffersTheCommandsThatApply) {
    QMenu* assistants = Window->findChild<QMenu*>(QStringLiteral("M_Assistants"));
    ASSERT_NE(assistants, nullptr);
    Project->ActiveGroup = Group(QStringLiteral("Oak Hall"));
    // One selected group enables M_A_SyncGroup only. A second selected group enables
    // M_A_SyncGroups. Adding Sites, which owns no records, disables M_A_SyncGroups again.
    Group(QStringLiteral("Oak Hall"))->Selected = true;
    emit assistants->aboutToShow();
    EXPECT_TRUE(Enabled("M_A_SyncGroup"));
    EXPECT_FALSE(Enabled("M_A_SyncGroups")); // one selected group
    Group(QStringLiteral("Church roof"))->Selected = true;
    emit assistants->aboutToShow();
    EXPECT_TRUE(Enabled("M_A_SyncGroups"));
    Group(QStringLiteral("Sites"))->Selected = true; // owns no records itself
    emit assistants->aboutToShow();
    EXPECT_FALSE(Enabled("M_A_SyncGroups"));

    // M_CheckGMV toggles the window: the first trigger shows it, the menu then shows the action as
    // checked, and the second trigger hides it.
    Window->Command(QStringLiteral("M_CheckGMV"))->trigger();
    EXPECT_TRUE(Window->CheckGMV->isVisible());
    emit assistants->aboutToShow();
    EXPECT_TRUE(Window->Command(QStringLiteral("M_CheckGMV"))->isChecked());
    Window->Command(QStringLiteral("M_CheckGMV"))->trigger();
    EXPECT_FALSE(Window->CheckGMV->isVisible());
}

} // namespace

TEST_F(DatingTest, ExitClosesEveryWindowTheSyncWindowIncluded) {
    Window->Command(QStringLiteral("SB_Sync"))->trigger(); // the demo pair
    WaitForScan();
    Window->Command(QStringLiteral("M_CheckGMV"))->trigger();
    ASSERT_TRUE(SyncWindow().isVisible());
    ASSERT_TRUE(Window->CheckGMV->isVisible());
    // The single No answers the question raised on exit.
    Answers.Answers = {TAnswer::No}; // the demo project is not saved
    Window->Command(QStringLiteral("M_Exit"))->trigger();
    // With every window closed the application's last window is gone and the process ends.
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        // On failure the message names the class of any window that is still visible.
        EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
    }
}

TEST_F(DatingTest, ClosingTheProjectClearsEveryStatisticsField) {
    // The demo pair fills every field, the pointer years included.
    for (const QLabel* field : {Window->P_Statx->L_Overlap, Window->P_Statx->L_GlSig}) {
        ASSERT_NE(field->text(), QStringLiteral("---"));
    }
    Answers.Answers = {TAnswer::No};
    // Closing the project is answered No. The window then holds a different project, and every
    // listed field must read "---".
    Window->Command(QStringLiteral("M_CloseProject"))->trigger();
    ASSERT_NE(CurrentProject(), Project);
    const TStatxPanel& panel = *Window->P_Statx;
    for (const QLabel* field :
         {panel.L_Overlap, panel.L_TBP, panel.L_THO, panel.L_Gl, panel.L_GlSig, panel.L_Slot}) {
        EXPECT_EQ(field->text(), QStringLiteral("---"));
    }
}
