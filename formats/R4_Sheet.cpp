/*
 * Holds a grid of cells in TSheet and writes it either as tab-separated text or as an xlsx
 * workbook through libxlsxwriter. Cells are addressed from 1. At grows the rows and a row's cells
 * on demand, while the const accessors go through Find, which never grows anything and treats
 * missing cells as empty. Each cell keeps a number, a format and a TextIndex into the shared Texts
 * list, whose marker values tell text, number and empty apart. WriteWorkbook checks the size
 * limits, writes to a reserved temporary name and renames it over the target only after the
 * workbook closed without error.
 */
#include "formats/R4_Sheet.h"
#include "formats/R4_TextFile.h"
#include "language/R4_Text.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>
#include <xlsxwriter.h>

// Resets everything that At and SetText build up, including the widest column count.
void TSheet::Clear() {
    Rows.clear();
    Texts.clear();
    Columns = 0;
    Width = 0;
}

TSheet::TCell& TSheet::At(int row, int column) {
    Q_ASSERT(row >= 1 && column >= 1);
    // Rows are ragged: each row is only as long as the highest column set in it, while Columns
    // tracks the widest row.
    if (static_cast<int>(Rows.size()) < row) {
        Rows.resize(static_cast<size_t>(row));
    }
    std::vector<TCell>& cells = Rows[static_cast<size_t>(row - 1)];
    if (static_cast<int>(cells.size()) < column) {
        cells.resize(static_cast<size_t>(column));
    }
    Columns = std::max(Columns, column);
    return cells[static_cast<size_t>(column - 1)];
}

const TSheet::TCell* TSheet::Find(int row, int column) const {
    // Out-of-range or unwritten coordinates give null instead of growing the sheet, so reading
    // never changes it.
    if (row < 1 || row > RowCount() || column < 1) {
        return nullptr;
    }
    const std::vector<TCell>& cells = Rows[static_cast<size_t>(row - 1)];
    return column <= static_cast<int>(cells.size()) ? &cells[static_cast<size_t>(column - 1)]
                                                    : nullptr;
}

void TSheet::SetText(int row, int column, const QString& text) {
    TCell& cell = At(row, column);
    // Rewriting a text cell reuses its slot in Texts instead of appending another.
    if (cell.TextIndex >= 0) {
        Texts[cell.TextIndex] = text;
        return;
    }
    // A cell that held a number or nothing gets a new slot at the end of Texts.
    cell.TextIndex = static_cast<qint32>(Texts.size());
    Texts.append(text);
}

void TSheet::SetNumber(int row, int column, double number) {
    TCell& cell = At(row, column);
    // A text replaced by a number stays in Texts unused; sheets are rebuilt, not edited.
    cell.TextIndex = NoText;
    cell.Number = number;
}

void TSheet::SetFormat(int row, int column, TSheetCellFormat format) {
    At(row, column).Format = format;
}

TSheetCellFormat TSheet::Format(int row, int column) const {
    const TCell* cell = Find(row, column);
    return cell ? cell->Format : TSheetCellFormat();
}

bool TSheet::IsEmpty(int row, int column) const {
    const TCell* cell = Find(row, column);
    return !cell || cell->TextIndex == Empty;
}

bool TSheet::IsNumber(int row, int column) const {
    const TCell* cell = Find(row, column);
    return cell && cell->TextIndex == NoText;
}

double TSheet::Number(int row, int column) const {
    const TCell* cell = Find(row, column);
    // Cells that are not numbers read as 0, so callers check IsNumber to tell a real 0 apart.
    return cell && cell->TextIndex == NoText ? cell->Number : 0;
}

QString TSheet::Text(int row, int column) const {
    const TCell* cell = Find(row, column);
    // Number cells and empty cells read as an empty string.
    return cell && cell->TextIndex >= 0 ? Texts[cell->TextIndex] : QString();
}

QString SheetNumberText(double number) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Gives the shortest form that reads back to the same double, with the locale's decimal
    // separator and no grouping: 1234.5 stays 1234.5 rather than 1,234.5.
    return locale.toString(number, 'g', QLocale::FloatingPointShortest);
}

