// The grid report through the main window: the Assistants menu opens it, and its "Set" makes
// the clicked pair the sample and the reference that the statistics bar judges.
#include "analysis/TF_GridReport.h"
#include "shell/MainWindowFixture.h"
#include "shell/TF_StatxPanel.h"
#include "support/ModalDriver.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The active group is the project's first group, and every record made by AddRecord is owned by
// it.
class GridReportCommandTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        Project = CurrentProject();
        Group = Project->Groups.front().get();
        Project->ActiveGroup = Group;
    }
    // Each width is passed to AppendRing twice. The project takes ownership of the record and
    // returns the pointer it stores.
    TRecord* AddRecord(const QString& keycode, int offset, std::vector<double> values) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = Group;
        record->Offset = offset;
        for (double value : values) {
            record->AppendRing(value, value);
        }
        return Project->AddRecord(std::move(record));
    }
    // Emits aboutToShow so that the Assistants menu recomputes the command's state before it is
    // read.
    bool GridReportEnabled() {
        emit Window->findChild<QMenu*>(QStringLiteral("M_Assistants"))->aboutToShow();
        return Window->Command(QStringLiteral("M_GridReport"))->isEnabled();
    }

    TProject* Project = nullptr;
    TGroup* Group = nullptr;
};

TEST_F(GridReportCommandTest, SetMakesTheClickedPairSampleAndReference) {
    EXPECT_FALSE(GridReportEnabled()) << "the active group owns no records";
    // Twelve widths. The second record changes rings 3 and 8, so the two records agree closely but
    // not exactly. Both start at 1900, so all 12 rings overlap.
    const std::vector<double> widths{120, 80, 150, 95, 60, 130, 110, 70, 140, 100, 90, 160};
    TRecord* first = AddRecord(QStringLiteral("ONE"), 1900, widths);
    std::vector<double> noisy = widths;
    noisy[3] = 130;
    noisy[8] = 90;
    TRecord* second = AddRecord(QStringLiteral("TWO"), 1900, noisy);
    // With both records of the active group checked, the command is expected to be enabled.
    first->Checked = second->Checked = true;
    ASSERT_TRUE(GridReportEnabled());

    QString cellText;
    // WhenModal runs this once the report dialog is shown, during the trigger below. The report
    // must have finished building before cell (0,0) is clicked and Set is pressed.
    WhenModal<TF_GridReport>([&cellText](TF_GridReport& grid) {
        ASSERT_FALSE(grid.Building());
        const QModelIndex pair = grid.F1Book->model()->index(0, 0);
        cellText = pair.data().toString();
        QTest::mouseClick(grid.F1Book->viewport(), Qt::LeftButton, {},
                          grid.F1Book->visualRect(pair).center());
        grid.B_Set->click();
    });
    Window->Command(QStringLiteral("M_GridReport"))->trigger();

    // Set makes the row's record the reference and the column's record the sample, and clears
    // Checked on both.
    EXPECT_EQ(Project->Reference, second) << "the row's record";
    EXPECT_EQ(Project->Sample, first) << "the column's record";
    EXPECT_FALSE(first->Checked || second->Checked) << "roles are never mean-value members";
    // The statistics bar shows what the cell showed.
    ASSERT_FALSE(cellText.isEmpty());
    // The cell text must begin with the TBP and THO values that the statistics labels now show,
    // each after its own prefix.
    EXPECT_TRUE(
        cellText.startsWith(QStringLiteral("TBP: ") + Window->P_Statx->L_TBP->text().trimmed() +
                            QStringLiteral("\nTHO: ") + Window->P_Statx->L_THO->text().trimmed()))
        << cellText.toStdString();
}

} // namespace
