#include "analysis/TF_Convolve.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"
#include "support/ModalDriver.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

/// The current project: group "Rings" with A1 (150, 30; ratios 2, 0.5), EW (100, 0),
/// LW (50, 40) and NORATIO (150, 150; ratios 2, 0), and an empty group "Target".
class ConvolveWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        SetDialogService(&Answers);
        Project = NewProject();
        Rings = Project->Groups.front().get();
        Rings->Name = QStringLiteral("Rings");
        auto target = std::make_unique<TGroup>();
        target->Name = QStringLiteral("Target");
        Target = Project->AddGroup(std::move(target));
        AddRecord("A1", {150, 30}, {2, 0.5});
        AddRecord("EW", {100, 0}, {});
        AddRecord("LW", {50, 40}, {});
        AddRecord("NORATIO", {150, 150}, {2, 0});
    }
    void TearDown() override {
        CloseProject(Project);
        SetDialogService(nullptr);
    }
    void AddRecord(const char* keycode, const std::vector<double>& values,
                   const std::vector<double>& ratios) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = QString::fromLatin1(keycode);
        record->Owner = Rings;
        record->Offset = 1700;
        for (size_t i = 0; i < values.size(); ++i) {
            record->AppendRing(values[i], values[i], QString(), 1, 1,
                               i < ratios.size() ? ratios[i] : 0);
        }
        Project->AddRecord(std::move(record));
    }
    static void Check(QListWidget* list, std::initializer_list<int> rows) {
        for (int row : rows) {
            list->item(row)->setCheckState(Qt::Checked);
        }
    }
    static bool Checked(const QListWidget* list, int row) {
        return list->item(row)->checkState() == Qt::Checked;
    }
    /// Runs the assistant; steps act on it while it is shown.
    void Run(TF_Convolve& window, std::function<void(TF_Convolve&)> steps) {
        WhenModal<TF_Convolve>(std::move(steps));
        window.Execute();
    }

    TScriptedDialogs Answers;
    TProject* Project = nullptr;
    TGroup* Rings = nullptr;
    TGroup* Target = nullptr;
};

TEST_F(ConvolveWindow, EachRuleAddsItsWorkedRecordToTheTargetGroup) {
    const struct {
        TConvolveRule Rule;
        std::initializer_list<int> RowsA;
        std::initializer_list<int> RowsB;
        const char* Keycode;
        std::vector<double> Values;
        std::vector<double> Ratios;
    } cases[] = {
        {TConvolveRule::Earlywood, {0}, {}, "EW A1", {100, 10}, {0, 0}},
        {TConvolveRule::Latewood, {0}, {}, "LW A1", {50, 20}, {0, 0}},
        // LW is checked in list B, but list A's EW at place 1 goes with list B's entry at
        // place 1, EW again.
        {TConvolveRule::Combine, {1}, {2}, "EW + EW", {200, 0}, {1, 1}},
        // F × latewood / earlywood, a width 0 counting as 1.
        {TConvolveRule::FactorSeries, {2}, {1}, "EL Factor [LW / LW]", {100, 100}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keycode);
        TF_Convolve window;
        Run(window, [&c](TF_Convolve& w) {
            w.B_ContinueClick();
            w.LB_Rules->setCurrentRow(static_cast<int>(c.Rule));
            Check(w.LB_RecordsA, c.RowsA);
            Check(w.LB_RecordsB, c.RowsB);
            w.CB_Target->setCurrentText(QStringLiteral("Target"));
            w.B_Continue->click();
            EXPECT_EQ(w.CurrentPage(), TF_Convolve::PageFinished);
            EXPECT_TRUE(w.B_Continue->isHidden());
            EXPECT_TRUE(w.B_Back->isHidden());
            EXPECT_EQ(w.B_Cancel->text(), QStringLiteral("&Finish"));
        });
        const TRecord& made = *Project->Records.back();
        EXPECT_EQ(made.Keycode, QString::fromLatin1(c.Keycode));
        EXPECT_EQ(made.Owner, Target);
        EXPECT_EQ(made.Offset, 1700);
        EXPECT_EQ(std::vector<double>(made.Values.begin(), made.Values.end()), c.Values);
        EXPECT_EQ(std::vector<double>(made.Ratios.begin(), made.Ratios.end()), c.Ratios);
    }
    EXPECT_EQ(Project->Records.size(), 8u);
}

