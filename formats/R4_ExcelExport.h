#pragma once

#include <array>
#include <vector>

class QString;
class TRecord;
class TSheet;

/// The header fields the spreadsheet export can write, in the order it writes them.
enum class TExcelField {
    Keycode,
    Location,
    Species,
    StartYear,
    EndYear,
    Waldkante,
    AddHeader,
    Length,
    Pith,
    Sapwood
};
constexpr int ExcelFieldCount = 10;

/// The choices of the spreadsheet export. Options that depend on others count only where
/// those allow them: "Rows" only with "Header only", "Use dates" only without it, "Fill
/// zeros" and "Year numbers" only with "Use dates".
struct TExcelOptions {
    bool HeaderOnly = false;
    bool UseDates = false;
    bool Rows = false;
    bool FillZeros = false;
    bool YearNumbers = false;
    bool RoundValues = true;
    std::array<bool, ExcelFieldCount> Fields{};
};

/// In the one-record-per-column layout a record never goes beyond this column.
constexpr int ExcelMaxColumns = 256;

enum class TExcelSheetResult {
    Complete,
    TooManyColumns, ///< the records up to column ExcelMaxColumns are in the sheet
    TooManyRows,    ///< the years or rings need more rows than a workbook holds: sheet empty
};

/// The text number of a field's name in the list of fields.
int ExcelFieldCaption(TExcelField field);
/// What a field's cell holds for a record; rowLayout is the one-record-per-row layout.
QString ExcelFieldCell(const TRecord& record, TExcelField field, bool rowLayout);

/// Builds the sheet from nothing: the records one per column (or, for header fields only and
/// "Rows", one per row), their ticked fields first, then their values, by ring or aligned by
/// calendar year.
TExcelSheetResult BuildExcelSheet(const std::vector<TRecord*>& records,
                                  const TExcelOptions& options, TSheet& sheet);
/// The message for a sheet that could not be built whole; empty for Complete.
QString ExcelSheetMessage(TExcelSheetResult result);
