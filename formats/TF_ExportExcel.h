#pragma once

#include "formats/R4_ExcelExport.h"
#include "formats/R4_Sheet.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class TSheetModel;

/// The spreadsheet export: the chosen records laid out in a sheet (one record per column, or
/// one per row for header fields only), shown in a grid and saved as an .xlsx workbook or as
/// tab-separated text, or handed to the desktop's spreadsheet program.
class TF_ExportExcel : public QDialog {
    Q_OBJECT
public:
    explicit TF_ExportExcel(QWidget* parent = nullptr);
    ~TF_ExportExcel() override;

    enum class TFormat { Workbook, TabText };

    /// The options as the controls set them.
    TExcelOptions Options() const;
    /// Builds the sheet anew from the current project and the controls and shows it; a sheet
    /// that cannot take every record says so in a message.
    void BuildSheet();
    const TSheet& Sheet() const { return SheetData; }
    /// Writes the sheet; false with a message shown when it cannot be written.
    bool SaveTo(const QString& fileName, TFormat format);
    /// Writes the sheet to a workbook of its own in the work folder's TMP folder and opens it
    /// with the desktop's program for workbooks; the file name, empty when it failed.
    QString OpenInSpreadsheet();

    /// Runs the selection assistant and refreshes the record list; "Select records" is disabled
    /// without it.
    std::function<void()> SelectRecords;
    QGroupBox* GB_Settings;
    QCheckBox* CB_HeaderOnly;
    QCheckBox* CB_UseDates;
    QCheckBox* CB_Rows;
    QCheckBox* CB_FillZeros;
    QCheckBox* CB_YearNumbers;
    QCheckBox* CB_RoundValues;
    QLabel* L_Zoom;
    QSpinBox* SE_Zoom;
    QGroupBox* GB_Fields;
    QListWidget* LB_Fields;
    QPushButton* B_All;
    QPushButton* B_None;
    QGroupBox* GB_Records;
    QRadioButton* RB_All;
    QRadioButton* RB_Selected;
    QPushButton* B_SelectRecords;
    QTableView* F1Book;
    QPushButton* B_Save;
    QPushButton* B_Excel;
    QPushButton* B_Close;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyTexts();
    void UpdateDependentOptions();
    void SetAllFields(bool ticked);
    void ApplyZoom();
    void B_SaveClick();

    TSheet SheetData;
    TSheetModel* SheetModel;
    bool Building = false;
};
