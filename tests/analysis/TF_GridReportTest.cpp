#include "analysis/TF_GridReport.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <random>

namespace {

/// The grid report on a project of three overlapping records and one far from them; the
/// window's modal run is driven from a timer inside it.
class GridWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        Project = NewProject();
        Group = Project->Groups.front().get();
        Project->ActiveGroup = Group;
        SetCurrentProject(Project);
        Records = {Add(QStringLiteral("A"), 1000, 1), Add(QStringLiteral("B"), 1010, 2),
                   Add(QStringLiteral("C"), 1020, 3), Add(QStringLiteral("FAR"), 1500, 4)};
        // The window keeps its choices from one use to the next.
        Window.RB_ActiveGroup->setChecked(true);
        Window.CB_UseOnly->setChecked(false);
        Window.CB_OL->setChecked(false);
        Window.SetPair = [this](TRecord* sample, TRecord* reference) {
            SetPairs.push_back({sample, reference});
        };
    }
    void TearDown() override {
        Window.SetPair = nullptr;
        CloseProject(Project);
        Settings() = FactorySettings();
    }

    TRecord* Add(const QString& keycode, int offset, unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> width(30, 250);
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = Group;
        record->Offset = offset;
        for (int i = 0; i < 80; ++i) {
            const double value = std::nearbyint(width(random));
            record->AppendRing(value, value);
        }
        return Project->AddRecord(std::move(record));
    }

    /// Runs the window; steps run inside its modal loop once the table is computed.
    void Run(const std::function<void()>& steps) {
        QTimer::singleShot(0, &Window, [this, steps] {
            ASSERT_FALSE(Window.Building());
            steps();
            Window.reject();
        });
        Window.Execute();
    }
    QPoint CellCentre(int row, int column) const {
        return Window.F1Book->visualRect(Window.F1Book->model()->index(row, column)).center();
    }
    void ClickCell(int row, int column) {
        QTest::mouseClick(Window.F1Book->viewport(), Qt::LeftButton, {}, CellCentre(row, column));
    }

    TProject* Project = nullptr;
    TGroup* Group = nullptr;
    std::vector<TRecord*> Records;
    std::vector<std::pair<TRecord*, TRecord*>> SetPairs;
    TF_GridReport& Window = GridReportWindow();
};

TEST_F(GridWindowTest, TheTableShowsEachPairOnceAndColoursByTheTicks) {
    Run([this] {
        const QAbstractItemModel* model = Window.F1Book->model();
        ASSERT_EQ(model->rowCount(), 3) << "the first record is never a row";
        ASSERT_EQ(model->columnCount(), 4);
        EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), QStringLiteral("B"));
        EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("FAR"));
        const TGridReport& report = Window.Report();
        EXPECT_EQ(model->index(1, 0).data().toString(),
                  GridCellText(report.Cell(2, 0), report.SlotTest()));
        EXPECT_TRUE(model->index(1, 0).data().toString().startsWith(QStringLiteral("TBP: ")));
        EXPECT_FALSE(model->index(0, 1).data().isValid()) << "the upper-right part is empty";
        EXPECT_TRUE(model->index(2, 0).data().toString().isEmpty()) << "FAR overlaps nothing";

        const QColor yellow = QColor::fromRgba(GridMarkColor);
        EXPECT_NE(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), yellow);
        Window.E_OL->setText(QStringLiteral("71.0"));
        Window.CB_OL->click(); // A and C share 60 years, A and B 70, B and C 70
        EXPECT_EQ(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), Qt::white);
        Window.E_OL->setText(QStringLiteral("70.0"));
        QTest::keyClick(Window.E_OL, Qt::Key_Return);
        EXPECT_EQ(Window.E_OL->selectedText(), QStringLiteral("70.0"));
        EXPECT_EQ(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), yellow);
        EXPECT_EQ(model->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), yellow);
        EXPECT_EQ(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), Qt::white);
        EXPECT_EQ(model->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), Qt::white);
        EXPECT_EQ(&Window.Report(), &report);

        QApplication::clipboard()->clear();
        Window.CopyAsPicture();
        EXPECT_EQ(QApplication::clipboard()->pixmap().size(), Window.F1Book->size());
    });
}

TEST_F(GridWindowTest, AClickedPairShowsItsStatisticsAndSetHandsItOn) {
    Run([this] {
        ClickCell(1, 1); // C against B
        EXPECT_TRUE(Window.P_Pair->isVisible());
        EXPECT_EQ(Window.ClickedReference(), Records[2]);
        EXPECT_EQ(Window.ClickedSample(), Records[1]);
        const TGridCell& cell = Window.Report().Cell(2, 1);
        const QString panel =
            Window.P_Pair->findChild<QLabel*>(QStringLiteral("L_PairValues"))->text();
        EXPECT_TRUE(panel.contains(FormatStat(cell.TBP))) << panel.toStdString();
        EXPECT_TRUE(panel.contains(QStringLiteral(">70<"))) << "the overlap";
        Window.B_Set->click();
        ASSERT_EQ(SetPairs.size(), 1u);
        EXPECT_EQ(SetPairs[0], std::make_pair(Records[1], Records[2]));

        // Over a cell the caption names its row and column.
        QTest::mouseMove(Window.F1Book->viewport(), CellCentre(2, 0));
        EXPECT_EQ(Window.windowTitle(), LoadText(9100) + QStringLiteral(" [FAR/A]"));
        EXPECT_FALSE(Window.P_Pair->isVisible()) << "moving without the button hides the panel";

        ClickCell(0, 2); // the empty upper-right part
        EXPECT_FALSE(Window.P_Pair->isVisible());
        EXPECT_EQ(Window.ClickedReference(), nullptr);
        Window.B_SetClick();
        EXPECT_EQ(SetPairs.size(), 1u) << "Set without a pair does nothing";
    });
}

TEST_F(GridWindowTest, TheSourceChoosesTheRecordsAndTheStoredThresholdsAreShown) {
    TExtRegistry registry;
    registry.WriteBool(QStringLiteral("A_GridReportUseGL"), true);
    registry.WriteFloat(QStringLiteral("A_GridReportTGL"), 55);
    Records[1]->Checked = true;
    Records[3]->Checked = true;
    Records[0]->Selected = true;
    Run([this] {
        EXPECT_TRUE(Window.CB_GL->isChecked());
        EXPECT_EQ(Window.E_GL->text(), QLocale().toString(55.0, 'f', 1));
        EXPECT_EQ(Window.Records().size(), 4u);
        Window.CB_UseOnly->click();
        EXPECT_EQ(Window.Records(), (std::vector<TRecord*>{Records[1], Records[3]}));
        EXPECT_EQ(Window.Report().Count(), 2);
        Window.RB_Selected->click();
        EXPECT_EQ(Window.Records(), std::vector<TRecord*>{Records[0]});
        EXPECT_EQ(Window.F1Book->model()->rowCount(), 0) << "one record gives an empty grid";
    });
    registry.DeleteValue(QStringLiteral("A_GridReportUseGL"));
    registry.DeleteValue(QStringLiteral("A_GridReportTGL"));
}

} // namespace
