#include "analysis/TF_XDate.h"
#include "analysis/R4_SyncFixture.h"
#include "language/R4_Text.h"
#include "model/R4_SettingsStore.h"
#include "platform/R4_Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

/// The report window on a generated project; its modal run is driven from a timer inside it.
class XDateWindowTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        ASSERT_EQ(SaveCrossDatingSettings(TCrossDatingSettings()), 0);
        SetDialogService(&Answers);
        SetCurrentProject(project);
        Window.Clock = [] { return QDateTime(QDate(2026, 12, 14), QTime(10, 30)); };
    }
    void TearDown() override {
        SetDialogService(nullptr);
        Window.Clock = nullptr;
        SyncTest::TearDown();
    }

    template <typename T> T* Child(const char* name) {
        return Window.findChild<T*>(QString::fromLatin1(name));
    }
    /// Ticks the record with this keycode in a tree of the records page.
    void Tick(const char* tree, const QString& keycode) {
        QAbstractItemModel* model = Child<QTreeView>(tree)->model();
        std::function<bool(const QModelIndex&)> find = [&](const QModelIndex& parent) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                if (index.data().toString().startsWith(keycode + QLatin1Char(' '))) {
                    return model->setData(index, Qt::Checked, Qt::CheckStateRole);
                }
                if (find(index)) {
                    return true;
                }
            }
            return false;
        };
        ASSERT_TRUE(find(QModelIndex())) << keycode.toStdString();
    }
    /// Runs the window; steps runs inside its modal loop and must close it.
    void Run(const std::function<void()>& steps) {
        QTimer::singleShot(0, &Window, steps);
        Window.Execute();
    }
    /// Walks from the welcome page to the result page with "Find best matches" of best, the
    /// output in the text pane or the grid.
    void WalkToResult(int best, bool text) {
        Window.B_ContinueClick();
        Child<QListWidget>("LB_Function")->setCurrentRow(1);
        Window.B_ContinueClick();
        EXPECT_EQ(Window.CurrentPage(), TF_XDate::PageRecords);
        EXPECT_FALSE(Child<QPushButton>("B_Continue")->isEnabled());
        Tick("VST_References", QStringLiteral("REF"));
        EXPECT_FALSE(Child<QPushButton>("B_Continue")->isEnabled()) << "no sample yet";
        Tick("VST_Samples", QStringLiteral("S1"));
        Tick("VST_Samples", QStringLiteral("S2"));
        EXPECT_TRUE(Child<QPushButton>("B_Continue")->isEnabled());
        Window.B_ContinueClick();
        Child<QSpinBox>("SE_Best")->setValue(best);
        Window.B_ContinueClick();
        (text ? Child<QRadioButton>("RB_Text") : Child<QRadioButton>("RB_Excel"))->setChecked(true);
        Window.B_ContinueClick();
    }

    TF_XDate& Window = XDateWindow();
    TScriptedDialogs Answers;
};

TEST_F(XDateWindowTest, TheWizardReportsBestMatchesAndKeepsItsChoices) {
    AddCopy(QStringLiteral("S1"), 120, 50, 21);
    AddCopy(QStringLiteral("S2"), 40, 80, 22);
    MakePair(reference);
    QString text;
    QString counts;
    Run([&] {
        EXPECT_EQ(Window.CurrentPage(), TF_XDate::PageWelcome);
        WalkToResult(1, true);
        EXPECT_EQ(Window.CurrentPage(), TF_XDate::PageResult);
        text = Child<QPlainTextEdit>("M_Report")->toPlainText();
        Window.B_CancelClick();
    });
    EXPECT_TRUE(text.startsWith(QString(80, u'*')));
    EXPECT_TRUE(text.contains(QStringLiteral("\nS1\tREF\t1669\t")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nS2\tREF\t1619\t")));
    EXPECT_EQ(Window.Report().TextLines().join(QLatin1Char('\n')), text);
    EXPECT_EQ(project->Sample, nullptr) << "Cancel gives up the roles";
    EXPECT_EQ(project->Reference, nullptr);

    TCrossDatingSettings stored;
    LoadCrossDatingSettings(stored);
    EXPECT_EQ(stored.Algorithm, 1);
    EXPECT_EQ(stored.BestValueCount, 1);
    EXPECT_FALSE(stored.ExcelStyle);
    EXPECT_EQ(stored.SelectedItems.size(), 9u);
}

TEST_F(XDateWindowTest, TheGridHoldsTheReportAndTheWelcomePageCanBeSkipped) {
    AddCopy(QStringLiteral("S1"), 120, 50, 21);
    AddCopy(QStringLiteral("S2"), 40, 80, 22);
    int rows = 0;
    Run([&] {
        Child<QCheckBox>("CB_Welcome")->setChecked(true);
        WalkToResult(2, false);
        rows = Child<QTableView>("F1Book")->model()->rowCount();
        if (const QString dir = qEnvironmentVariable("ROVA_SCREENSHOT_DIR"); !dir.isEmpty()) {
            Window.grab().save(dir + QStringLiteral("/xdate-grid.png"));
        }
        Window.B_CancelClick();
    });
    EXPECT_EQ(rows, Window.Sheet().RowCount());
    // Header block, "References", its list of two lines, "Samples", three lines, " ", the
    // header line, then two rows and an empty line for each of the two samples; the last empty
    // line holds no cell.
    EXPECT_EQ(static_cast<int>(Window.Report().Lines.size()), 6 + 3 + 4 + 2 + 6);
    EXPECT_EQ(rows, 6 + 3 + 4 + 2 + 5);
    EXPECT_EQ(Window.Sheet().Number(16, 3), 1669);

    Run([&] {
        EXPECT_EQ(Window.CurrentPage(), TF_XDate::PageFunction);
        Window.B_CancelClick();
    });
}

TEST_F(XDateWindowTest, CancelWhileTheReportIsBuiltAsksAndKeepsTheRowsSoFar) {
    for (int i = 0; i < 40; ++i) {
        AddCopy(QStringLiteral("S%1").arg(i + 1), i * 5, 60, 200 + i);
    }
    Answers.Answers = {TAnswer::No, TAnswer::Yes};
    bool stayedAfterNo = false;
    QString last;
    Run([&] {
        Window.B_ContinueClick();
        Child<QListWidget>("LB_Function")->setCurrentRow(1);
        Window.B_ContinueClick();
        Tick("VST_References", QStringLiteral("REF"));
        for (int i = 0; i < 40; ++i) {
            Tick("VST_Samples", QStringLiteral("S%1").arg(i + 1));
        }
        Window.B_ContinueClick();
        Window.B_ContinueClick();
        // Runs at the report's first look at the message queue.
        QTimer::singleShot(0, &Window, [&] {
            Window.B_CancelClick();
            stayedAfterNo = Window.isVisible() && Window.Building();
            Window.B_CancelClick();
        });
        Window.B_ContinueClick();
        last = Window.Report().TextLines().last();
        Window.B_CancelClick();
    });
    EXPECT_TRUE(stayedAfterNo);
    EXPECT_TRUE(Window.Report().Aborted);
    EXPECT_LT(Window.Report().Pairs, 40);
    EXPECT_EQ(last, LoadText(35543));
    const QString question = LoadText(9302);
    EXPECT_EQ(Answers.Log, (QStringList{question + QStringLiteral(" => no"),
                                        question + QStringLiteral(" => yes")}));
}

} // namespace
