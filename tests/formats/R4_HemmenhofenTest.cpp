/*
 * Tests the fixed-column Hemmenhofen format. A header line begins with '.' and holds tree number,
 * project, location, species and first year at set columns; lines of four-character value fields
 * follow. HeaderLine builds such headers for the tests, and Read feeds ReadHemmenhofenLines after
 * clearing the previous records. Lines made by WriteHemmenhofenRecord and HemmenhofenExportLines
 * must read back. The keycode joins the project, the file's extension and the tree number: project
 * TE7, file t.m and tree 12 give "TE7.m12". A '+' at the project column marks a chronology, whose
 * rings take four fields each.
 */
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// A header line with the fields at their columns (1-based), the rest blank.
QString HeaderLine(const QString& treeNo, QChar chronoMark, const QString& project,
                   const QString& location, const QString& species, const QString& firstYear,
                   const QString& sequence = QString()) {
    // Starts from 80 blanks, so any field not given stays blank at its columns.
    QString line(80, QLatin1Char(' '));
    line[0] = QLatin1Char('.');
    line.replace(1, treeNo.size(), treeNo);
    line.replace(8, project.size(), project);
    // The mark is written after the project, so a '+' replaces the project's first character, and
    // a blank mark leaves it alone.
    line[8] = chronoMark == u' ' ? line[8] : chronoMark;
    line.replace(19, location.size(), location);
    line.replace(34, species.size(), species);
    line.replace(52, firstYear.size(), firstYear);
    line.replace(75, sequence.size(), sequence);
    // Only trailing blanks can go, because the line begins with '.'.
    return line.trimmed();
}

class HemmenhofenTest : public ::testing::Test {
protected:
    // Resets the shared global settings before each test.
    void SetUp() override { Settings() = FactorySettings(); }

    // The default name "t.m" supplies the "m" in the keycodes these tests expect.
    TReadResult Read(const QStringList& lines, const QString& fileName = QStringLiteral("t.m")) {
        records.clear();
        return ReadHemmenhofenLines(lines, fileName, records);
    }
    static std::vector<double> ValuesOf(const TRecord& record) {
        return {record.Values.begin(), record.Values.end()};
    }

    TRecordList records;
};

TEST_F(HemmenhofenTest, HeaderColumnsAndKeycode) {
    QString header = HeaderLine(QStringLiteral("   12"), u' ', QStringLiteral("TE7"),
                                QStringLiteral("Unteruhldingen"), QStringLiteral("QU"),
                                QStringLiteral("  1901"), QStringLiteral("A1"));
    // Pith is set by 'M' at column 38, sapwood by columns 40–42 and Waldkante by columns 44–46.
    header[38] = QLatin1Char('M');
    header.replace(40, 3, QStringLiteral(" 14"));
    header.replace(44, 3, QStringLiteral("WK "));
    ASSERT_TRUE(Read({header, QStringLiteral(" 100 200  0 300")}).Ok());
    ASSERT_EQ(records.size(), 1u);
    const TRecord& record = *records[0];
    // Project TE7, extension m and tree 12, the tree number's leading blanks dropped.
    EXPECT_EQ(record.Keycode, QLatin1String("TE7.m12"));
    EXPECT_EQ(record.Location, QLatin1String("Unteruhldingen"));
    EXPECT_EQ(record.Species, QLatin1String("QU"));
    EXPECT_TRUE(record.Pith);
    EXPECT_EQ(record.SapWood, 14);
    EXPECT_EQ(record.Waldkante, QLatin1String("WK "));
    EXPECT_EQ(record.Offset, 1901);
    // Tree number, project and sequence, which have no fields of their own, are kept in Header as
    // key=value lines.
    EXPECT_EQ(record.Header,
              (QStringList{QStringLiteral("TreeNo=12"), QStringLiteral("Project=TE7"),
                           QStringLiteral("Sequence=A1")}));
    // Missing rings (0) are no rings of the series.
    EXPECT_EQ(ValuesOf(record), (std::vector<double>{100, 200, 300}));
    EXPECT_FALSE(record.Chrono);
}

