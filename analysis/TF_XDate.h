#pragma once

// The multi-record report ("Multisync"): a wizard that compares the checked references with
// the checked samples, at their current positions or at their best scan positions, or lists
// records, and shows the report in a grid or a text pane that can be saved.

#include "analysis/R4_XDate.h"
#include "formats/R4_Sheet.h"
#include "model/R4_Settings.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTableView;
class QTreeView;
class TCheckedRecordsModel;
class TItemListPair;
class TRecordListModel;
class TSheetModel;

class TF_XDate : public QDialog {
    Q_OBJECT
public:
    enum Page {
        PageWelcome = 0,
        PageFunction = 1,
        PageRecords = 2,
        PageStatistics = 3,
        PageFormat = 4,
        PageResult = 5
    };

    explicit TF_XDate(QWidget* parent = nullptr);
    ~TF_XDate() override;

    /// Refreshes the main window (when the window closes).
    std::function<void()> RefreshMain;
    /// Opens the settings dialog on its statistics page; "Settings" is disabled without it.
    std::function<void()> OpenStatisticsSettings;
    /// The time the report's header names; the current time when empty.
    std::function<QDateTime()> Clock;

    /// Opens the window modally on the current project: on the welcome page, or on the
    /// function page when the welcome page is switched off.
    void Execute();
    Page CurrentPage() const;
    bool Building() const { return IsBuilding; }
    const TXDateReport& Report() const { return ReportData; }
    const TSheet& Sheet() const { return SheetData; }

    void B_ContinueClick();
    void B_BackClick();
    void B_CancelClick();
    void B_SaveClick();
    void B_ExcelClick();
    void B_SettingsClick();

protected:
    void reject() override;
    void done(int result) override;

private:
    QWidget* BuildWelcome();
    QWidget* BuildFunction();
    QWidget* BuildRecords();
    QWidget* BuildStatistics();
    QWidget* BuildFormat();
    QWidget* BuildResult();
    void ApplyTexts();
    void ApplySlotTexts();
    void ShowSettings();
    void ReadSettings();
    TXDateThresholds Thresholds() const;
    TXDateFunction Function() const;
    void ShowPage(Page page);
    void UpdateButtons();
    void UpdateFunctionHelp();
    void FillTrees();
    void UpdateCounts();
    void BuildReport();
    void ShowReport();
    void ApplyTrackBar();
    bool SaveText();
    bool ConfirmAbort();

    TCrossDatingSettings XDate;
    TXDateReport ReportData;
    TSheet SheetData;
    bool IsBuilding = false;
    bool AbortRequested = false;

    QStackedWidget* Pages = nullptr;
    QPushButton* B_Back = nullptr;
    QPushButton* B_Continue = nullptr;
    QPushButton* B_Cancel = nullptr;
    // Page 0
    QLabel* L_Welcome = nullptr;
    QLabel* L_WelcomeText = nullptr;
    QCheckBox* CB_Welcome = nullptr;
    // Page 1
    QLabel* L_FunctionHeader = nullptr;
    QLabel* L_FunctionText = nullptr;
    QListWidget* LB_Function = nullptr;
    QLabel* L_FunctionHelp = nullptr;
    // Page 2
    QLabel* L_RecordsHeader = nullptr;
    QLabel* L_RecordsText = nullptr;
    QLabel* L_References = nullptr;
    QLabel* L_Samples = nullptr;
    TRecordListModel* ReferenceTree = nullptr;
    TRecordListModel* SampleTree = nullptr;
    TCheckedRecordsModel* ReferenceChecks = nullptr;
    TCheckedRecordsModel* SampleChecks = nullptr;
    QTreeView* VST_References = nullptr;
    QTreeView* VST_Samples = nullptr;
    QLabel* L_ReferenceCount = nullptr;
    QLabel* L_SampleCount = nullptr;
    QWidget* SamplePane = nullptr;
    // Page 3
    QLabel* L_StatisticsHeader = nullptr;
    QLabel* L_StatisticsText = nullptr;
    QGroupBox* GB_Thresholds = nullptr;
    QCheckBox* CB_UseThresholds = nullptr;
    QCheckBox* CB_OL = nullptr;
    QCheckBox* CB_BP = nullptr;
    QCheckBox* CB_HO = nullptr;
    QCheckBox* CB_GL = nullptr;
    QCheckBox* CB_GlSig = nullptr;
    QCheckBox* CB_DI = nullptr;
    QDoubleSpinBox* E_OL = nullptr;
    QDoubleSpinBox* E_BP = nullptr;
    QDoubleSpinBox* E_HO = nullptr;
    QDoubleSpinBox* E_GL = nullptr;
    QDoubleSpinBox* E_GlSig = nullptr;
    QDoubleSpinBox* E_DI = nullptr;
    QLabel* L_Combination = nullptr;
    QComboBox* CB_Logic = nullptr;
    QGroupBox* GB_Best = nullptr;
    QSpinBox* SE_Best = nullptr;
    QLabel* L_Positions = nullptr;
    QPushButton* B_Settings = nullptr;
    // Page 4
    QLabel* L_FormatHeader = nullptr;
    QLabel* L_FormatText = nullptr;
    QCheckBox* CB_WriteHeader = nullptr;
    QCheckBox* CB_RecordList = nullptr;
    TItemListPair* RecordInfoLists = nullptr;
    QGroupBox* GB_SyncResults = nullptr;
    TItemListPair* ReportItemLists = nullptr;
    QCheckBox* CB_Spacer = nullptr;
    QGroupBox* GB_Format = nullptr;
    QRadioButton* RB_Excel = nullptr;
    QRadioButton* RB_Text = nullptr;
    // Page 5
    QLabel* L_ResultHeader = nullptr;
    QStackedWidget* ResultViews = nullptr;
    QTableView* F1Book = nullptr;
    TSheetModel* SheetModel = nullptr;
    QPlainTextEdit* M_Report = nullptr;
    QLabel* L_Progress = nullptr;
    QProgressBar* PB_Progress = nullptr;
    QPushButton* B_Save = nullptr;
    QPushButton* B_Excel = nullptr;
    QLabel* L_TrackBar = nullptr;
    QSlider* TB_Zoom = nullptr;
};

/// The main window's command: asks before the sample and reference are given up (when either
/// is set), clears them and runs the window. Refused while a synchronisation scan runs.
void XDateCommand(TF_XDate& window);
/// The one report window, created at its first use.
TF_XDate& XDateWindow();
