/*
 * Tests reading and writing of the Heidelberg text format. Each record is a block of HEADER:
 * key=value lines, followed by DATA:Tree or DATA:Chrono and its numbers. The fixture's Read splits
 * a text into lines and feeds ReadHeidelbergLines, replacing the previous records. Write turns
 * those records back into lines with WriteHeidelbergRecord, so a test can read, change options and
 * write again. Tests on the shared data folder check every real file against figures from its text
 * and check that a read–write–read round trip keeps each record. The other tests use small inline
 * texts.
 */
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The folder's path literal is joined to the trailing "/heidelberg/" at compile time, so file
// names can be appended directly.
const QString HeidelbergFolder = QStringLiteral(ROVA_SHARED_DATA "/heidelberg/");

class HeidelbergTest : public ::testing::Test {
protected:
    /// Reads lines given as one text with "\n" between them.
    TReadResult Read(const QString& text) {
        // Reading appends, so clearing first makes each Read's records stand alone.
        records.clear();
        return ReadHeidelbergLines(text.split(QLatin1Char('\n')), QStringLiteral("test.fh"),
                                   options, records);
    }
    QStringList Write(bool chronosAsChronos = true, bool addRingInfo = true) {
        QStringList lines;
        for (const auto& record : records) {
            // UseYearZero is passed through so that writing uses the same year convention the
            // reading used.
            WriteHeidelbergRecord(record.get(), &lines, options.UseYearZero, chronosAsChronos,
                                  addRingInfo);
        }
        return lines;
    }
    static std::vector<double> ValuesOf(const TRecord& record) {
        // Copied into a plain vector so EXPECT_EQ can compare whole series and print them.
        return {record.Values.begin(), record.Values.end()};
    }

    TRecordList records;
    TReadOptions options;
};

// Expected figures for the first record of a file: keycode, length, Offset, first and last value
// and whether it is a chronology, plus the file's record count.
struct TRealFile {
    const char* Name;
    size_t Records;
    const char* Keycode;
    int Length;
    int Offset;
    double First;
    double Last;
    bool Chrono;
};

// Expected figures taken from the files' text (DateEnd, Length and the data lines).
const TRealFile RealFiles[] = {
    {"SET01.FH", 16, "271017", 103, -167, 125, 70, false},
    {"SET01CHR.FH", 1, "set01chr", 158, -176, 46, 125, true},
    {"SET02.FH", 24, "1901017", 115, -117, 77, 74, false},
    {"UAKK0530.fh", 1, "UAKK0530", 105, 987, 125, 46, true},
    {"Unicode-UAKK0560.fh", 1, "UAKK0560", 85, 1005, 339, 174, true},
    {"bababa.fh", 1, "bababa", 22, 1001, 50, 50, false},
    {"commented.fh", 7, "Scheibe_fr1_1", 97, 1854, 34, 38, false},
    {"commenteddouble.fh", 1, "Scheibe_fr1_1", 4, 2095, 250, 207, true},
    {"commentedquadro.fh", 1, "Scheibe_fr1_1", 4, 2095, 250, 207, true},
    {"earlylatewood.fh", 1, "UAKK0550", 80, 999, 393, 117, true},
    {"minimal-dated.fh", 1, "AMK00011", 10, 10, 452, 222, false},
    {"minimal-reldated.fh", 1, "AMK00011", 10, -8, 452, 222, false},
    {"minimal-undated.fh", 1, "AMK00011", 10, 10, 452, 222, false},
    {"minimal.fh", 1, "AMK00011", 10, 10, 452, 222, false},
    {"quadchron.fh", 1, "1997002ABF_CRN", 612, -577, 176, 29, true},
    {"singlecol.fh", 1, "271017", 16, -80, 125, 174, false},
    {"treeno.FH", 1, "271017", 103, -167, 125, 70, false},
};

