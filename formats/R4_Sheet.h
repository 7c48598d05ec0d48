#pragma once

#include <QString>
#include <QStringList>
#include <vector>

/// How a cell looks in a workbook and a grid: a fill colour (0xAARRGGBB, 0 for none) and a
/// thin border on all sides.
struct TSheetCellFormat {
    quint32 Fill = 0;
    bool Border = false;

    bool operator==(const TSheetCellFormat&) const = default;
};

/// A worksheet of numbers and texts, rows and columns counted from 1 as spreadsheets count
/// them. The exports and reports build one and hand it to WriteWorkbook or SheetTabLines.
class TSheet {
public:
    void Clear();
    void SetText(int row, int column, const QString& text);
    void SetNumber(int row, int column, double number);
    /// A format leaves the cell's content as it is (an empty cell may carry one).
    void SetFormat(int row, int column, TSheetCellFormat format);

    bool IsEmpty(int row, int column) const;
    bool IsNumber(int row, int column) const;
    double Number(int row, int column) const;
    /// The text of a text cell, empty for a number or an empty cell.
    QString Text(int row, int column) const;
    TSheetCellFormat Format(int row, int column) const;

    /// The last row and the last column that hold a cell; 0 for an empty sheet.
    int RowCount() const { return static_cast<int>(Rows.size()); }
    int ColumnCount() const { return Columns; }

    /// The width of every column in characters, as a workbook counts it; 0 leaves the
    /// spreadsheet's own width.
    void SetColumnWidth(double characters) { Width = characters; }
    double ColumnWidth() const { return Width; }

private:
    /// A number, or the index of its text in Texts; NoText marks a number, Empty an empty cell.
    struct TCell {
        double Number = 0;
        qint32 TextIndex = Empty;
        TSheetCellFormat Format;
    };
    static constexpr qint32 Empty = -2;
    static constexpr qint32 NoText = -1;

    TCell& At(int row, int column);
    const TCell* Find(int row, int column) const;

    std::vector<std::vector<TCell>> Rows;
    QStringList Texts;
    int Columns = 0;
    double Width = 0;
};

/// The limits of an .xlsx worksheet.
constexpr int WorkbookMaxRows = 1048576;
constexpr int WorkbookMaxColumns = 16384;
constexpr int WorkbookMaxTextLength = 32767;

/// A number as the sheet's texts show it: the shortest form that reads back as the same
/// number, with the locale's decimal separator and no group separators.
QString SheetNumberText(double number);

/// The sheet as tab-separated lines, one per row up to the last row, each with the cells up to
/// the sheet's last column. A text that holds a tab, a line end or a quote is written in
/// quotes with its quotes doubled, so that the line structure survives.
QStringList SheetTabLines(const TSheet& sheet);

/// Writes the sheet as tab-separated text (Windows-1252, CR LF), replacing the file
/// atomically. False when it cannot be written; errorText then says why.
bool WriteSheetText(const QString& fileName, const TSheet& sheet, QString* errorText = nullptr);

/// The message for a sheet beyond a workbook's rows or columns: the limits and the sheet's size.
QString WorkbookLimitMessage(const TSheet& sheet);

/// Writes the sheet as the one worksheet of an .xlsx workbook shown at zoom percent (10 to
/// 400); the file is replaced only once the workbook is complete. Texts longer than a cell
/// holds are cut to WorkbookMaxTextLength characters. False when the sheet exceeds the
/// workbook's rows or columns (errorText is then WorkbookLimitMessage) or the file cannot be
/// written; errorText then says why.
bool WriteWorkbook(const QString& fileName, const TSheet& sheet, int zoom = 100,
                   QString* errorText = nullptr);
