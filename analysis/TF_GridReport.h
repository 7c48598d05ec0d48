#pragma once

// The grid report window: every record of the active group or of the selection against every
// other at their current positions, as a triangular table coloured by the window's thresholds;
// a click on a pair shows its statistics, and "Set" makes it the sample and the reference.

#include "analysis/R4_GridReport.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTableView;
class TRecord;

/// The table's view of a grid report: row i holds record i + 1, column j record j; a cell is
/// formatted when it is drawn.
class TGridModel : public QAbstractTableModel {
public:
    TGridModel(const TGridReport& report, const TGridThresholds& thresholds, QObject* parent);

    /// The report changed: the table reads it anew.
    void Reset();
    /// The thresholds changed: the cells take their colours anew.
    void Recolour();
    /// Whether the model index holds a pair (the lower-left triangle).
    bool IsPair(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TGridReport& Report;
    const TGridThresholds& Thresholds;
};

class TF_GridReport : public QDialog {
    Q_OBJECT
public:
    explicit TF_GridReport(QWidget* parent = nullptr);

    /// Makes the pair's records the project's sample and reference (the main window's role
    /// commands) and refreshes the main window.
    std::function<void(TRecord* sample, TRecord* reference)> SetPair;
    /// Runs the selection assistant and refreshes the main window.
    std::function<void()> SelectRecords;
    /// Opens the settings dialog on its synchronisation page.
    std::function<void()> OpenSynchronisationSettings;

    /// Shows the window modally on the current project, with the stored thresholds.
    void Execute();

    const TGridReport& Report() const { return ReportData; }
    const std::vector<TRecord*>& Records() const { return RecordList; }
    TGridThresholds Thresholds() const { return CurrentThresholds; }
    /// The sheet that files and the spreadsheet program get.
    void FillSheet(TSheet& sheet) const;
    bool Building() const { return IsBuilding; }
    /// The pair of the last click into the triangle: the row's record is the reference.
    TRecord* ClickedReference() const { return PairReference; }
    TRecord* ClickedSample() const { return PairSample; }

    void B_SelectRecordsClick();
    void B_SetClick();
    void B_FontClick();
    void B_SaveClick();
    void B_SetupClick();
    void CopyAsPicture();
    void ExportToSpreadsheet();

    // The controls the tests and the screenshot program drive.
    QRadioButton* RB_ActiveGroup = nullptr;
    QRadioButton* RB_Selected = nullptr;
    QCheckBox* CB_UseOnly = nullptr;
    QCheckBox* CB_BP = nullptr;
    QCheckBox* CB_HO = nullptr;
    QCheckBox* CB_GL = nullptr;
    QCheckBox* CB_DI = nullptr;
    QCheckBox* CB_OL = nullptr;
    QLineEdit* E_BP = nullptr;
    QLineEdit* E_HO = nullptr;
    QLineEdit* E_GL = nullptr;
    QLineEdit* E_DI = nullptr;
    QLineEdit* E_OL = nullptr;
    QTableView* F1Book = nullptr;
    QFrame* P_Pair = nullptr;
    QPushButton* B_Set = nullptr;
    QSlider* TB_Zoom = nullptr;

    /// Closes the window; while the table is computed it stops the comparisons first.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildSource();
    QWidget* BuildThresholds();
    QWidget* BuildBottom();
    void BuildPairPanel();
    void ApplyTexts();
    void ShowStoredThresholds();
    void ReadThresholds();
    void RebuildList();
    void Rebuild();
    void ApplyGridFont(const QFont& font);
    void ApplyZoom();
    void Recolour();
    void SourceChanged(bool activeGroup);
    /// The records of the cell under a point of the table's viewport; empty keycodes outside.
    void ShowCaption(const QPoint& point);
    void GridClicked(const QPoint& point);
    void ShowPairPanel(const QPoint& point);
    void ShowGridMenu(const QPoint& point);

    std::vector<TRecord*> RecordList;
    TGridReport ReportData;
    TGridThresholds CurrentThresholds;
    TGridModel* Model = nullptr;
    QFont GridFont;
    bool IsBuilding = false;
    bool AbortRequested = false;
    bool CloseAfterBuild = false;
    TRecord* PairReference = nullptr;
    TRecord* PairSample = nullptr;

    QGroupBox* GB_Source = nullptr;
    QLabel* L_CheckMark = nullptr;
    QPushButton* B_SelectRecords = nullptr;
    QGroupBox* GB_Thresholds = nullptr;
    QLabel* L_Zoom = nullptr;
    QLabel* L_Progress = nullptr;
    QPushButton* B_Font = nullptr;
    QPushButton* B_Save = nullptr;
    QPushButton* B_Close = nullptr;
    QPushButton* B_Setup = nullptr;
    QPushButton* B_Help = nullptr;
    QLabel* L_PairHeading = nullptr;
    QLabel* L_PairReference = nullptr;
    QLabel* L_PairSample = nullptr;
    QLabel* L_PairValues = nullptr;
};

/// The main window's command: opens the grid report on the current project.
void GridReportCommand(TF_GridReport& window);
/// The one grid report window, created at its first use.
TF_GridReport& GridReportWindow();