TEST_F(HeidelbergTest, EveryRealFileReadsAsItsTextSays) {
    if (!QDir(HeidelbergFolder).exists()) {
        GTEST_SKIP() << "no shared data folder " << HeidelbergFolder.toStdString();
    }
    // Counting the folder's files against the table makes a file added without a table row fail
    // here.
    EXPECT_EQ(QDir(HeidelbergFolder).entryList(QDir::Files).size(), std::size(RealFiles));
    for (const TRealFile& file : RealFiles) {
        SCOPED_TRACE(file.Name);
        records.clear();
        const QString name = HeidelbergFolder + QLatin1String(file.Name);
        const TReadResult result = ReadHeidelbergFile(name, options, records);
        ASSERT_TRUE(result.Ok()) << result.Text().toStdString();
        // A real file must read without any warning, not just without failing.
        EXPECT_TRUE(result.Warnings.isEmpty())
            << result.Warnings.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(records.size(), file.Records);
        const TRecord& first = *records.front();
        EXPECT_EQ(first.Keycode, QLatin1String(file.Keycode));
        EXPECT_EQ(first.Length(), file.Length);
        EXPECT_EQ(first.Offset, file.Offset);
        EXPECT_EQ(first.Values[0], file.First);
        EXPECT_EQ(first.Values[first.Length() - 1], file.Last);
        EXPECT_EQ(first.Chrono, file.Chrono);
        QStringList listed;
        // The lister must find one entry per record, the same count the reader gives.
        ASSERT_TRUE(ListHeidelbergRecords(name, listed).Ok());
        EXPECT_EQ(listed.size(), static_cast<qsizetype>(file.Records));
        TRecord last;
        // Record numbers count from 1, so asking for number file.Records reads the last block,
        // which must match the last record of the full read.
        ASSERT_TRUE(ReadHeidelberg(&last, name, static_cast<int>(file.Records), options).Ok());
        EXPECT_EQ(last.Keycode, records.back()->Keycode);
    }
}

TEST_F(HeidelbergTest, RealFileDetails) {
    if (!QDir(HeidelbergFolder).exists()) {
        GTEST_SKIP() << "no shared data folder";
    }
    // SET01 block 16: "Pith=1", "SapWoodRings=18", "WaldKante=WKS".
    TRecord record;
    ASSERT_TRUE(
        ReadHeidelberg(&record, HeidelbergFolder + QLatin1String("SET01.FH"), 16, options).Ok());
    // SET01 has 16 records, so block 16 is its last.
    EXPECT_EQ(record.Keycode, QLatin1String("861017"));
    EXPECT_TRUE(record.Pith);
    EXPECT_EQ(record.SapWood, 18);
    EXPECT_EQ(record.Waldkante, QLatin1String("WKS"));
    // A recognised key such as Pith is moved into its field and dropped from Header. An unknown
    // key such as TreeNo is kept there verbatim.
    EXPECT_FALSE(record.Header.contains(QStringLiteral("Pith=1")));
    EXPECT_TRUE(record.Header.contains(QStringLiteral("TreeNo=25")));

    records.clear();
    ASSERT_TRUE(
        ReadHeidelbergFile(HeidelbergFolder + QLatin1String("commentedquadro.fh"), options, records)
            .Ok());
    const TRecord& quadro = *records.front();
    // This file stores four entries per ring, so each value comes with a depth and an Increasing
    // count.
    EXPECT_EQ(ValuesOf(quadro), (std::vector<double>{250, 313, 212, 207}));
    EXPECT_EQ(quadro.Depths.items(), (std::vector<qint32>{2, 2, 2, 3}));
    EXPECT_EQ(quadro.Increasing.items(), (std::vector<qint32>{2, 2, 1, 2}));
    EXPECT_EQ(quadro.RingInfos[0], QLatin1String("Flags;Comment"));
    EXPECT_EQ(quadro.RingInfos[1], QLatin1String("ABGF;Bad Ring"));
    EXPECT_EQ(quadro.RingInfos[2], QLatin1String("BSHAS"));
    EXPECT_EQ(quadro.RingInfos[3], QLatin1String("Only Comment"));
    // DataType is not taken into a field, so it stays in Header.
    EXPECT_TRUE(quadro.Header.contains(QStringLiteral("DataType=Ringwidth")));

    records.clear();
    ASSERT_TRUE(
        ReadHeidelbergFile(HeidelbergFolder + QLatin1String("commented.fh"), options, records)
            .Ok());
    EXPECT_EQ(records[0]->RingInfos[0], QLatin1String("abc;comment"));
    EXPECT_EQ(records[0]->RingInfos[1], QString());
    EXPECT_EQ(records[0]->Values[11], 41); // "41;;" on the twelfth data line
}

