#include "analysis/R4_SyncFixture.h"
#include "analysis/TF_A_SyncGroup.h"
#include "analysis/TF_FHSync.h"
#include "language/R4_Text.h"
#include "model/R4_Settings.h"
#include "model/R4_SettingsStore.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

/// The synchronisation window on a generated project. With ROVA_SCREENSHOT_DIR set, the
/// window is also saved there as a picture.
class SyncWindowTest : public SyncTest {
protected:
    void TearDown() override {
        SyncWindow().hide();
        SyncTest::TearDown();
    }

    /// Processes messages until the window's scan has run (the start timer and the scan).
    static void WaitForScan(const TF_Sync& window) {
        QElapsedTimer timer;
        timer.start();
        while ((window.Rows().empty() || window.Running()) && timer.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    static QTreeWidget* List(TF_Sync& window) {
        return window.findChild<QTreeWidget*>(QStringLiteral("LV_Sync"));
    }
};

TEST_F(SyncWindowTest, InteractiveScanListsRowsAndClickingOneMovesTheSample) {
    TRecord* sample = AddCopy(QStringLiteral("S1"), 120, 50, 21);
    MakePair(sample);
    SetCurrentProject(project);
    TF_Sync& window = SyncWindow();
    int moves = 0;
    window.SampleMoved = [&](TRecord&) { ++moves; };
    window.ShowInteractive();
    WaitForScan(window);
    QTreeWidget* list = List(window);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItemCount(), static_cast<int>(window.Rows().size()));
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("1669"));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_EQ(sample->Offset, 1620);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("%1 [REF - S1]").arg(LoadText(9300)));

    if (const QString dir = qEnvironmentVariable("ROVA_SCREENSHOT_DIR"); !dir.isEmpty()) {
        window.resize(560, 260);
        QApplication::processEvents();
        window.grab().save(dir + QStringLiteral("/sync-window.png"));
    }

    list->setCurrentItem(list->topLevelItem(2));
    EXPECT_EQ(QString::number(DisplayYear(sample->EndYear())), list->topLevelItem(2)->text(0));
    EXPECT_EQ(moves, 2);

    // Clicking the end-year header sorts by it (largest first) and applies the first row.
    emit list->header()->sectionClicked(0);
    EXPECT_EQ(SyncSortKey(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QString::number(window.Rows().front().EndYear));
    EXPECT_EQ(sample->EndYear(), window.Rows().front().EndYear);
    EXPECT_GT(window.Rows().front().EndYear, window.Rows().back().EndYear);
    window.SampleMoved = nullptr;
}

TEST_F(SyncWindowTest, RunAndCloseAppliesTheBestRowAndBatchMovesNothing) {
    TRecord* sample = AddCopy(QStringLiteral("S2"), 40, 60, 22);
    MakePair(sample);
    SetCurrentProject(project);
    TF_Sync& window = SyncWindow();
    EXPECT_FALSE(window.RunModal(TSyncMode::Batch, nullptr));
    EXPECT_FALSE(window.isVisible());
    ASSERT_FALSE(window.Rows().empty());
    EXPECT_EQ(window.Rows().front().EndYear, ReferenceStart + 99);
    EXPECT_EQ(sample->Offset, 0);

    EXPECT_FALSE(window.RunModal(TSyncMode::RunAndClose, nullptr));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(sample->EndYear(), ReferenceStart + 99);
}

} // namespace

namespace {

TEST_F(SyncWindowTest, GroupAssistantRunsThroughItsPages) {
    TRecord* a = AddCopy(QStringLiteral("A"), 10, 60, 23);
    TRecord* b = AddCopy(QStringLiteral("B"), 200, 80, 24);
    a->Checked = true;
    SetCurrentProject(project);
    project->ActiveGroup = group;
    TF_A_SyncGroup& assistant = SyncGroupAssistant();
    std::vector<TF_A_SyncGroup::Page> seen;
    QList<QString> referenceEntries;
    // Drives the modal assistant: welcome, reference page, the run, the finished page.
    std::function<void()> step = [&]() {
        seen.push_back(assistant.CurrentPage());
        if (assistant.CurrentPage() == TF_A_SyncGroup::PageReference) {
            const auto* list = assistant.findChild<QListWidget*>();
            for (int i = 0; list && i < list->count(); ++i) {
                referenceEntries << list->item(i)->text();
            }
            if (const QString dir = qEnvironmentVariable("ROVA_SCREENSHOT_DIR"); !dir.isEmpty()) {
                assistant.grab().save(dir + QStringLiteral("/sync-group-assistant.png"));
            }
        }
        if (assistant.CurrentPage() == TF_A_SyncGroup::PageFinished) {
            assistant.B_CancelClick();
            return;
        }
        assistant.B_ContinueClick();
        QTimer::singleShot(0, step);
    };
    QTimer::singleShot(0, step);
    SynchronizeGroup(assistant);

    EXPECT_EQ(seen, (std::vector<TF_A_SyncGroup::Page>{TF_A_SyncGroup::PageWelcome,
                                                       TF_A_SyncGroup::PageReference,
                                                       TF_A_SyncGroup::PageFinished}));
    EXPECT_EQ(referenceEntries,
              (QList<QString>{QStringLiteral("REF [300]"), QStringLiteral("A [60]"),
                              QStringLiteral("B [80]")}));
    EXPECT_EQ(a->EndYear(), ReferenceStart + 69);
    EXPECT_EQ(b->EndYear(), ReferenceStart + 279);
    EXPECT_FALSE(a->Checked); // unchecked when the assistant opened
    EXPECT_EQ(project->Sample, nullptr);
    EXPECT_FALSE(assistant.isVisible());
}

TEST_F(SyncWindowTest, EscapeCancelsTheGroupAssistantAndItKeepsItsThresholds) {
    AddCopy(QStringLiteral("A"), 10, 60, 23);
    SetCurrentProject(project);
    project->ActiveGroup = group;
    TF_A_SyncGroup& assistant = SyncGroupAssistant();
    QTimer::singleShot(0, [&assistant] {
        const QList<QDoubleSpinBox*> thresholds = assistant.findChildren<QDoubleSpinBox*>();
        ASSERT_FALSE(thresholds.isEmpty());
        thresholds.front()->setValue(7.5); // TBP
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&assistant, &escape);
    });
    SynchronizeGroup(assistant);
    EXPECT_FALSE(assistant.isVisible());
    EXPECT_DOUBLE_EQ(LoadSyncGroupThresholds(Settings()).TBP, 7.5);
}

} // namespace
