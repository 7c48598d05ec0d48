#pragma once

// What every window that shows a sheet shares: the grid's model, its zoom, saving the sheet as
// a workbook or as tab-separated text, and handing it to the desktop's spreadsheet program.

#include <QAbstractTableModel>
#include <QString>

class QTableView;
class QWidget;
class TSheet;

/// A grid's view of a sheet, read directly from it: a cell is formatted when it is drawn.
class TSheetModel : public QAbstractTableModel {
public:
    TSheetModel(const TSheet& sheet, QObject* parent);

    /// The sheet changed: the grid reads it anew.
    void Reset();
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TSheet& Sheet;
};

/// Column letters as spreadsheets name them: A..Z, AA..
QString SheetColumnName(int column);

/// Shows the grid's cells at zoom percent of the program's font size.
void ApplySheetZoom(QTableView& grid, int zoom);

enum class TSheetFormat { Workbook, TabText };

/// Writes the sheet; false with a message shown when it cannot be written (a sheet beyond a
/// workbook's size is told with the workbook's limits).
bool SaveSheet(const QString& fileName, const TSheet& sheet, TSheetFormat format, int zoom);

/// Asks for a file name (workbook or tab-separated text, by the filter chosen; the extension
/// added when none is typed) and saves the sheet there. False when nothing was saved.
bool SaveSheetAs(QWidget* parent, const TSheet& sheet, int zoom);

/// Writes the sheet to a workbook of its own in the work folder's TMP folder (a name that
/// begins with "R4X") and opens it with the desktop's program for workbooks; the file name,
/// empty with a message shown when it could not be written.
QString OpenSheetInSpreadsheet(const TSheet& sheet, int zoom);