TEST_F(HeidelbergTest, KeysIgnoreCaseButNotABlankBeforeTheEquals) {
    // Key names match regardless of case, but "Location =X" has a blank before "=". It is not
    // taken as Location and is kept whole in Header.
    ASSERT_TRUE(Read(QStringLiteral("HEADER:\nkeycode=abc\nSPECIES=QUSP\nLocation =X\n"
                                    "dateend=1990\nDATA:Tree\n1 2 3"))
                    .Ok());
    const TRecord& record = *records.front();
    EXPECT_EQ(record.Keycode, QLatin1String("abc"));
    EXPECT_EQ(record.Species, QLatin1String("QUSP"));
    EXPECT_EQ(record.Location, QString());
    EXPECT_EQ(record.Header, QStringList({QStringLiteral("Location =X")}));
    // Offset is the first ring's year: DateEnd 1990 with 3 values gives 1990 - 3 + 1 = 1988.
    EXPECT_EQ(record.Offset, 1988);
}

TEST_F(HeidelbergTest, DateEndWinsOverDateEndRel) {
    QString text = QStringLiteral("HEADER:\nDateEnd=1990\nDateEndRel=500\nDATA:Tree\n");
    for (int i = 1; i <= 25; ++i) {
        text += QString::number(i) + QLatin1Char(' ');
    }
    ASSERT_TRUE(Read(text).Ok());
    // 1990 - 25 + 1 = 1966, so DateEnd decides and DateEndRel=500 is ignored.
    EXPECT_EQ(records.front()->Offset, 1966);
}

TEST_F(HeidelbergTest, UnitConvertsToHundredthsOfAMillimetre) {
    ASSERT_TRUE(Read(QStringLiteral("HEADER:\nUnit=1/1000 mm\nDATA:Tree\n1234 20")).Ok());
    // Values are converted to hundredths of a millimetre: 1234 thousandths become 123.4, and 20
    // becomes 2.
    EXPECT_EQ(ValuesOf(*records.front()), (std::vector<double>{123.4, 2}));
    ASSERT_TRUE(Read(QStringLiteral("HEADER:\nUNIT=1/10 mm\nDATA:Tree\n12")).Ok());
    EXPECT_EQ(records.front()->Values[0], 120);
    // The common ways of writing a unit, with the value 12 they give.
    const std::pair<QString, double> units[] = {
        {QStringLiteral("0.01 mm"), 12},   {QStringLiteral("1/100 mm"), 12},
        {QStringLiteral("mm"), 1200},      {QStringLiteral("1/1000 mm"), 1.2},
        {QStringLiteral("0.001 mm"), 1.2}, {QStringLiteral("micron"), 1.2},
        {QStringLiteral("\u00b5m"), 1.2},  {QStringLiteral("\u03bcm"), 1.2},
        {QStringLiteral("0,1 MM"), 120},
    };
    for (const auto& [unit, value] : units) {
        SCOPED_TRACE(unit.toStdString());
        ASSERT_TRUE(
            Read(QStringLiteral("HEADER:\nUnit=") + unit + QStringLiteral("\nDATA:Tree\n12")).Ok());
        // EXPECT_DOUBLE_EQ because results such as 1.2 come from division and need not be exact in
        // binary.
        EXPECT_DOUBLE_EQ(records.front()->Values[0], value);
    }
    const TReadResult unknown = Read(QStringLiteral("HEADER:\nUnit=inch\nDATA:Tree\n12"));
    EXPECT_EQ(unknown.Code, FHUnknownLayout);
    EXPECT_EQ(unknown.Line, 2);
    EXPECT_TRUE(records.empty());
}

TEST_F(HeidelbergTest, FailuresNameFileAndLine) {
    struct TCase {
        const char* Text;
        int Code;
        int Line;
    };
    const TCase cases[] = {
        {"HEADER:\nKeycode=a\nDATA:Triple\n1 2 3", FHUnknownLayout, 3},
        {"HEADER:\nKeycode=a", FHNoData, 1},
        {"HEADER:\nKeycode=a\nDATA:Tree", FHNoData, 1},
        {"HEADER:\nKeycode=a\nDATA:Tree\n0 0 x", FHNoData, 3},
        {"HEADER:\nKeycode=a\nDATA:Tree\n5 200000", FHBadValue, 4},
        {"no header at all", FHNoSuchRecord, 0},
    };
    for (const TCase& one : cases) {
        SCOPED_TRACE(one.Text);
        const TReadResult result = Read(QLatin1String(one.Text));
        EXPECT_EQ(result.Code, one.Code);
        EXPECT_EQ(result.Line, one.Line);
        // The message starts with the file name given to the reader.
        EXPECT_TRUE(result.Text().startsWith(QLatin1String("test.fh")))
            << result.Text().toStdString();
        EXPECT_TRUE(records.empty());
    }
    TRecord record;
    EXPECT_EQ(ReadHeidelberg(&record, QStringLiteral("/no/such/file.fh"), 1, options).Code,
              FHFileMissing);
    // A null record is reported as FHNoRecordObject even though the file is also missing, so that
    // check comes first.
    EXPECT_EQ(ReadHeidelberg(nullptr, QStringLiteral("/no/such/file.fh"), 1, options).Code,
              FHNoRecordObject);
}