TEST_F(HemmenhofenTest, ChronologyEntriesCarryDepths) {
    const QString header = HeaderLine(QStringLiteral("   12"), u'+', QStringLiteral("+TE7"),
                                      QString(), QString(), QStringLiteral("  -20"));
    // Each ring is four fields: value, depth, Increasing and one more; the line of zeros ends the
    // series.
    ASSERT_TRUE(Read({header, QStringLiteral(" 100   3   2   0 110   4   1   0"),
                      QStringLiteral("   0   0   0   0")})
                    .Ok());
    ASSERT_EQ(records.size(), 1u);
    const TRecord& record = *records[0];
    EXPECT_TRUE(record.Chrono);
    EXPECT_EQ(record.Keycode, QLatin1String("TE7.m12"));
    // The first-year field gives Offset directly, negative years included.
    EXPECT_EQ(record.Offset, -20);
    EXPECT_EQ(ValuesOf(record), (std::vector<double>{100, 110}));
    EXPECT_EQ(record.Depths[1], 4);
    EXPECT_EQ(record.Increasing[0], 2);
}

TEST_F(HemmenhofenTest, FourDigitValuesInFixedFieldsStayApart) {
    const QString header = HeaderLine(QStringLiteral("    1"), u' ', QStringLiteral("P"), QString(),
                                      QString(), QStringLiteral("  1000"));
    struct TCase {
        const char* Data;
        std::vector<double> Values;
    };
    // A line with a blank between every value is read by blanks, so a value wider than four
    // digits, such as 100000, stays whole. Otherwise the line is cut into four-character fields.
    const TCase cases[] = {
        // Written in fields of four: neighbours touch where a value fills its field.
        {" 12312345678 999", {123, 1234, 5678, 999}},
        // Separated by blanks, as this program writes a value that fills its field.
        {"  12 1234 5678  99", {12, 1234, 5678, 99}},
        {"12 7 100000", {12, 7, 100000}},
    };
    for (const TCase& one : cases) {
        ASSERT_TRUE(Read({header, QLatin1String(one.Data)}).Ok()) << one.Data;
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(ValuesOf(*records[0]), one.Values) << one.Data;
    }
}

TEST_F(HemmenhofenTest, RecordsEndAtAnEmptyLineOrAtAHeaderWithoutData) {
    const QString first = HeaderLine(QStringLiteral("1"), u' ', QStringLiteral("A"), QString(),
                                     QString(), QStringLiteral("1"));
    const QString second = HeaderLine(QStringLiteral("2"), u' ', QStringLiteral("A"), QString(),
                                      QString(), QStringLiteral("1"));
    // The value after the empty line still joins the first record, and the second header with its
    // value makes no record: one record, holding 10 and 20.
    ASSERT_TRUE(Read({first, QStringLiteral(" 10"), QString(), QStringLiteral(" 20"), second,
                      QStringLiteral(" 30")})
                    .Ok());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(ValuesOf(*records[0]), (std::vector<double>{10, 20}));
    ASSERT_TRUE(Read({first, QStringLiteral(" 10"), second}).Ok());
    EXPECT_EQ(records.size(), 1u);
    // A first line that is not a '.' header gives HemFileMissing and no records.
    EXPECT_EQ(Read({QStringLiteral("HEADER:"), first}).Code, HemFileMissing);
    EXPECT_TRUE(records.empty());
}

