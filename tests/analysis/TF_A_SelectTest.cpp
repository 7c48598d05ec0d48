#include "analysis/TF_A_Select.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "support/ModalDriver.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

/// The current project: Oaks with xAB1 (100 rings, Site=North / Note=dry) and ab (99), its
/// subgroup Sub with DEEP (100), and Pines with CD (101) and a mean value MEAN.
class SelectWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        Project = NewProject();
        Oaks = Project->Groups.front().get();
        Oaks->Name = QStringLiteral("Oaks");
        Pines = AddGroup(QStringLiteral("Pines"), nullptr);
        Sub = AddGroup(QStringLiteral("Sub"), Oaks);
        Pines->HasMeanValue = true;
        Pines->MeanValue = std::make_unique<TRecord>();
        Pines->MeanValue->IsMeanValue = true;
        Pines->MeanValue->Owner = Pines;
        Pines->MeanValue->Keycode = QStringLiteral("MEAN");
        AddRecord(QStringLiteral("xAB1"), Oaks, 100, QStringLiteral("Quercus"),
                  {QStringLiteral("Site=North"), QStringLiteral("Note=dry")});
        AddRecord(QStringLiteral("ab"), Oaks, 99, QStringLiteral("Quercus robur"), {});
        AddRecord(QStringLiteral("DEEP"), Sub, 100, QStringLiteral("Quercus"), {});
        AddRecord(QStringLiteral("CD"), Pines, 101, QStringLiteral("Pinus"), {});
    }
    void TearDown() override { CloseProject(Project); }
    TGroup* AddGroup(const QString& name, TGroup* parent) {
        auto group = std::make_unique<TGroup>();
        group->Name = name;
        group->Parent = parent;
        return Project->AddGroup(std::move(group));
    }
    void AddRecord(const QString& keycode, TGroup* owner, int rings, const QString& species,
                   const QStringList& header) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = owner;
        record->Species = species;
        record->Location = owner->Name;
        record->Header = header;
        for (int i = 0; i < rings; ++i) {
            record->AppendRing(100, 100);
        }
        Project->AddRecord(std::move(record));
    }
    TRecord* Record(const char* keycode) const {
        for (const auto& record : Project->Records) {
            if (record->Keycode == QLatin1String(keycode)) {
                return record.get();
            }
        }
        return nullptr;
    }
    QStringList SelectedKeycodes() const {
        QStringList keycodes;
        for (const auto& record : Project->Records) {
            if (record->Selected) {
                keycodes.append(record->Keycode);
            }
        }
        if (Pines->MeanValue->Selected) {
            keycodes.append(Pines->MeanValue->Keycode);
        }
        return keycodes;
    }
    /// Runs the assistant; steps act on it while it is shown.
    static bool Run(TF_A_Select& window, std::function<void(TF_A_Select&)> steps) {
        WhenModal<TF_A_Select>(std::move(steps));
        return window.Execute();
    }

    TProject* Project = nullptr;
    TGroup* Oaks = nullptr;
    TGroup* Pines = nullptr;
    TGroup* Sub = nullptr;
};