TEST_F(HeidelbergTest, ListerForgetsTheBlockBefore) {
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("a.fh"));
    ASSERT_TRUE(WriteTextLines(name, QStringLiteral("HEADER:\nKeycode=A\nLength=2\nDATA:Tree\n1 2\n"
                                                    "HEADER:\nDATA:Tree\n3\n"
                                                    "HEADER:\nKeycode=C\nLength=1\nDATA:Tree\n4")
                                         .split(QLatin1Char('\n'))));
    QStringList list;
    ASSERT_TRUE(ListHeidelbergRecords(name, list).Ok());
    // The listing is "keycode [length]". The second block has neither key and lists as " []"
    // rather than keeping A's values.
    EXPECT_EQ(list, QStringList(
                        {QStringLiteral("A [2]"), QStringLiteral(" []"), QStringLiteral("C [1]")}));
    TRecord third;
    ASSERT_TRUE(ReadHeidelberg(&third, name, 3, options).Ok());
    EXPECT_EQ(third.Keycode, QLatin1String("C"));
    // Only three blocks exist, so number 4 gives FHNoSuchRecord.
    EXPECT_EQ(ReadHeidelberg(&third, name, 4, options).Code, FHNoSuchRecord);
    // Not listed without "HEADER:" on the first line, yet still readable.
    const QString late = folder.filePath(QStringLiteral("late.fh"));
    ASSERT_TRUE(WriteTextLines(late, {QStringLiteral("x"), QStringLiteral("HEADER:"),
                                      QStringLiteral("DATA:Tree"), QStringLiteral("5")}));
    // Recognition and listing look only at the first line, but ReadHeidelberg finds the later
    // HEADER: and reads the block.
    EXPECT_FALSE(IsHeidelbergFile(late));
    EXPECT_EQ(ListHeidelbergRecords(late, list).Code, 2);
    TRecord record;
    EXPECT_TRUE(ReadHeidelberg(&record, late, 1, options).Ok());
}

TEST_F(HeidelbergTest, ZeroInsideAChronologyKeepsLaterYears) {
    // A chronology takes four entries per ring, the first being the value; the second line of all
    // zeros is padding.
    ASSERT_TRUE(Read(QStringLiteral("HEADER:\nDateEnd=1903\nDATA:Chrono\n"
                                    "  100    2    2    0    0    2    1    1  300    2    1    1"
                                    "  400    3    2    1\n"
                                    "    0    0    0    0    0    0    0    0    0    0    0    0"
                                    "    0    0    0    0"))
                    .Ok());
    const TRecord& record = *records.front();
    // The second ring's 0 lies inside the series, so it is kept as a ring noted "Ring inserted",
    // and the later rings keep their years.
    EXPECT_EQ(ValuesOf(record), (std::vector<double>{100, 0, 300, 400}));
    EXPECT_EQ(record.RingInfos[1], QLatin1String("Ring inserted"));
    // Four rings ending in 1903 start at 1903 - 4 + 1 = 1900, so GetYear(1903) is the last value,
    // 400.
    EXPECT_EQ(record.Offset, 1900);
    EXPECT_EQ(record.GetYear(1903).Value, 400);
}