TEST_F(HemmenhofenTest, UnreadableNumbersGiveACodeWithFileAndLine) {
    const QString good = HeaderLine(QStringLiteral("1"), u' ', QStringLiteral("A"), QString(),
                                    QString(), QStringLiteral("1"));
    const QString badYear = HeaderLine(QStringLiteral("2"), u' ', QStringLiteral("A"), QString(),
                                       QString(), QStringLiteral("19x1"));
    // The block with the bad year and the one with the out-of-range value 200000 both fail, and
    // neither is kept.
    TReadResult result = Read({good, QStringLiteral(" 10"), badYear, QStringLiteral(" 10"), good,
                               QStringLiteral(" 200000")});
    // Code and Line report the first failure; every failure adds a warning, here two.
    EXPECT_EQ(result.Code, HemBadYear);
    EXPECT_EQ(result.Line, 3);
    EXPECT_EQ(result.FileName, QLatin1String("t.m"));
    ASSERT_EQ(result.Warnings.size(), 2);
    EXPECT_TRUE(result.Warnings[1].startsWith(QLatin1String("t.m, line 6:")))
        << result.Warnings[1].toStdString();
    // The readable record stays.
    EXPECT_EQ(records.size(), 1u);
}

TEST_F(HemmenhofenTest, WrittenRecordsReadBackWithTheirFields) {
    TRecord record;
    record.Header = {QStringLiteral("TreeNo=12"), QStringLiteral("Project=TE7"),
                     QStringLiteral("Sequence=A1")};
    record.Keycode = QStringLiteral("TE7.m12");
    record.Location = QStringLiteral("Unteruhldingen-Mühlhofen");
    record.Species = QStringLiteral("QU");
    record.Pith = true;
    record.SapWood = 14;
    record.Waldkante = QStringLiteral("WK");
    record.Offset = 1890;
    // Values of four digits and more, such as 9999 and 10000, must survive the writer's spacing.
    for (double value : {100.0, 1000.0, 1234.0, 9999.0, 5.0, 10000.0, 12.0}) {
        record.AppendRing(value, value);
    }
    QStringList lines;
    WriteHemmenhofenRecord(record, lines, true);
    ASSERT_TRUE(Read(lines).Ok()) << lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(records.size(), 1u);
    const TRecord& back = *records[0];
    EXPECT_EQ(back.Keycode, record.Keycode);
    // The location field is 15 columns wide (columns 19–33), so longer names come back cut.
    EXPECT_EQ(back.Location, record.Location.left(15));
    EXPECT_EQ(back.Species, record.Species);
    EXPECT_EQ(back.Pith, record.Pith);
    EXPECT_EQ(back.SapWood, 14);
    EXPECT_EQ(back.Offset, 1890);
    EXPECT_EQ(back.Header, record.Header);
    EXPECT_EQ(ValuesOf(back), ValuesOf(record));
}

TEST_F(HemmenhofenTest, RecordWithoutRingsReadsBack) {
    TRecord empty;
    empty.Header = {QStringLiteral("TreeNo=1"), QStringLiteral("Project=P")};
    QStringList lines;
    WriteHemmenhofenRecord(empty, lines, true);
    WriteHemmenhofenRecord(empty, lines, true);
    // Two empty records read as two, so a header with no values after it does not swallow the next
    // header.
    ASSERT_TRUE(Read(lines).Ok());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]->Length(), 0);
}

TEST_F(HemmenhofenTest, LongTreeNumbersKeepTheFieldsAfterThemInTheirColumns) {
    // A tree number longer than its five columns, or one that grows in capitals, is cut.
    for (const QString& treeNo :
         {QStringLiteral("1234567"), QStringLiteral("\u00DF\u00DF\u00DF")}) {
        SCOPED_TRACE(treeNo.toStdString());
        TRecord record;
        record.Header = {QStringLiteral("TreeNo=") + treeNo, QStringLiteral("Project=P")};
        record.Offset = 1901;
        record.AppendRing(100, 100);
        record.AppendRing(120, 120);
        QStringList lines;
        WriteHemmenhofenRecord(record, lines, true);
        ASSERT_TRUE(Read(lines).Ok()) << lines.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(records.size(), 1u);
        // Offset and Length come back only if the first-year field and the data were not pushed
        // out of their columns.
        EXPECT_EQ(records[0]->Offset, 1901);
        EXPECT_EQ(records[0]->Length(), 2);
    }
}

