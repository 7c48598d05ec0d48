// The segmented correlation through the main window: its command opens the window, and a click
// into the chart marks the segment that the whole program then shows.
#include "analysis/R4_Statx.h"
#include "analysis/TF_MissingRing.h"
#include "model/TF_RecordList.h"
#include "shell/MainWindowFixture.h"
#include "shell/TF_Setup.h"
#include "shell/TF_StatxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Each test starts with the first group active, so the records that AddSeries adds are owned by
// the active group, which is what enables the command.
class MissingRingCommandTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        Project = CurrentProject();
        Project->ActiveGroup = Project->Groups.front().get();
    }
    // Builds a synthetic series whose values stay between 45 and 155, so every ring is positive.
    // For example, i = 0 with phase 0 gives 100 + 0 + 15 = 115. The phase lets the sample differ
    // from the reference.
    TRecord* AddSeries(const QString& keycode, int offset, int length, double phase) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = Project->ActiveGroup;
        record->Offset = offset;
        for (int i = 0; i < length; ++i) {
            const double value = 100 + 40 * std::sin(i * 0.9 + phase) + 15 * std::cos(i * 2.3);
            record->AppendRing(value, value);
        }
        return Project->AddRecord(std::move(record));
    }
    // Emitting aboutToShow runs the menu's update of its commands' enabled state without opening
    // the popup.
    void OpenAssistantsMenu() {
        emit Window->findChild<QMenu*>(QStringLiteral("M_Assistants"))->aboutToShow();
    }

    TProject* Project = nullptr;
};

TEST_F(MissingRingCommandTest, TheCommandOpensTheWindowOnceTheActiveGroupOwnsRecords) {
    QAction* command = Window->Command(QStringLiteral("M_MissingRings"));
    ASSERT_NE(command, nullptr);
    OpenAssistantsMenu();
    // With no records in the active group, the command stays disabled.
    EXPECT_FALSE(command->isEnabled());
    TRecord* reference = AddSeries(QStringLiteral("REF"), 1450, 201, 0);
    TRecord* sample = AddSeries(QStringLiteral("S1"), 1500, 100, 0.3);
    Project->Reference = reference;
    Project->Sample = sample;
    OpenAssistantsMenu();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    ASSERT_TRUE(Window->MissingRing->isVisible());
    EXPECT_EQ(Window->MissingRing->SeriesTBP->count(), 80);
    EXPECT_TRUE(Answers.Log.isEmpty());
}

TEST_F(MissingRingCommandTest, AClickedSegmentIsWhatTheStatisticsPanelJudges) {
    TRecord* reference = AddSeries(QStringLiteral("REF"), 1450, 201, 0);
    TRecord* sample = AddSeries(QStringLiteral("S1"), 1490, 100, 0.3);
    Project->Reference = reference;
    Project->Sample = sample;
    Window->Command(QStringLiteral("M_MissingRings"))->trigger();
    TF_MissingRing* window = Window->MissingRing;
    // The sample starts in 1490, so year 1530 is ring index 40. The click marks rings 40 to 60,
    // which makes the 21-ring overlap checked below.
    window->ChartClicked(1530);

    EXPECT_EQ(sample->FirstValidRing, 40);
    EXPECT_EQ(sample->LastValidRing, 60);
    EXPECT_TRUE(Window->RecordList->ValidRingsButtonDown());
    EXPECT_TRUE(Project->Modified);
    TTTestResult t;
    CalcTTest(*sample, *reference, t);
    EXPECT_EQ(t.Overlap, 21);
    // The statistics labels end with a space, so the expected text appends one.
    EXPECT_EQ(Window->P_Statx->L_TBP->text(), FormatStat(t.TBP) + QLatin1Char(' '));
    EXPECT_EQ(Window->P_Statx->L_Overlap->text(), QStringLiteral("21 "));
}

TEST_F(MissingRingCommandTest, SetupOpensTheStatisticsPageAndTheSlotCurveFollowsIt) {
    Project->Reference = AddSeries(QStringLiteral("REF"), 1450, 201, 0);
    Project->Sample = AddSeries(QStringLiteral("S1"), 1500, 100, 0.3);
    Window->Command(QStringLiteral("M_MissingRings"))->trigger();
    int page = -1;
    // The zero-delay timer fires inside the modal setup dialog's event loop that the click below
    // starts. It reads the page the dialog opened on, picks slot test 3, then presses OK.
    QTimer::singleShot(0, Window.get(), [&] {
        page = Window->Setup->PC_Main->currentIndex();
        Window->Setup->findChild<QComboBox*>(QStringLiteral("CB_SlotTest"))->setCurrentIndex(3);
        Window->Setup->B_OkClick();
    });
    Window->MissingRing->B_Setup->click();
    EXPECT_EQ(page, TF_Setup::TS_Sync);
    EXPECT_EQ(Window->MissingRing->CB_Slot->text(), QStringLiteral("TCC"));
}

} // namespace