TEST_F(ConvolveWindow, ContinueWaitsForAsManyCheckedRecordsInListBAsInListA) {
    TF_Convolve window;
    Run(window, [](TF_Convolve& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Series calculations"));
        EXPECT_FALSE(w.B_Back->isEnabled());
        w.B_ContinueClick();
        // The lists show the first group's records with their lengths; rule 0 first.
        ASSERT_EQ(w.LB_RecordsA->count(), 4);
        EXPECT_EQ(w.LB_RecordsA->item(3)->text(), QStringLiteral("NORATIO [2]"));
        EXPECT_EQ(w.Rule(), TConvolveRule::FactorSeries);
        EXPECT_FALSE(w.GB_Factors->isHidden());
        EXPECT_FALSE(w.B_Continue->isEnabled());
        Check(w.LB_RecordsA, {0});
        EXPECT_FALSE(w.B_Continue->isEnabled());
        Check(w.LB_RecordsB, {3});
        EXPECT_TRUE(w.B_Continue->isEnabled());
        Check(w.LB_RecordsA, {1});
        EXPECT_FALSE(w.B_Continue->isEnabled());
        // Earlywood and latewood take list A alone.
        w.LB_Rules->setCurrentRow(static_cast<int>(TConvolveRule::Earlywood));
        EXPECT_TRUE(w.B_Continue->isEnabled());
        EXPECT_FALSE(w.GB_ListB->isEnabled());
        EXPECT_TRUE(w.GB_Factors->isHidden());
        w.B_ToggleA->click();
        EXPECT_FALSE(Checked(w.LB_RecordsA, 0));
        EXPECT_TRUE(Checked(w.LB_RecordsA, 2));
        EXPECT_TRUE(Checked(w.LB_RecordsA, 3));
        // An empty group leaves nothing to check.
        w.CB_GroupA->setCurrentText(QStringLiteral("Target"));
        EXPECT_EQ(w.LB_RecordsA->count(), 0);
        EXPECT_FALSE(w.B_Continue->isEnabled());
        w.B_BackClick();
        EXPECT_EQ(w.CurrentPage(), TF_Convolve::PageWelcome);
    });
}

TEST_F(ConvolveWindow, ARingWithoutRatioAsksAndNoStaysOnTheSelectionPage) {
    TF_Convolve window;
    Answers.Answers = {TAnswer::No, TAnswer::Yes};
    Run(window, [this](TF_Convolve& w) {
        w.B_ContinueClick();
        w.LB_Rules->setCurrentRow(static_cast<int>(TConvolveRule::Earlywood));
        Check(w.LB_RecordsA, {3, 0});
        w.B_Continue->click();
        EXPECT_EQ(w.CurrentPage(), TF_Convolve::PageSelect);
        EXPECT_EQ(Project->Records.size(), 5u); // EW A1, made before NORATIO failed
        w.B_Continue->click();
        EXPECT_EQ(w.CurrentPage(), TF_Convolve::PageFinished);
    });
    const QString question = QStringLiteral("Error using record NORATIO!\r\nThere is no EL "
                                            "information available!\r\nContinue with other "
                                            "records? => ");
    EXPECT_EQ(Answers.Log,
              (QStringList{question + QStringLiteral("no"), question + QStringLiteral("yes")}));
    ASSERT_EQ(Project->Records.size(), 6u);
    EXPECT_EQ(Project->Records.back()->Keycode, QStringLiteral("EW A1"));
    EXPECT_EQ(Project->Records.back()->Owner, Rings); // the first group by default
}

TEST_F(ConvolveWindow, NewMakesAGroupAndTakesItAsTheTarget) {
    TF_Convolve window;
    Run(window, [](TF_Convolve& w) {
        w.B_ContinueClick();
        EXPECT_FALSE(w.B_New->isEnabled());
    });
    window.NewGroup = [this] {
        auto group = std::make_unique<TGroup>();
        group->Name = QStringLiteral("Fresh");
        Project->AddGroup(std::move(group));
    };
    Run(window, [](TF_Convolve& w) {
        w.B_ContinueClick();
        EXPECT_EQ(w.CB_Target->currentText(), QStringLiteral("Rings"));
        w.B_New->click();
        EXPECT_EQ(w.CB_Target->count(), 3);
        EXPECT_EQ(w.CB_Target->currentText(), QStringLiteral("Fresh"));
    });
}

} // namespace