namespace {

QString TabField(const QString& text) {
    static const QString special = QStringLiteral("\t\r\n\"");
    for (QChar c : text) {
        // A field containing a tab, line break or quote is wrapped in quotes with its inner quotes
        // doubled, so a"b becomes "a""b".
        if (special.contains(c)) {
            QString quoted = text;
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    }
    return text;
}

} // namespace

QStringList SheetTabLines(const TSheet& sheet) {
    QStringList lines;
    lines.reserve(sheet.RowCount());
    for (int row = 1; row <= sheet.RowCount(); ++row) {
        QString line;
        // Every line has ColumnCount fields, so short rows are padded with empty fields after
        // their last cell.
        for (int column = 1; column <= sheet.ColumnCount(); ++column) {
            if (column > 1) {
                line += QLatin1Char('\t');
            }
            line += sheet.IsNumber(row, column) ? SheetNumberText(sheet.Number(row, column))
                                                : TabField(sheet.Text(row, column));
        }
        lines.append(line);
    }
    return lines;
}

bool WriteSheetText(const QString& fileName, const TSheet& sheet, QString* errorText) {
    return WriteTextLines(fileName, SheetTabLines(sheet), false, errorText);
}

namespace {

// Text identifiers passed to LoadText to build the size-limit message.
enum : int {
    TextWorkbookHolds = 35554,
    TextRowsAnd = 35555,
    TextThisSheetHas = 35556,
    TextTextHasNoLimit = 35557,
};

void SetError(QString* errorText, const QString& text) {
    if (errorText) {
        *errorText = text;
    }
}

QString LibraryError(lxw_error error) {
    return QString::fromUtf8(lxw_strerror(error));
}

/// The workbook's formats, one for each look the cells need, made when first asked for.
class TWorkbookFormats {
public:
    explicit TWorkbookFormats(lxw_workbook* workbook) : Workbook(workbook) {}

    /// The format of a cell (wrapped when its text runs over several lines); null for a plain
    /// cell.
    lxw_format* For(TSheetCellFormat look, bool wrapped) {
        // Plain, unwrapped cells use the default format, so no format object is made for them.
        if (look == TSheetCellFormat() && !wrapped) {
            return nullptr;
        }
        // One format is made for each combination of fill, border and wrapping and shared by every
        // cell with that look. The workbook owns the format objects.
        const auto key = std::make_tuple(look.Fill, look.Border, wrapped);
        lxw_format*& format = Formats[key];
        if (!format) {
            format = workbook_add_format(Workbook);
            if (wrapped) {
                format_set_text_wrap(format);
            }
            if (look.Border) {
                format_set_border(format, LXW_BORDER_THIN);
            }
            if (look.Fill != 0) {
                format_set_pattern(format, LXW_PATTERN_SOLID);
                // Only the low 24 bits of Fill are passed on as the background colour, and a Fill
                // of 0 gets no fill at all.
                format_set_bg_color(format, look.Fill & 0xFFFFFF);
            }
        }
        return format;
    }

private:
    lxw_workbook* Workbook;
    std::map<std::tuple<quint32, bool, bool>, lxw_format*> Formats;
};

/// Writes the cells row by row, as the workbook's constant-memory mode requires.
lxw_error WriteCells(lxw_worksheet* worksheet, const TSheet& sheet, TWorkbookFormats& formats) {
    for (int row = 1; row <= sheet.RowCount(); ++row) {
        for (int column = 1; column <= sheet.ColumnCount(); ++column) {
            lxw_error error = LXW_NO_ERROR;
            const auto r = static_cast<lxw_row_t>(row - 1);
            const auto c = static_cast<lxw_col_t>(column - 1);
            const TSheetCellFormat look = sheet.Format(row, column);
            if (sheet.IsNumber(row, column)) {
                error = worksheet_write_number(worksheet, r, c, sheet.Number(row, column),
                                               formats.For(look, false));
            } else if (!sheet.IsEmpty(row, column)) {
                // Longer texts are cut to the workbook's per-cell limit instead of failing the
                // write.
                const QString text = sheet.Text(row, column).left(WorkbookMaxTextLength);
                // Wrapping is switched on only for texts containing a line break.
                lxw_format* format = formats.For(look, text.contains(QLatin1Char('\n')));
                error = worksheet_write_string(worksheet, r, c, text.toUtf8().constData(), format);
            } else if (lxw_format* format = formats.For(look, false)) {
                error = worksheet_write_blank(worksheet, r, c, format);
            }
            // The first library error stops the whole write and is passed back.
            if (error != LXW_NO_ERROR) {
                return error;
            }
        }
    }
    return LXW_NO_ERROR;
}

/// Writes the workbook to the (already reserved) file name.
bool WriteWorkbookFile(const QByteArray& fileName, const TSheet& sheet, int zoom,
                       QString* errorText) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(fileName.constData(), &options);
    if (!workbook) {
        SetError(errorText, LibraryError(LXW_ERROR_CREATING_XLSX_FILE));
        return false;
    }
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
    TWorkbookFormats formats(workbook);
    if (sheet.ColumnWidth() > 0 && sheet.ColumnCount() > 0) {
        // Set before the first row, as the constant-memory mode requires.
        worksheet_set_column(worksheet, 0, static_cast<lxw_col_t>(sheet.ColumnCount() - 1),
                             sheet.ColumnWidth(), nullptr);
    }
    // Zoom is clamped to 10..400, so 5 becomes 10 and 500 becomes 400.
    worksheet_set_zoom(worksheet, static_cast<uint16_t>(std::clamp(zoom, 10, 400)));
    const lxw_error cellError = WriteCells(worksheet, sheet, formats);
    // The workbook is closed (and freed) whatever happened; its file is then discarded.
    const lxw_error closeError = workbook_close(workbook);
    // A cell error takes precedence over a close error, since it happened first.
    const lxw_error error = cellError != LXW_NO_ERROR ? cellError : closeError;
    if (error != LXW_NO_ERROR) {
        SetError(errorText, LibraryError(error));
        return false;
    }
    return true;
}

} // namespace