TEST_F(HemmenhofenTest, ChronologyRoundTrip) {
    TRecord record;
    record.Header = {QStringLiteral("TreeNo=3"), QStringLiteral("Project=+MEAN")};
    record.Chrono = true;
    record.Offset = -120;
    for (int i = 0; i < 9; ++i) {
        // Nine rings, values 900 to 1300 and depths 1 to 9, so depths must survive the four-field
        // layout.
        record.AppendRing(900 + 50 * i, 900 + 50 * i, QString(), 1 + i, i);
    }
    QStringList lines;
    WriteHemmenhofenRecord(record, lines, true);
    ASSERT_TRUE(Read(lines, QStringLiteral("c.ref")).Ok());
    ASSERT_EQ(records.size(), 1u);
    const TRecord& back = *records[0];
    EXPECT_TRUE(back.Chrono);
    // The '+' of "+MEAN" marks the chronology and is left out of the keycode; the extension ref
    // comes from "c.ref".
    EXPECT_EQ(back.Keycode, QLatin1String("MEAN.ref3"));
    EXPECT_EQ(back.Header, record.Header);
    EXPECT_EQ(back.Offset, -120);
    EXPECT_EQ(ValuesOf(back), ValuesOf(record));
    EXPECT_EQ((std::vector<qint32>{back.Depths.begin(), back.Depths.end()}),
              (std::vector<qint32>{record.Depths.begin(), record.Depths.end()}));
}

TEST_F(HemmenhofenTest, ProjectRoundTripThroughAFile) {
    // Hemmenhofen -> project -> Hemmenhofen keeps keycode, location, project, years and values.
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("site.k"));
    QString header = HeaderLine(QStringLiteral("    7"), u' ', QStringLiteral("BODMAN"),
                                QStringLiteral("Bodman-Schachen"), QStringLiteral("QU"),
                                QStringLiteral(" -3500"));
    // " 78910001234" is cut into fields of four: 789, 1000 and 1234.
    ASSERT_TRUE(WriteTextLines(
        first, {header, QStringLiteral(" 123 456 78910001234"), QStringLiteral("  99")}));
    TProject project;
    TRecordList read;
    ASSERT_TRUE(ReadHemmenhofenFile(first, read).Ok());
    ASSERT_EQ(read.size(), 1u);
    // The record is given a group of the project as Owner before the project takes it over.
    read[0]->Owner = project.AddGroup(NewGroup(project));
    project.AddRecord(std::move(read[0]));
    const QString second = folder.filePath(QStringLiteral("again.k"));
    ASSERT_TRUE(WriteTextLines(second, HemmenhofenExportLines(project, true, true)));
    TRecord again;
    // Records count from 0 here, so 0 is the first and only record and 1 gives HemNoSuchRecord.
    const TReadResult readAgain = ReadHemmenhofen(&again, second, 0);
    ASSERT_TRUE(readAgain.Ok()) << readAgain.Text().toStdString();
    const TRecord& original = *project.Records[0];
    EXPECT_EQ(again.Keycode, QLatin1String("BODMAN.k7"));
    EXPECT_EQ(again.Keycode, original.Keycode);
    EXPECT_EQ(again.Location, QLatin1String("Bodman-Schachen"));
    EXPECT_EQ(GetHeaderValue(QStringLiteral("Project"), again.Header), QLatin1String("BODMAN"));
    EXPECT_EQ(again.Offset, -3500);
    EXPECT_EQ(ValuesOf(again), (std::vector<double>{123, 456, 789, 1000, 1234, 99}));
    EXPECT_EQ(ReadHemmenhofen(&again, second, 1).Code, HemNoSuchRecord);
}

} // namespace
