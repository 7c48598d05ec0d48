/*
 * Tests BuildExcelSheet, which lays records out in a TSheet by TExcelOptions, together with the
 * field-cell helpers and WriteWorkbook. MakeRecord builds a record from a first year and its
 * values, and Ramp gives consecutive values. Pointers lends raw pointers that stay valid only
 * while the owning vector lives. WithFields ticks entries of the options' Fields array, which is
 * indexed by the enum value. Sheet rows and columns are 1-based, and the tests cover year
 * alignment, header-only rows, the 256-column limit, rounding, cell texts, sheet reuse, the row
 * limit and a 12000-value workbook.
 */
#include "formats/R4_ExcelExport.h"
#include "formats/R4_Sheet.h"
#include "model/R4_Objects.h"
#include "support/WorkbookParts.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TRecord> MakeRecord(const QString& keycode, int firstYear,
                                    const std::vector<double>& values) {
    auto record = std::make_unique<TRecord>();
    record->Keycode = keycode;
    record->Offset = firstYear;
    for (double value : values) {
        record->AppendRing(value, value);
    }
    return record;
}

std::vector<double> Ramp(int count, double first) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(first + i);
    }
    return values;
}

std::vector<TRecord*> Pointers(const std::vector<std::unique_ptr<TRecord>>& owned) {
    std::vector<TRecord*> records;
    for (const auto& record : owned) {
        records.push_back(record.get());
    }
    return records;
}

TExcelOptions WithFields(std::initializer_list<TExcelField> fields) {
    TExcelOptions options;
    for (TExcelField field : fields) {
        options.Fields[static_cast<size_t>(field)] = true;
    }
    return options;
}

TEST(ExcelExportTest, UseDatesAlignsRecordsByYearWithZerosAndYearNumbers) {
    std::vector<std::unique_ptr<TRecord>> owned;
    // A covers 1950 to 1960 with 100 to 110, and B covers 1955 to 1970 with 200 to 215. Together
    // they span 1950 to 1970, which is 21 years.
    owned.push_back(MakeRecord(QStringLiteral("A"), 1950, Ramp(11, 100)));
    owned.push_back(MakeRecord(QStringLiteral("B"), 1955, Ramp(16, 200)));
    TExcelOptions options = WithFields({TExcelField::Keycode});
    options.UseDates = options.YearNumbers = options.FillZeros = true;
    TSheet sheet;
    EXPECT_EQ(BuildExcelSheet(Pointers(owned), options, sheet), TExcelSheetResult::Complete);

    // Three columns are the year column plus one per record.
    EXPECT_EQ(sheet.RowCount(), 1 + 21); // the keycode row, then 1950 to 1970
    EXPECT_EQ(sheet.ColumnCount(), 3);
    EXPECT_TRUE(sheet.IsEmpty(1, 1));
    EXPECT_EQ(sheet.Text(1, 2), QStringLiteral("A"));
    EXPECT_EQ(sheet.Text(1, 3), QStringLiteral("B"));
    for (int year = 1950; year <= 1970; ++year) {
        const int row = 2 + year - 1950;
        SCOPED_TRACE(year);
        EXPECT_EQ(sheet.Number(row, 1), year);
        EXPECT_TRUE(sheet.IsNumber(row, 2));
        EXPECT_TRUE(sheet.IsNumber(row, 3));
        // In 1953, for example, A holds 100 + 3 = 103 and B holds 0, because B starts in 1955.
        EXPECT_EQ(sheet.Number(row, 2), year <= 1960 ? 100 + year - 1950 : 0);
        EXPECT_EQ(sheet.Number(row, 3), year >= 1955 ? 200 + year - 1955 : 0);
    }

    // Without "Fill zeros" the years a record lacks stay empty; without "Use dates" the two
    // depending options count for nothing and the values start right under the fields.
    options.FillZeros = false;
    BuildExcelSheet(Pointers(owned), options, sheet);
    // With FillZeros off, B's cell for 1950 (row 2) and A's cell for 1970 (row 22) stay empty.
    EXPECT_TRUE(sheet.IsEmpty(2, 3));
    EXPECT_TRUE(sheet.IsEmpty(22, 2));
    options.UseDates = false;
    options.FillZeros = true;
    // Without dates there is no year column, so there are two columns. B's first value 200 sits in
    // row 2 under its keycode. A's 11 values fill rows 2 to 12, leaving row 13 empty.
    BuildExcelSheet(Pointers(owned), options, sheet);
    EXPECT_EQ(sheet.ColumnCount(), 2);
    EXPECT_EQ(sheet.Number(2, 2), 200);
    EXPECT_TRUE(sheet.IsEmpty(13, 1));
}

