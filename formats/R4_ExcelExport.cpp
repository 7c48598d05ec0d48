/*
 * Fills a TSheet with a spreadsheet export of records. BuildExcelSheet clears the sheet, reduces
 * the chosen options to those that count, and collects the ticked fields. It then writes one
 * record per row (fields only) or one record per column, with its fields on top and its values
 * below. With dates, every column is placed on the one year grid that YearSpan finds over all
 * records. Row and column limits decide the TExcelSheetResult, whose text ExcelSheetMessage looks
 * up.
 */
#include "formats/R4_ExcelExport.h"
#include "formats/R4_Sheet.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int TextFirstFieldCaption = 33500;
constexpr int TextStart = 33510;
constexpr int TextEnd = 33511;
constexpr int TextLength = 33512;
constexpr int TextPithPresent = 33513;
constexpr int TextNoPith = 33514;
constexpr int TextSapwood = 33515;
constexpr int TextSapwoodRow = 33516;
constexpr int TextTooManyRows = 33518;
constexpr int TextTooManyColumns = 6613;

/// The options as they count, with those that others rule out cleared.
TExcelOptions Effective(TExcelOptions options) {
    // UseDates is settled first because FillZeros and YearNumbers depend on it; HeaderOnly and
    // UseDates ticked together with FillZeros leaves all three false.
    options.UseDates = options.UseDates && !options.HeaderOnly;
    options.Rows = options.Rows && options.HeaderOnly;
    options.FillZeros = options.FillZeros && options.UseDates;
    options.YearNumbers = options.YearNumbers && options.UseDates;
    return options;
}

// Fields come out in enum order, not in the order they were ticked, so the header rows or columns
// always follow TExcelField.
std::vector<TExcelField> TickedFields(const TExcelOptions& options) {
    std::vector<TExcelField> fields;
    for (int i = 0; i < ExcelFieldCount; ++i) {
        if (options.Fields[static_cast<size_t>(i)]) {
            fields.push_back(static_cast<TExcelField>(i));
        }
    }
    return fields;
}

/// The calendar years that the records with values span.
struct TYearSpan {
    // Starts inverted so that records without values give Count 0, not a negative span.
    qint64 First = std::numeric_limits<qint64>::max();
    qint64 Last = std::numeric_limits<qint64>::min();
    qint64 Count() const { return Last >= First ? Last - First + 1 : 0; }
};

// Only records with at least one value count, from their Offset to their EndYear; records starting
// in 1900 and 1905 and ending in 1909 and 1920 give First 1900, Last 1920, Count 21.
TYearSpan YearSpan(const std::vector<TRecord*>& records) {
    TYearSpan span;
    for (const TRecord* record : records) {
        if (record->Length() > 0) {
            span.First = std::min<qint64>(span.First, record->Offset);
            span.Last = std::max<qint64>(span.Last, record->EndYear());
        }
    }
    return span;
}

// The rows needed below the field rows: none for header only, one per spanned year with dates,
// else the longest record's length.
qint64 ValueRowCount(const std::vector<TRecord*>& records, const TExcelOptions& options) {
    if (options.HeaderOnly) {
        return 0;
    }
    if (options.UseDates) {
        return YearSpan(records).Count();
    }
    qint64 longest = 0;
    for (const TRecord* record : records) {
        longest = std::max<qint64>(longest, record->Length());
    }
    return longest;
}

void WriteFieldRow(const TRecord& record, const std::vector<TExcelField>& fields, int row,
                   TSheet& sheet) {
    int column = 1;
    for (TExcelField field : fields) {
        sheet.SetText(row, column++, ExcelFieldCell(record, field, true));
    }
}

double CellValue(double value, const TExcelOptions& options) {
    return options.RoundValues ? std::nearbyint(value) : value;
}

/// One record's column: its fields in rows 1..h, then its values.
void WriteRecordColumn(const TRecord& record, const std::vector<TExcelField>& fields,
                       const TExcelOptions& options, const TYearSpan& years, int column,
                       TSheet& sheet) {
    const int h = static_cast<int>(fields.size());
    for (int i = 0; i < h; ++i) {
        sheet.SetText(i + 1, column, ExcelFieldCell(record, fields[static_cast<size_t>(i)], false));
    }
    if (options.HeaderOnly) {
        return;
    }
    int firstRow = h + 1;
    // Zeros cover the whole span first, so years outside the record read 0 and its values
    // overwrite the rest; with 3 field rows and a span from 1900, a record starting in 1905 begins
    // at row 3 + 1 + 5 = 9.
    if (options.UseDates) {
        const int yearRows = static_cast<int>(years.Count());
        for (int k = 0; options.FillZeros && k < yearRows; ++k) {
            sheet.SetNumber(h + 1 + k, column, 0);
        }
        firstRow += static_cast<int>(record.Offset - years.First);
    }
    for (int j = 0; j < record.Length(); ++j) {
        sheet.SetNumber(firstRow + j, column, CellValue(record.Values[j], options));
    }
}