TEST_F(SelectWindow, ItsConditionsSelectExactlyTheRecordsItsResultTreeTicks) {
    const struct {
        const char* Name;
        std::function<void(TF_A_Select&)> Set;
        QStringList Selected;
    } cases[] = {
        {"keycode contains, letters in any case",
         [](TF_A_Select& w) { w.E_Keycode->setText(QStringLiteral("ab")); },
         {QStringLiteral("xAB1"), QStringLiteral("ab")}},
        {"shorter than keeps the equal length",
         [](TF_A_Select& w) {
             w.CB_Shorter->click();
             w.SE_Length->setValue(100);
         },
         {QStringLiteral("xAB1"), QStringLiteral("ab"), QStringLiteral("DEEP")}},
        {"longer than keeps the equal length",
         [](TF_A_Select& w) {
             w.CB_Longer->click();
             w.SE_Length->setValue(100);
         },
         {QStringLiteral("xAB1"), QStringLiteral("DEEP"), QStringLiteral("CD")}},
        {"conditions are added up",
         [](TF_A_Select& w) {
             w.E_Species->setText(QStringLiteral("QUERCUS"));
             w.CB_Longer->click();
             w.SE_Length->setValue(100);
         },
         {QStringLiteral("xAB1"), QStringLiteral("DEEP")}},
        {"location and additional header",
         [](TF_A_Select& w) {
             w.E_Location->setText(QStringLiteral("oak"));
             w.E_Header->setText(QStringLiteral("DRY"));
         },
         {QStringLiteral("xAB1")}},
        {"a ticked condition without text holds for none",
         [](TF_A_Select& w) {
             w.LB_Conditions->item(TF_A_Select::ConditionSpecies)->setCheckState(Qt::Checked);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Project->ClearSelection();
        TF_A_Select window;
        QStringList ticked;
        const bool finished = Run(window, [&](TF_A_Select& w) {
            w.B_ContinueClick();
            w.B_ContinueClick();
            w.RB_ByConditions->click();
            w.B_ContinueClick();
            ASSERT_EQ(w.CurrentStep(), TF_A_Select::StepConditions);
            c.Set(w);
            w.B_ContinueClick();
            ASSERT_EQ(w.CurrentStep(), TF_A_Select::StepResult);
            ticked = TickedKeycodes(*w.ResultTree());
            w.B_Continue->click();
        });
        EXPECT_TRUE(finished);
        EXPECT_EQ(ticked, c.Selected);
        EXPECT_EQ(SelectedKeycodes(), c.Selected);
    }
}

TEST_F(SelectWindow, MeanValuesOnlySelectsEveryMeanValueAlsoOfAGroupLeftUnticked) {
    Record("ab")->Selected = true;
    TF_A_Select window;
    EXPECT_TRUE(Run(window, [this](TF_A_Select& w) {
        w.B_ContinueClick();
        w.RB_SelectedGroups->click();
        SetTick(*w.GroupTree(), Oaks, true);
        w.B_ContinueClick();
        w.RB_MeanValuesOnly->click();
        w.B_ContinueClick();
        EXPECT_EQ(TickedKeycodes(*w.ResultTree()), QStringList{QStringLiteral("MEAN")});
        w.B_ContinueClick();
    }));
    EXPECT_EQ(SelectedKeycodes(), QStringList{QStringLiteral("MEAN")});
    EXPECT_TRUE(Oaks->Selected);
    EXPECT_FALSE(Pines->Selected);
}

TEST_F(SelectWindow, StepsShowTheirTextsAndBackReturnsFromTheResultToTheRecordChoice) {
    Record("ab")->Selected = true;
    TF_A_Select window;
    const bool finished = Run(window, [this](TF_A_Select& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Select records"));
        EXPECT_TRUE(w.P_Top->isHidden());
        EXPECT_FALSE(w.B_Back->isEnabled());
        EXPECT_EQ(w.L_Welcome->text(), QStringLiteral("Welcome!"));
        w.B_ContinueClick();
        EXPECT_FALSE(w.P_Top->isHidden());
        EXPECT_EQ(w.L_Heading->text(), QStringLiteral("Select groups"));
        EXPECT_TRUE(w.TV_Groups->isHidden());
        w.RB_SelectedGroups->click();
        EXPECT_FALSE(w.TV_Groups->isHidden());
        // The group tree: Oaks with Sub below it, then Pines, none ticked.
        const TSelectTreeModel& groups = *w.GroupTree();
        ASSERT_EQ(groups.rowCount({}), 2);
        EXPECT_EQ(groups.data(groups.index(0, 0, {}), Qt::DisplayRole).toString(),
                  QStringLiteral("Oaks [2]"));
        EXPECT_EQ(groups.rowCount(groups.index(0, 0, {})), 1);
        EXPECT_TRUE(groups.TickedGroups().empty());
        SetTick(*w.GroupTree(), Pines, true);
        w.B_ContinueClick();
        w.RB_ByConditions->click();
        w.B_ContinueClick();
        EXPECT_EQ(w.L_Text->text(), QStringLiteral("Choose conditions for selecting records.\n"
                                                   "The conditions will be added up."));
        EXPECT_EQ(w.ConditionPages->currentIndex(), 0); // no condition page yet
        w.E_Keycode->setText(QStringLiteral("zz"));
        w.B_ContinueClick();
        // Oaks was left unticked: its record keeps its flag; CD fails the condition.
        EXPECT_EQ(TickedKeycodes(*w.ResultTree()), QStringList{QStringLiteral("ab")});
        EXPECT_EQ(w.B_Continue->text(), QStringLiteral("&Close"));
        w.B_BackClick();
        EXPECT_EQ(w.CurrentStep(), TF_A_Select::StepRecords);
        w.RB_AllRecords->click();
        w.B_ContinueClick();
        EXPECT_EQ(TickedKeycodes(*w.ResultTree()), QStringList{QStringLiteral("CD")});
        SetTick(*w.ResultTree(), Record("CD"), false);
        SetTick(*w.ResultTree(), Record("DEEP"), true);
        w.B_Continue->click();
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(window.CurrentStep(), TF_A_Select::StepFinished);
    EXPECT_EQ(SelectedKeycodes(), QStringList{QStringLiteral("DEEP")});
    EXPECT_TRUE(Pines->Selected);
    EXPECT_FALSE(Oaks->Selected);
}

TEST_F(SelectWindow, CancelKeepsWhatTheStepsLeftDidAndTheChoicesStayForTheNextUse) {
    Record("ab")->Selected = true;
    TF_A_Select window;
    EXPECT_FALSE(Run(window, [this](TF_A_Select& w) {
        w.B_ContinueClick();
        w.RB_SelectedGroups->click();
        SetTick(*w.GroupTree(), Pines, true);
        w.RB_AllGroups->click();
        EXPECT_TRUE(w.TV_Groups->isHidden());
        w.B_ContinueClick();
        w.RB_ByConditions->click();
        w.B_ContinueClick();
        w.E_Keycode->setText(QStringLiteral("ab"));
        w.B_Cancel->click();
    }));
    for (const auto& group : Project->Groups) {
        EXPECT_TRUE(group->Selected) << group->Name.toStdString();
    }
    EXPECT_EQ(SelectedKeycodes(), QStringList{QStringLiteral("ab")});

    // Again: from the first step, the choices and texts as left, the group tree unticked;
    // "Pick records" goes straight to the result tree and changes no record's flag.
    Oaks->Selected = false;
    EXPECT_TRUE(Run(window, [](TF_A_Select& w) {
        EXPECT_EQ(w.CurrentStep(), TF_A_Select::StepWelcome);
        EXPECT_TRUE(w.RB_ByConditions->isChecked());
        EXPECT_EQ(w.E_Keycode->text(), QStringLiteral("ab"));
        EXPECT_EQ(w.LB_Conditions->item(TF_A_Select::ConditionKeycode)->checkState(), Qt::Checked);
        EXPECT_TRUE(w.GroupTree()->TickedGroups().empty());
        w.B_ContinueClick();
        w.RB_PickRecords->click();
        w.B_ContinueClick();
        EXPECT_EQ(w.CurrentStep(), TF_A_Select::StepResult);
        w.B_ContinueClick();
    }));
    EXPECT_EQ(SelectedKeycodes(), QStringList{QStringLiteral("ab")});
    EXPECT_TRUE(Oaks->Selected);
}

TEST_F(SelectWindow, TextFieldsAndLengthBoxesTickTheirConditions) {
    TF_A_Select window;
    const auto ticked = [&window](TF_A_Select::Condition condition) {
        return window.LB_Conditions->item(condition)->checkState() == Qt::Checked;
    };
    window.E_Species->setText(QStringLiteral("Q"));
    EXPECT_TRUE(ticked(TF_A_Select::ConditionSpecies));
    window.E_Species->clear();
    EXPECT_FALSE(ticked(TF_A_Select::ConditionSpecies));

    EXPECT_FALSE(window.SE_Length->isEnabled());
    window.CB_Shorter->click();
    EXPECT_TRUE(ticked(TF_A_Select::ConditionLength));
    EXPECT_TRUE(window.SE_Length->isEnabled());
    window.CB_Longer->click();
    EXPECT_FALSE(window.CB_Shorter->isChecked());
    EXPECT_TRUE(ticked(TF_A_Select::ConditionLength));
    window.CB_Longer->click();
    EXPECT_FALSE(ticked(TF_A_Select::ConditionLength));
    EXPECT_FALSE(window.SE_Length->isEnabled());
    // No key-number condition is offered: a record has no such number to compare.
    EXPECT_EQ(window.LB_Conditions->count(), TF_A_Select::ConditionCount);
}

} // namespace
