#pragma once

// The series calculations assistant: new records from the earlywood and latewood parts of
// measured records, or from an earlywood and a latewood record, added to a target group.

#include "analysis/R4_Convolve.h"

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class TGroup;
class TProject;
class TRecord;

class TF_Convolve : public QDialog {
    Q_OBJECT
public:
    enum Page { PageWelcome = 0, PageSelect = 1, PageFinished = 2 };

    explicit TF_Convolve(QWidget* parent = nullptr);

    /// The record list's command that creates a group ("&New" is disabled without it).
    std::function<void()> NewGroup;

    /// Runs the assistant modally on the current project.
    void Execute();
    Page CurrentPage() const;
    TConvolveRule Rule() const;
    TConvolveFactors Factors() const;
    /// The entries of list A or B, in list order, with their check marks.
    std::vector<TConvolveEntry> Entries(const QListWidget* list) const;

    void B_ContinueClick();
    void B_BackClick();
    void B_NewClick();

    QLabel* L_Welcome;
    QLabel* L_WelcomeText;
    QLabel* L_SelectHeading;
    QLabel* L_SelectText;
    QGroupBox* GB_ListA;
    QComboBox* CB_GroupA;
    QListWidget* LB_RecordsA;
    QPushButton* B_ToggleA;
    QGroupBox* GB_ListB;
    QComboBox* CB_GroupB;
    QListWidget* LB_RecordsB;
    QPushButton* B_ToggleB;
    QGroupBox* GB_Settings;
    QListWidget* LB_Rules;
    QGroupBox* GB_Factors;
    QLabel* L_EarlyWeight;
    QSpinBox* SE_EarlyWeight;
    QLabel* L_LateWeight;
    QSpinBox* SE_LateWeight;
    QLabel* L_Factor;
    QDoubleSpinBox* SE_Factor;
    QLabel* L_Target;
    QComboBox* CB_Target;
    QPushButton* B_New;
    QLabel* L_Finished;
    QStackedWidget* Pages;
    QPushButton* B_Back;
    QPushButton* B_Continue;
    QPushButton* B_Cancel;

private:
    QWidget* BuildWelcome();
    QWidget* BuildSelect();
    QWidget* BuildFinished();
    QGroupBox* BuildList(QComboBox** groups, QListWidget** records, QPushButton** toggle);
    void ApplyTexts();
    void ShowPage(Page page);
    void FillGroups(QComboBox* box) const;
    void FillRecords(QComboBox* groups, QListWidget* records);
    void ToggleChecks(QListWidget* records);
    void RuleChanged();
    void UpdateContinue();
    TGroup* GroupOf(const QComboBox* box) const;
    /// Makes the new records; false when the user stopped at a record that failed.
    bool CreateRecords();

    TProject* Project = nullptr;
};