// Row h + 1 + k holds year First + k, the same row arithmetic WriteRecordColumn uses.
void WriteYearColumn(const TYearSpan& years, int h, TSheet& sheet) {
    for (qint64 k = 0; k < years.Count(); ++k) {
        sheet.SetNumber(h + 1 + static_cast<int>(k), 1, static_cast<double>(years.First + k));
    }
}

} // namespace

int ExcelFieldCaption(TExcelField field) {
    // Caption text numbers run consecutively in enum order, so reordering TExcelField changes each
    // field's caption.
    return TextFirstFieldCaption + static_cast<int>(field);
}

QString ExcelFieldCell(const TRecord& record, TExcelField field, bool rowLayout) {
    switch (field) {
    case TExcelField::Keycode:
        return record.Keycode;
    case TExcelField::Location:
        return record.Location;
    case TExcelField::Species:
        return record.Species;
    case TExcelField::StartYear:
        return LoadText(TextStart) + QString::number(record.Offset);
    case TExcelField::EndYear:
        return LoadText(TextEnd) + QString::number(record.EndYear());
    case TExcelField::Waldkante:
        return record.Waldkante;
    case TExcelField::AddHeader:
        // CR LF joins the extra header lines so all of them fit in one cell.
        return record.Header.join(QStringLiteral("\r\n"));
    case TExcelField::Length:
        return LoadText(TextLength) + QString::number(record.Length());
    case TExcelField::Pith:
        return LoadText(record.Pith ? TextPithPresent : TextNoPith);
    case TExcelField::Sapwood:
        return LoadText(rowLayout ? TextSapwoodRow : TextSapwood) + QString::number(record.SapWood);
    }
    return QString();
}

TExcelSheetResult BuildExcelSheet(const std::vector<TRecord*>& records, const TExcelOptions& chosen,
                                  TSheet& sheet) {
    // Clearing first means a failed or shorter build leaves nothing of an earlier sheet.
    sheet.Clear();
    const TExcelOptions options = Effective(chosen);
    const std::vector<TExcelField> fields = TickedFields(options);
    if (options.Rows) {
        for (size_t i = 0; i < records.size(); ++i) {
            // Record i goes to row i + 1, so this stops before passing WorkbookMaxRows; rows
            // already written stay.
            if (static_cast<qint64>(i) >= WorkbookMaxRows) {
                return TExcelSheetResult::TooManyRows;
            }
            WriteFieldRow(*records[i], fields, static_cast<int>(i) + 1, sheet);
        }
        return TExcelSheetResult::Complete;
    }
    const int h = static_cast<int>(fields.size());
    // Checked before anything is written, so TooManyRows here leaves the cleared sheet empty.
    if (h + ValueRowCount(records, options) > WorkbookMaxRows) {
        return TExcelSheetResult::TooManyRows;
    }
    const TYearSpan years = YearSpan(records);
    if (options.YearNumbers) {
        WriteYearColumn(years, h, sheet);
    }
    // The year column, when written, takes column 1 and moves every record one column right.
    int column = options.YearNumbers ? 2 : 1;
    for (const TRecord* record : records) {
        // Checked before each record: the records that fit stay, the rest are dropped.
        if (column > ExcelMaxColumns) {
            return TExcelSheetResult::TooManyColumns;
        }
        WriteRecordColumn(*record, fields, options, years, column++, sheet);
    }
    return TExcelSheetResult::Complete;
}

QString ExcelSheetMessage(TExcelSheetResult result) {
    switch (result) {
    case TExcelSheetResult::Complete:
        return QString();
    case TExcelSheetResult::TooManyColumns:
        return LoadText(TextTooManyColumns);
    case TExcelSheetResult::TooManyRows:
        return LoadText(TextTooManyRows);
    }
    return QString();
}