QString WorkbookLimitMessage(const TSheet& sheet) {
    return LoadText(TextWorkbookHolds) + QString::number(WorkbookMaxRows) + LoadText(TextRowsAnd) +
           QString::number(WorkbookMaxColumns) + LoadText(TextThisSheetHas) +
           QString::number(sheet.RowCount()) + LoadText(TextRowsAnd) +
           QString::number(sheet.ColumnCount()) + LoadText(TextTextHasNoLimit);
}

bool WriteWorkbook(const QString& fileName, const TSheet& sheet, int zoom, QString* errorText) {
    // Checked before any file is touched, so an oversized sheet leaves the target as it was.
    if (sheet.RowCount() > WorkbookMaxRows || sheet.ColumnCount() > WorkbookMaxColumns) {
        SetError(errorText, WorkbookLimitMessage(sheet));
        return false;
    }
    // The workbook is written beside the target and renamed over it once it is complete, so
    // a failure never leaves a half-written file in the target's place.
    QTemporaryFile partial(fileName + QStringLiteral(".XXXXXX"));
    if (!partial.open()) {
        SetError(errorText, partial.errorString());
        return false;
    }
    // Closed at once because libxlsxwriter writes the file by name. The QTemporaryFile object
    // still owns that name and removes the file on any return before the rename.
    partial.close();
    const QByteArray partialName = QFile::encodeName(partial.fileName());
    if (!WriteWorkbookFile(partialName, sheet, zoom, errorText)) {
        return false;
    }
    // QTemporaryFile creates its file readable by the owner only, so the finished workbook gets
    // ordinary read permissions before it takes the target's name.
    partial.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // std::rename puts the complete file in place. If it fails, the temporary file is still
    // removed on return.
    if (std::rename(partialName.constData(), QFile::encodeName(fileName).constData()) != 0) {
        SetError(errorText, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // After the rename the temporary name no longer exists, so auto-removal is switched off to
    // keep the destructor from acting on it.
    partial.setAutoRemove(false);
    return true;
}
