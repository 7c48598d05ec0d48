#pragma once

// The group synchronisation assistant: dates every record of a group against one reference of
// that group through the synchronisation window and can check-mark the records that pass
// thresholds.

#include "model/R4_Settings.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TGroup;
class TRecord;

class TF_A_SyncGroup : public QDialog {
    Q_OBJECT
public:
    enum Page { PageWelcome = 0, PageReference = 1, PageRunning = 2, PageFinished = 3 };

    explicit TF_A_SyncGroup(QWidget* parent = nullptr);

    /// Refreshes the main window (after the run and on Cancel).
    std::function<void()> RefreshMain;
    /// Opens the settings dialog on its statistics page; "&Setup" is disabled without it.
    std::function<void()> OpenStatisticsSettings;

    /// Runs the assistant for the active group of the current project, from the page given.
    void Execute(Page first);
    Page CurrentPage() const;

    void B_ContinueClick();
    void B_BackClick();
    void B_CancelClick();
    void B_SetupClick();

protected:
    void reject() override;
    void done(int result) override;

private:
    QWidget* BuildWelcome();
    QWidget* BuildReference();
    QWidget* BuildRunning();
    QWidget* BuildFinished();
    void ApplyTexts();
    void ShowPage(Page page);
    void FillRecords();
    void ReferenceClicked(int row);
    void ShowThresholds();
    void ReadThresholds();
    void RunAssistant();
    void ShowSummary();
    void EnableButtons(bool enabled);
    void Finish();

    QStackedWidget* Pages = nullptr;
    QPushButton* B_Back = nullptr;
    QPushButton* B_Continue = nullptr;
    QPushButton* B_Cancel = nullptr;
    // Page 0
    QLabel* L_Welcome = nullptr;
    QLabel* L_WelcomeText = nullptr;
    // Page 1
    QLabel* L_ReferenceHeader = nullptr;
    QLabel* L_ReferenceText = nullptr;
    QLabel* L_GroupName = nullptr;
    QListWidget* LB_Records = nullptr;
    QLabel* L_Reference = nullptr;
    QCheckBox* CB_SetCheckmarks = nullptr;
    QCheckBox* CB_UseBP = nullptr;
    QCheckBox* CB_UseHO = nullptr;
    QCheckBox* CB_UseGL = nullptr;
    QCheckBox* CB_UseDI = nullptr;
    QDoubleSpinBox* E_TBP = nullptr;
    QDoubleSpinBox* E_THO = nullptr;
    QDoubleSpinBox* E_TGL = nullptr;
    QDoubleSpinBox* E_TDI = nullptr;
    QPushButton* B_Setup = nullptr;
    // Page 2
    QLabel* L_RunningHeader = nullptr;
    QLabel* L_RunningText = nullptr;
    QLabel* L_RunningReference = nullptr;
    QLabel* L_RunningRecord = nullptr;
    QProgressBar* PB_Progress = nullptr;
    // Page 3
    QLabel* L_Finished = nullptr;
    /// What the last run did, on the last page.
    QLabel* L_Summary = nullptr;

    TAssistantThresholds Thresholds;
    std::vector<TRecord*> Records;
    TRecord* Reference = nullptr;
    bool Running = false;
};

/// The single-group command: asks before clearing the roles, prepares the active group and
/// opens the assistant on its welcome page. Refused while a synchronisation scan runs.
void SynchronizeGroup(TF_A_SyncGroup& assistant);
/// The several-groups command: the assistant once for every selected group, each made the
/// active group, starting on the reference page.
void SynchronizeSelectedGroups(TF_A_SyncGroup& assistant);
/// The one assistant window, created at its first use.
TF_A_SyncGroup& SyncGroupAssistant();