TEST(ExcelExportTest, HeaderOnlyInRowsOneRecordPerRow) {
    std::vector<std::unique_ptr<TRecord>> owned;
    for (int i = 0; i < 3; ++i) {
        owned.push_back(MakeRecord(QStringLiteral("R%1").arg(i), 1900, Ramp(5, 10)));
        owned.back()->SapWood = 10 + i;
    }
    TExcelOptions options = WithFields({TExcelField::Keycode, TExcelField::Sapwood});
    // Header-only rows give one row per record and one column per ticked field.
    options.HeaderOnly = options.Rows = true;
    TSheet sheet;
    BuildExcelSheet(Pointers(owned), options, sheet);
    EXPECT_EQ(sheet.RowCount(), 3);
    EXPECT_EQ(sheet.ColumnCount(), 2);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(sheet.Text(row, 1), QStringLiteral("R%1").arg(row - 1));
        // In this row layout the test expects the sapwood text with a double colon, "Sapwood::
        // 10", unlike the column layout below.
        EXPECT_EQ(sheet.Text(row, 2), QStringLiteral("Sapwood:: %1").arg(9 + row));
    }
    // "Rows" counts only with "Header only": without it, one record per column with values.
    options.HeaderOnly = false;
    BuildExcelSheet(Pointers(owned), options, sheet);
    EXPECT_EQ(sheet.ColumnCount(), 3);
    EXPECT_EQ(sheet.Text(2, 1), QStringLiteral("Sapwood: 10"));
    // In columns, rows 1 and 2 are the keycode and sapwood fields, and the five values 10 to 14
    // fill rows 3 to 7. R2 is in column 3, so (7, 3) is 14.
    EXPECT_EQ(sheet.Number(7, 3), 14);
}

TEST(ExcelExportTest, NoFieldTickedWithHeaderOnlyGivesAnEmptySheet) {
    std::vector<std::unique_ptr<TRecord>> owned;
    owned.push_back(MakeRecord(QStringLiteral("A"), 1950, Ramp(11, 100)));
    for (bool rows : {false, true}) {
        TExcelOptions options;
        options.HeaderOnly = true;
        options.Rows = rows;
        TSheet sheet;
        // A cell set before the build must not survive it, which shows the build clears the sheet.
        sheet.SetNumber(3, 3, 1);
        BuildExcelSheet(Pointers(owned), options, sheet);
        EXPECT_EQ(sheet.RowCount(), 0);
        EXPECT_EQ(sheet.ColumnCount(), 0);
    }
}

TEST(ExcelExportTest, ColumnLimit) {
    struct TCase {
        int Records;
        bool YearNumbers;
        TExcelSheetResult Result;
        int Columns;
    };
    // The year column takes one of the 256 columns, so 255 records fit with year numbers and 256
    // without. Records beyond that are cut off and the result is TooManyColumns.
    const TCase cases[] = {{256, false, TExcelSheetResult::Complete, 256},
                           {257, false, TExcelSheetResult::TooManyColumns, 256},
                           {255, true, TExcelSheetResult::Complete, 256},
                           {256, true, TExcelSheetResult::TooManyColumns, 256}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Records);
        std::vector<std::unique_ptr<TRecord>> owned;
        for (int i = 0; i < c.Records; ++i) {
            owned.push_back(MakeRecord(QStringLiteral("R%1").arg(i), 1900 + i, {1, 2}));
        }
        TExcelOptions options = WithFields({TExcelField::Keycode});
        options.UseDates = options.YearNumbers = c.YearNumbers;
        TSheet sheet;
        EXPECT_EQ(BuildExcelSheet(Pointers(owned), options, sheet), c.Result);
        EXPECT_EQ(sheet.ColumnCount(), c.Columns);
        // Column 256 holds R255, or R254 when column 1 holds the years.
        EXPECT_EQ(sheet.Text(1, 256), QStringLiteral("R%1").arg(c.YearNumbers ? 254 : 255));
    }
    EXPECT_EQ(ExcelSheetMessage(TExcelSheetResult::TooManyColumns),
              QStringLiteral("A maximum of 256 columns can be displayed!"));
}

TEST(ExcelExportTest, RoundValuesHalvesToEven) {
    std::vector<std::unique_ptr<TRecord>> owned;
    owned.push_back(MakeRecord(QStringLiteral("A"), 1950, {12.5, 13.5, 14.49, 0.5}));
    TExcelOptions options;
    TSheet sheet;
    BuildExcelSheet(Pointers(owned), options, sheet);
    // Rounding is on by default and goes half to even: 12.5 gives 12, 13.5 gives 14, 14.49 gives
    // 14 and 0.5 gives 0.
    EXPECT_EQ(sheet.Number(1, 1), 12);
    EXPECT_EQ(sheet.Number(2, 1), 14);
    EXPECT_EQ(sheet.Number(3, 1), 14);
    EXPECT_EQ(sheet.Number(4, 1), 0);
    options.RoundValues = false;
    BuildExcelSheet(Pointers(owned), options, sheet);
    EXPECT_EQ(sheet.Number(1, 1), 12.5);
    EXPECT_EQ(sheet.Number(3, 1), 14.49);
}