TEST_F(HeidelbergTest, TreeDataRules) {
    options.MissingRingValue = 7;
    ASSERT_TRUE(Read(QStringLiteral("HEADER:\nDATA:Tree\n 10 x -3 7 12;;cracked\n"
                                    "  13 ;;lost\n 0 14 0 0"))
                    .Ok());
    const TRecord& record = *records.front();
    // "x" and -3 are skipped; "12;;cracked" ends its line; trailing zeros are padding.
    EXPECT_EQ(ValuesOf(record), (std::vector<double>{10, 7, 12, 13, 0, 14}));
    EXPECT_EQ(record.RingInfos[1], QLatin1String("Ring inserted"));
    EXPECT_EQ(record.RingInfos[2], QLatin1String("cracked"));
    // ";;lost" stands apart from 13 by a blank, so it is not taken as that ring's note.
    EXPECT_EQ(record.RingInfos[3], QString());
}

TEST_F(HeidelbergTest, YearZeroRule) {
    struct TCase {
        bool UseYearZero;
        int FileEnd;     // DateEnd in the file
        int InternalEnd; // end year in the record
        int WrittenEnd;  // DateEnd written back
    };
    // Without year zero, file years of 0 or less move up by one when read (-1 to 0, -100 to -99)
    // and down by one when written. A file's 0 therefore reads like -1 and is written back as -1.
    // With year zero, every year passes through unchanged.
    const TCase cases[] = {
        {false, 5, 5, 5},   {false, 1, 1, 1},    {false, 0, 0, -1},
        {false, -1, 0, -1}, {false, -2, -1, -2}, {false, -100, -99, -100},
        {true, 0, 0, 0},    {true, -1, -1, -1},  {true, 5, 5, 5},
    };
    for (const TCase& one : cases) {
        SCOPED_TRACE(testing::Message() << one.UseYearZero << " " << one.FileEnd);
        options.UseYearZero = one.UseYearZero;
        ASSERT_TRUE(
            Read(QStringLiteral("HEADER:\nDateEnd=%1\nDATA:Tree\n1 2 3").arg(one.FileEnd)).Ok());
        EXPECT_EQ(records.front()->EndYear(), one.InternalEnd);
        EXPECT_TRUE(Write().contains(QStringLiteral("DateEnd=%1").arg(one.WrittenEnd)));
    }
}

TEST_F(HeidelbergTest, WriterLayout) {
    auto record = std::make_unique<TRecord>();
    record->Keycode = QStringLiteral("K1");
    record->Waldkante = QStringLiteral("WKSX");
    record->Pith = true;
    for (int i = 1; i <= 25; ++i) {
        record->AppendRing(i, i);
    }
    record->RingInfos.Set(12, QStringLiteral("frost"));
    record->Header = {QStringLiteral("TreeNo=5"), QStringLiteral("no equals sign"),
                      QStringLiteral("Unit=1/1000 mm")};
    records.push_back(std::move(record));
    const QStringList plain = Write(true, false);
    // The fixed keys come first, Species and Location written even when empty, and Waldkante cut
    // from "WKSX" to three characters.
    EXPECT_EQ(plain.mid(0, 8),
              QStringList({QStringLiteral("HEADER:"), QStringLiteral("Keycode=K1"),
                           QStringLiteral("Length=25"), QStringLiteral("DateEnd=24"),
                           QStringLiteral("Species="), QStringLiteral("Location="),
                           QStringLiteral("Pith=1"), QStringLiteral("WaldKante=WKS")}));
    EXPECT_EQ(plain[8], QLatin1String("TreeNo=5"));
    // "TreeNo=5" is kept, while the line without "=" and the Unit line are not written back.
    EXPECT_EQ(plain[9], QLatin1String("DATA:Tree"));
    EXPECT_EQ(plain.size(), 13);
    // Values go ten to a line in fields of six, and the last line is padded with zeros: 10 header
    // lines plus 3 data lines make 13.
    EXPECT_EQ(plain[12],
              QLatin1String("    21    22    23    24    25     0     0     0     0     0"));
    const QStringList withInfo = Write(true, true);
    // The frost note is on the 13th value, in the second group of ten. Those ten values get a line
    // each, giving 10 + 1 + 10 + 1 = 22 lines.
    EXPECT_EQ(withInfo.size(), 22); // the second group of ten becomes ten lines
    EXPECT_EQ(withInfo[13], QLatin1String("    13;;frost"));
}

