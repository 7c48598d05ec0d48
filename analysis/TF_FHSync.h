#pragma once

// The synchronisation window: scans the current project's sample against its reference, lists
// the ranked candidate positions and moves the sample to the row the user clicks. Also run
// modally by the group assistant (run and close) and the multi-record report (batch).

#include "analysis/R4_Sync.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolBar;
class QTreeWidget;
class QWidget;
class TDendroObject;

class TF_Sync : public QDialog {
    Q_OBJECT
public:
    explicit TF_Sync(QWidget* parent = nullptr);

    /// Hooks the main window fills in; a toolbar command whose hook is empty is disabled.
    /// The sample was moved to a row: refresh the main window and scroll the graphs to it.
    std::function<void(TRecord& sample)> SampleMoved;
    /// Opens the settings dialog on its statistics page.
    std::function<void()> OpenStatisticsSettings;
    /// The record list's position control (see TSynchronizer::MoveSample).
    std::function<bool(TProject& project, int endYear)> MoveSample;

    /// Shows the window in interactive mode (non-modal, on top); the scan starts by itself.
    void ShowInteractive();
    /// Runs the window modally in run-and-close or batch mode, placed below the opener;
    /// returns true when the user aborted.
    bool RunModal(TSyncMode mode, QWidget* opener);
    /// The rows of the last scan (for the batch caller).
    const std::vector<TCandidateRow>& Rows() const { return Synchronizer.Rows(); }
    bool Running() const { return Synchronizer.Running(); }

    // Notifications from the model and the record list.
    void SampleCleared();
    /// The reference was cleared or another project became current: the window closes.
    void CloseForNewPair();
    void NewSampleChosen();
    void SampleMovedByHand();
    void ObjectDestroyed(const TDendroObject* object);

    /// "Start": a scan run (refused while one runs).
    void SB_StartClick();
    void SB_CopyClick();
    void SB_PrintClick();
    void B_AbortClick();

signals:
    /// Shown and closed in interactive mode: the "Sync" buttons are disabled meanwhile.
    void InteractiveShown();
    void InteractiveClosed();
    /// A scan starts or ends: meanwhile the main window takes no commands, so that nobody
    /// changes the pair or closes the project underneath it.
    void ScanRunning(bool running);

protected:
    void reject() override;
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildToolBar();
    void BuildStatusPanel();
    void BuildList();
    void ApplyTexts();
    void ApplyMode();
    void FillList();
    void ShowSortArrow();
    void FitColumns();
    void ListSelectionChanged();
    void HeaderClicked(int section);
    void UpdateStart();
    bool ConfirmCancel();
    void SavePlace();

    TSynchronizer Synchronizer;
    QToolBar* ToolBar = nullptr;
    QAction* SB_Start = nullptr;
    QAction* SB_Settings = nullptr;
    QAction* SB_Print = nullptr;
    QAction* SB_Copy = nullptr;
    QTreeWidget* LV_Sync = nullptr;
    QWidget* StatusPanel = nullptr;
    QLabel* L_Status = nullptr;
    QProgressBar* PB_Progress = nullptr;
    QPushButton* B_Abort = nullptr;
    QTimer* StartTimer = nullptr;
    qint64 ProgressFirst = 0;
    bool Filling = false;
};

/// The one synchronisation window, created at its first use and reused.
TF_Sync& SyncWindow();

/// The "Sync" command of the record list and the main window: refused with the fixed-group
/// message when the active group is fixed; without both series, while a scan runs or while
/// the window is already open it does nothing. Otherwise the window opens in interactive mode.
/// Returns whether it opened.
bool SynchronizeCommand(TProject& project);