TEST(ExcelExportTest, FieldCells) {
    auto record = MakeRecord(QStringLiteral("K1"), 1801, Ramp(20, 1));
    record->Location = QStringLiteral("Loc");
    record->Species = QStringLiteral("QUSP");
    record->Waldkante = QStringLiteral("WK");
    record->Header = QStringList{QStringLiteral("A=1"), QStringLiteral("B=2")};
    record->SapWood = 7;
    const struct {
        TExcelField Field;
        const char* Cell;
    } cases[] = {{TExcelField::Keycode, "K1"},           {TExcelField::Location, "Loc"},
                 {TExcelField::Species, "QUSP"},         {TExcelField::StartYear, "Start: 1801"},
                 {TExcelField::EndYear, "End: 1820"},    {TExcelField::Waldkante, "WK"},
                 {TExcelField::AddHeader, "A=1\r\nB=2"}, {TExcelField::Length, "Length: 20"},
                 {TExcelField::Pith, "No Pith"},         {TExcelField::Sapwood, "Sapwood: 7"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ExcelFieldCell(*record, c.Field, false), QString::fromUtf8(c.Cell));
    }
    record->Pith = true;
    EXPECT_EQ(ExcelFieldCell(*record, TExcelField::Pith, false), QStringLiteral("Pith present"));
    EXPECT_EQ(ExcelFieldCaption(TExcelField::AddHeader), 33506);
}

TEST(ExcelExportTest, EachBuildStartsFromAnEmptySheet) {
    std::vector<std::unique_ptr<TRecord>> owned;
    owned.push_back(MakeRecord(QStringLiteral("A"), 1950, Ramp(300, 1)));
    owned.push_back(MakeRecord(QStringLiteral("B"), 1950, Ramp(30, 1)));
    TExcelOptions options = WithFields({TExcelField::Keycode});
    TSheet sheet;
    BuildExcelSheet(Pointers(owned), options, sheet);
    EXPECT_EQ(sheet.RowCount(), 301);
    owned.erase(owned.begin());
    // Reusing the sheet with only B must give 31 rows (keycode plus 30 values) and one column,
    // with nothing left of A's 301 rows.
    BuildExcelSheet(Pointers(owned), options, sheet);
    EXPECT_EQ(sheet.RowCount(), 31);
    EXPECT_EQ(sheet.ColumnCount(), 1);
    EXPECT_TRUE(sheet.IsEmpty(32, 1));
}

TEST(ExcelExportTest, YearsBeyondTheWorkbookRowsAreRefused) {
    std::vector<std::unique_ptr<TRecord>> owned;
    owned.push_back(MakeRecord(QStringLiteral("A"), -2000000, {1}));
    owned.push_back(MakeRecord(QStringLiteral("B"), 2000, {1}));
    TExcelOptions options;
    options.UseDates = options.FillZeros = true;
    TSheet sheet;
    // The years from −2000000 to 2000 need more rows than a workbook holds, so the build is
    // refused and the sheet is left empty.
    EXPECT_EQ(BuildExcelSheet(Pointers(owned), options, sheet), TExcelSheetResult::TooManyRows);
    EXPECT_EQ(sheet.RowCount(), 0);
    EXPECT_FALSE(ExcelSheetMessage(TExcelSheetResult::TooManyRows).isEmpty());
    // A record without values (a mean value not built) does not stretch the years.
    owned.front()->ClearRings();
    // Once A has no rings, only B's year 2000 is left, giving one row: no fields and no year
    // numbers were ticked.
    EXPECT_EQ(BuildExcelSheet(Pointers(owned), options, sheet), TExcelSheetResult::Complete);
    EXPECT_EQ(sheet.RowCount(), 1);
}

TEST(ExcelExportTest, LongChronologyIsWrittenWholeToTheWorkbook) {
    std::vector<std::unique_ptr<TRecord>> owned;
    std::vector<double> values(12000, 50);
    values.back() = 77;
    owned.push_back(MakeRecord(QStringLiteral("LONG"), -8000, values));
    TExcelOptions options = WithFields({TExcelField::Keycode});
    options.UseDates = options.YearNumbers = true;
    TSheet sheet;
    ASSERT_EQ(BuildExcelSheet(Pointers(owned), options, sheet), TExcelSheetResult::Complete);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("long.xlsx"));
    ASSERT_TRUE(WriteWorkbook(fileName, sheet));
    const QString xml = WorkbookSheetXml(fileName);
    // Row 12001 is the keycode row plus 12000 values, and its year 3999 = −8000 + 11999 shows the
    // years are counted without skipping any.
    EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"A12001\"><v>3999</v></c>")))
        << qPrintable(xml.right(400));
    EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"B12001\"><v>77</v></c>")));
    // Every sheet row, keycode row included, must be written as its own row element.
    EXPECT_EQ(xml.count(QRegularExpression(QStringLiteral("<row "))), 12001);
}

} // namespace