TEST_F(HeidelbergTest, ChronologyBlockAndSignatureMark) {
    auto record = std::make_unique<TRecord>();
    record->Chrono = true;
    record->AppendRing(100.4, 100, QString(), 4, 4, 0, 0);
    // 100.4 and 99.5 are both written as 100; the last argument, 100, is the figure the star
    // marking compares against markFrom.
    record->AppendRing(99.5, 99, QString(), 4, 4, 0, 100);
    records.push_back(std::move(record));
    QStringList lines;
    // Four entries per ring in fields of six, four rings to a line, with empty ring slots padded
    // with zeros. Only the ring whose figure reaches markFrom 75 gets a '*'.
    WriteDataBlock(*records.front(), lines, true, 75, 6, false);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QLatin1String("   100     4     0     0  *100     4     4     0"
                                      "     0     0     0     0     0     0     0     0"));
    // With no markFrom, or one above 100, no ring is starred.
    for (const std::optional<int> markFrom : {std::optional<int>(), std::optional<int>(101)}) {
        lines.clear();
        WriteDataBlock(*records.front(), lines, true, markFrom, 6, false);
        EXPECT_FALSE(lines[0].contains(QLatin1Char('*'))) << markFrom.value_or(-1);
    }
    lines.clear();
    WriteDataBlock(*records.front(), lines, false, 75, 6, false);
    // The ten-value layout gives 10 fields of 6, that is 60 characters.
    EXPECT_EQ(lines[0].size(), 60);
    EXPECT_FALSE(lines[0].contains(QLatin1Char('*'))); // the ten-value layout marks nothing

    // With "Ring information" ticked a chronology keeps its four-entry lines: the layout other
    // readers of the format expect, and the values and depths read back.
    records.front()->RingInfos.Set(1, QStringLiteral("frost"));
    const QStringList withInfo = Write(true, true);
    const qsizetype data = withInfo.indexOf(QStringLiteral("DATA:Chrono"));
    ASSERT_GE(data, 0);
    ASSERT_EQ(withInfo.size(), data + 2);
    // The chronology stays one four-entry line even with a note; the note itself is left out.
    EXPECT_EQ(withInfo[data + 1].size(), 80);
    EXPECT_FALSE(withInfo[data + 1].contains(QLatin1String(";;")));
    TRecordList again;
    ASSERT_TRUE(ReadHeidelbergLines(withInfo, QStringLiteral("again.fh"), options, again).Ok());
    ASSERT_EQ(again.size(), 1u);
    // The rounded values and the depth read back, so the layout stays readable.
    EXPECT_EQ(ValuesOf(*again.front()), (std::vector<double>{100, 100}));
    EXPECT_EQ(again.front()->Depths[1], 4);
}

/// Everything a round trip must keep.
void ExpectSameRecord(const TRecord& a, const TRecord& b) {
    EXPECT_EQ(a.Keycode, b.Keycode);
    EXPECT_EQ(a.Offset, b.Offset);
    EXPECT_EQ(a.Values.items(), b.Values.items());
    EXPECT_EQ(a.Depths.items(), b.Depths.items());
    // Notes are compared only for tree series.
    if (!a.Chrono) {
        // The four-entry lines of a chronology have no place for ring information.
        EXPECT_EQ(a.RingInfos, b.RingInfos);
    }
    EXPECT_EQ(a.Pith, b.Pith);
    EXPECT_EQ(a.SapWood, b.SapWood);
    EXPECT_EQ(a.Waldkante, b.Waldkante);
    EXPECT_EQ(a.Chrono, b.Chrono);
    EXPECT_EQ(a.Location, b.Location);
    EXPECT_EQ(a.Species, b.Species);
}

TEST_F(HeidelbergTest, RoundTripKeepsEverything) {
    if (!QDir(HeidelbergFolder).exists()) {
        GTEST_SKIP() << "no shared data folder";
    }
    // Both year conventions are run, so the year shift must undo itself on writing.
    for (bool yearZero : {false, true}) {
        options.UseYearZero = yearZero;
        for (const TRealFile& file : RealFiles) {
            SCOPED_TRACE(file.Name);
            records.clear();
            ASSERT_TRUE(
                ReadHeidelbergFile(HeidelbergFolder + QLatin1String(file.Name), options, records)
                    .Ok());
            TRecordList again;
            ASSERT_TRUE(
                ReadHeidelbergLines(Write(), QStringLiteral("again.fh"), options, again).Ok());
            ASSERT_EQ(again.size(), records.size());
            for (size_t i = 0; i < records.size(); ++i) {
                ExpectSameRecord(*records[i], *again[i]);
            }
        }
    }
}

} // namespace
