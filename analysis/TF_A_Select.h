#pragma once

// The selection assistant: sets the Selected flags of groups, records and mean values in five
// steps (which groups, which of their records, conditions, and a result tree ticked by hand)
// for the command that opened it.

#include "analysis/R4_Select.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeView;
class TProject;

/// One window for the whole run of the program: its choices, condition ticks and condition
/// texts stay as the user left them from one use to the next.
class TF_A_Select : public QDialog {
    Q_OBJECT
public:
    /// The step shown; Finished once "Close" ended the assistant.
    enum Step {
        StepFinished = 0,
        StepWelcome,
        StepGroups,
        StepRecords,
        StepConditions,
        StepResult
    };
    /// The items of the condition list, in list order.
    enum Condition {
        ConditionKeycode = 0,
        ConditionLength,
        ConditionSpecies,
        ConditionLocation,
        ConditionHeader,
        ConditionCount
    };

    explicit TF_A_Select(QWidget* parent = nullptr);

    /// Runs the assistant modally on the current project from its first step. True when the
    /// user finished it with "Close" on the result tree; false when it was cancelled (the
    /// flags changed by the steps already left stay changed).
    bool Execute();
    Step CurrentStep() const { return StepShown; }

    /// The conditions of the condition step as the controls set them.
    TSelectConditions Conditions() const;

    void B_ContinueClick();
    void B_BackClick();

    QFrame* P_Top;
    QLabel* L_Heading;
    QLabel* L_Text;
    QStackedWidget* Pages;
    // Welcome
    QLabel* L_Welcome;
    QLabel* L_WelcomeText;
    // Groups
    QRadioButton* RB_AllGroups;
    QRadioButton* RB_SelectedGroups;
    QRadioButton* RB_PickRecords;
    QTreeView* TV_Groups;
    // Records
    QRadioButton* RB_AllRecords;
    QRadioButton* RB_ByConditions;
    QRadioButton* RB_MeanValuesOnly;
    // Conditions
    QListWidget* LB_Conditions;
    QStackedWidget* ConditionPages;
    QLineEdit* E_Keycode;
    QCheckBox* CB_Shorter;
    QCheckBox* CB_Longer;
    QSpinBox* SE_Length;
    QLineEdit* E_Species;
    QLineEdit* E_Location;
    QLineEdit* E_Header;
    // Result
    QLabel* L_Result;
    QTreeView* TV_Result;

    QPushButton* B_Back;
    QPushButton* B_Continue;
    QPushButton* B_Cancel;

    TSelectTreeModel* GroupTree() const { return GroupModel; }
    TSelectTreeModel* ResultTree() const { return ResultModel; }

protected:
    void done(int result) override;

private:
    QWidget* BuildWelcome();
    QWidget* BuildGroups();
    QWidget* BuildRecords();
    QWidget* BuildConditions();
    QWidget* BuildResult();
    /// A condition page: its caption, the caption of its field, and the field.
    QWidget* TextConditionPage(QLabel** caption, QLabel** contains, QLineEdit** field);
    void ApplyTexts();
    void ShowStep(Step step);
    void LeaveGroups();
    void LeaveRecords();
    void ShowResultTree();
    /// The condition item follows its text field: ticked while the field holds text.
    void FollowText(Condition condition, const QString& text);
    /// "shorter than" and "longer than" exclude each other; the length item and the number
    /// field follow them.
    void LengthBoxClicked(QCheckBox* box);
    QListWidgetItem* Item(Condition condition) const;

    TSelectTreeModel* GroupModel;
    TSelectTreeModel* ResultModel;
    QLabel* L_Keycode = nullptr;
    QLabel* L_KeycodeContains = nullptr;
    QLabel* L_Length = nullptr;
    QLabel* L_Species = nullptr;
    QLabel* L_SpeciesContains = nullptr;
    QLabel* L_Location = nullptr;
    QLabel* L_LocationContains = nullptr;
    QLabel* L_Header = nullptr;
    QLabel* L_HeaderContains = nullptr;
    TProject* Project = nullptr;
    Step StepShown = StepWelcome;
};

/// The one selection assistant of the program, created at its first use.
TF_A_Select& SelectAssistant();
