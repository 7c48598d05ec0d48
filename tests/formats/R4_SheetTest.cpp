/*
 * These tests cover TSheet, a grid addressed by 1-based row and column whose cells hold text or a
 * number, and its two writers. One writer produces tab-separated text (WriteSheetText and
 * SheetTabLines), the other an xlsx workbook (WriteWorkbook). The workbook is checked through the
 * WorkbookParts helpers, which return the XML of single parts of the written file. Row and column
 * counts follow the highest cell set. A failed workbook write reports an error, leaves any
 * existing file untouched and leaves no other file behind.
 */
#include "formats/R4_Sheet.h"
#include "support/WorkbookParts.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Three rows by three columns, set by cells (3,2) and (1,3); (1,2) stays empty. The (1,3) text
// carries CR LF, quotes and a tab so the writers must quote or escape it.
TSheet SmallSheet() {
    TSheet sheet;
    sheet.SetText(1, 1, QStringLiteral("AB-01"));
    sheet.SetText(1, 3, QStringLiteral("line 1\r\nsays \"x\"\tend"));
    sheet.SetNumber(2, 1, 1950);
    sheet.SetNumber(2, 2, 12.5);
    sheet.SetNumber(3, 2, -3);
    return sheet;
}

TEST(SheetTest, CellsKeepWhatWasSetLast) {
    TSheet sheet = SmallSheet();
    EXPECT_EQ(sheet.RowCount(), 3);
    EXPECT_EQ(sheet.ColumnCount(), 3);
    // A cell far outside the grid reads as empty instead of failing.
    EXPECT_TRUE(sheet.IsEmpty(1, 2));
    EXPECT_TRUE(sheet.IsEmpty(9, 9));
    EXPECT_TRUE(sheet.IsNumber(2, 2));
    EXPECT_EQ(sheet.Number(2, 2), 12.5);
    // Setting a cell replaces its kind: a number over text leaves no text, and text over a number
    // clears IsNumber.
    sheet.SetNumber(1, 1, 7);
    sheet.SetText(2, 2, QStringLiteral("x"));
    EXPECT_TRUE(sheet.IsNumber(1, 1));
    EXPECT_EQ(sheet.Text(1, 1), QString());
    EXPECT_FALSE(sheet.IsNumber(2, 2));
    EXPECT_EQ(sheet.Text(2, 2), QStringLiteral("x"));
    sheet.Clear();
    EXPECT_EQ(sheet.RowCount(), 0);
    EXPECT_EQ(sheet.ColumnCount(), 0);
}

TEST(SheetTest, TabTextByteForByte) {
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("sheet.txt"));
    ASSERT_TRUE(WriteSheetText(fileName, SmallSheet()));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A text cell holding a tab, quote or line break is wrapped in quotes with its inner quotes
    // doubled. Every row has ColumnCount - 1 tabs even when trailing cells are empty, rows end in
    // CR LF, and 1950 is written without decimals.
    EXPECT_EQ(file.readAll(), QByteArray("AB-01\t\t\"line 1\r\nsays \"\"x\"\"\tend\"\r\n"
                                         "1950\t12.5\t\r\n"
                                         "\t-3\t\r\n"));
}

TEST(SheetTest, TabTextNumbersUseTheLocaleSeparator) {
    // The default locale is restored before the assertion, so a failure cannot leave it German for
    // later tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TSheet sheet;
    sheet.SetNumber(1, 1, 1234.25);
    const QStringList lines = SheetTabLines(sheet);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(lines, QStringList{QStringLiteral("1234,25")});
}

TEST(SheetTest, WorkbookHoldsTheCells) {
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("sheet.xlsx"));
    // The 150 appears as the sheet's zoomScale; cells are named by column letter and row, so row
    // 2, column 1 is A2.
    ASSERT_TRUE(WriteWorkbook(fileName, SmallSheet(), 150));
    const QString xml = WorkbookSheetXml(fileName);
    EXPECT_TRUE(xml.contains(QStringLiteral("zoomScale=\"150\""))) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"A2\"><v>1950</v></c>"))) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"B2\"><v>12.5</v></c>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"B3\"><v>-3</v></c>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<t>AB-01</t>")));
    // Either escaped or literal quotes are accepted in the text node.
    EXPECT_TRUE(xml.contains(QStringLiteral("says &quot;x&quot;")) ||
                xml.contains(QStringLiteral("says \"x\"")));
    // Nothing but the workbook is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("sheet.xlsx")});
}

TEST(SheetTest, WorkbookCellsKeepTheirFillAndBorder) {
    TSheet sheet;
    sheet.SetText(1, 1, QStringLiteral("two\nlines"));
    sheet.SetFormat(1, 1, {0xFFFFFF00, true});
    // The fill 0xFFFFFF00 should appear as FFFFFF00 in styles.xml; B2 gets a style reference
    // although it holds no value.
    sheet.SetFormat(2, 2, {0, true}); // an empty cell that carries only its border
    sheet.SetColumnWidth(13);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("formats.xlsx"));
    ASSERT_TRUE(WriteWorkbook(fileName, sheet));
    const QString xml = WorkbookSheetXml(fileName);
    EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"B2\" s=\""))) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("<col min=\"1\" max=\"2\" width=\"13.7109375\"")))
        << qPrintable(xml);
    const QString styles = WorkbookPart(fileName, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("FFFFFF00"))) << qPrintable(styles);
    EXPECT_TRUE(styles.contains(QStringLiteral("<left style=\"thin\">"))) << qPrintable(styles);
    // Expected because cell (1,1) holds a line break.
    EXPECT_TRUE(styles.contains(QStringLiteral("wrapText=\"1\"")));
}

TEST(SheetTest, WorkbookThatCannotBeWrittenLeavesTheOldFile) {
    QTemporaryDir folder;
    // A path inside folders that do not exist, so the write must fail and fill the error text.
    const QString missing = folder.filePath(QStringLiteral("no/such/folder/sheet.xlsx"));
    QString error;
    EXPECT_FALSE(WriteWorkbook(missing, SmallSheet(), 100, &error));
    EXPECT_FALSE(error.isEmpty());

    const QString fileName = folder.filePath(QStringLiteral("kept.xlsx"));
    QFile old(fileName);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    TSheet tooWide;
    // One column past WorkbookMaxColumns gives 16385 columns, which the message below reports.
    tooWide.SetNumber(1, WorkbookMaxColumns + 1, 1);
    EXPECT_FALSE(WriteWorkbook(fileName, tooWide, 100, &error));
    EXPECT_EQ(error, QStringLiteral("A workbook sheet holds at most 1048576 rows and 16384 "
                                    "columns; this sheet has 1 rows and 16385 columns. "
                                    "Tab-separated text has no limit."));
    // The refused write left the old content in place, and no temporary file remains in the
    // folder.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.xlsx")});
}

} // namespace
