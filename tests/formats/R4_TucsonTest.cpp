/*
 * Tests for reading and writing Tucson ring-width files (.rwl) and chronologies (.crn). The
 * fixture resets the global settings before each test. It feeds text to the line readers as a list
 * split on newlines and keeps the series read in one shared record list. Some tests read shared
 * data files and compare them with figures counted from their text, and they skip when that folder
 * is absent. Others build files in a temporary folder, so that the file kind, the identifier
 * columns and negative years are decided by the reader. The rest check the writer's column layout,
 * identifier generation and a write-then-read round trip.
 */
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

// Built from the ROVA_SHARED_DATA macro; every test that reads from here first checks that the
// folder exists and skips if it doesn't.
const QString TucsonFolder = QStringLiteral(ROVA_SHARED_DATA "/tucson/");

class TucsonTest : public ::testing::Test {
protected:
    // Each test starts from the factory settings, so that a setting changed by one test cannot
    // alter how the next one reads.
    void SetUp() override { Settings() = FactorySettings(); }

    // A headerLines of -1 goes into TTucsonOptions::HeaderLines unchanged; HeaderLines passes 0 to
    // read the header lines as data. The list is emptied first, so each call's checks see only
    // that read's series.
    TReadResult ReadRings(const QString& text, int headerLines = -1) {
        records.clear();
        TTucsonOptions options;
        options.HeaderLines = headerLines;
        return ReadTucsonRingLines(text.split(QLatin1Char('\n')), QStringLiteral("test.rwl"),
                                   options, readOptions, records);
    }
    // Copies the values into a std::vector, so that EXPECT_EQ can compare a whole series against a
    // braced list and print both sides when they differ.
    static std::vector<double> ValuesOf(const TRecord& record) {
        return {record.Values.begin(), record.Values.end()};
    }

    TRecordList records;
    TReadOptions readOptions;
};

// Expected figures for one shared ring-width file: the series count, and the identifier, first
// year, length and first and last value of its first series.
struct TRingFile {
    const char* Name;
    size_t Series;
    const char* Id;
    int FirstYear;
    int Length;
    double First;
    double Last;
};

// Figures counted from the files' text; 1/1000 mm values are divided by 10.
const TRingFile RingFiles[] = {
    {"AKK00010.rwl", 1, "AKK00010", 1386, 80, 200, 165},
    {"OneSeries.rwl", 1, "538132", 1754, 138, 394, 33},
    {"ThreeSeries.rwl", 3, "538132", 1754, 138, 394, 33},
    {"alge001.rwl", 33, "LMO01A", 1822, 184, 59, 71},
    {"bcdates.rwl", 1, "AKK00010", -384, 80, 200, 165},
    {"ca533.rwl", 34, "CAM011", 1530, 454, 104, 68},
    {"cana295.rwl", 18, "BIS001A", 1952, 57, 233.9, 27.6},
    {"cana326_error.rwl", 219, "SF05NW", 1764, 236, 40.6, 19.6},
    {"co021.rwl", 35, "641114", 1270, 694, 148, 24},
    {"hundreds.rwl", 3, "538132", 1754, 138, 394, 33},
    {"microns.rwl", 3, "538132", 1754, 138, 394, 33},
    {"min.rwl", 2, "SeriesA", 1, 4, 10, 70},
    {"mixedunits.rwl", 5, "538132", 1754, 138, 394, 33},
    {"nm580.rwl", 119, "BCS05B", 1370, 621, 137.3, 46.7},
    {"nm580e.rwl", 119, "BCS05B", 1370, 621, 101.1, 41.5},
    {"nm580l.rwl", 109, "BCS05B", 1370, 556, 36.1, 8.2},
    {"tenths.rwl", 3, "538132", 1754, 138, 394, 33},
    {"viet001.rwl", 82, "BDF02A", 1640, 213, 119.8, 40.5},
    {"wa082.rwl", 23, "712011", 1811, 173, 153, 48},
};

// Every file is checked as not being a chronology. The records are checked even for the error
// file, because the read still yields its 219 series after the bad year is reported.
TEST_F(TucsonTest, EveryRingWidthFileReadsAsItsTextSays) {
    if (!QDir(TucsonFolder).exists()) {
        GTEST_SKIP() << "no shared data folder " << TucsonFolder.toStdString();
    }
    for (const TRingFile& file : RingFiles) {
        SCOPED_TRACE(file.Name);
        records.clear();
        const QString name = TucsonFolder + QLatin1String(file.Name);
        EXPECT_FALSE(IsTucsonChronology(name));
        const TReadResult result = ReadTucsonRingFile(name, TTucsonOptions(), readOptions, records);
        if (QLatin1String(file.Name) == QLatin1String("cana326_error.rwl")) {
            // Series FAD23B starts in 1205 with six values; its next line says 1210.
            EXPECT_EQ(result.Code, TucsonBadYear);
            // The bad-year report names the one-based line where the mismatch is found, and the
            // full text names the file.
            EXPECT_EQ(result.Line, 3118);
            EXPECT_TRUE(result.Text().contains(name)) << result.Text().toStdString();
            EXPECT_TRUE(result.Message.contains(QLatin1String("FAD23B")));
        } else {
            EXPECT_TRUE(result.Ok()) << result.Text().toStdString();
        }
        // An ASSERT here ends the whole test, not just this file's iteration, so the later files
        // go unchecked once a count is wrong.
        ASSERT_EQ(records.size(), file.Series);
        const TRecord& first = *records.front();
        EXPECT_EQ(first.Keycode, QLatin1String(file.Id));
        EXPECT_EQ(first.Offset, file.FirstYear);
        EXPECT_EQ(first.Length(), file.Length);
        EXPECT_DOUBLE_EQ(first.Values[0], file.First);
        EXPECT_DOUBLE_EQ(first.Values[first.Length() - 1], file.Last);
    }
}

/// The ring-width lines of one series in the usual layout: the identifier in columns 1-8
/// (blank-padded), the year in 9-12 (or "-" and the year in 8-12), six-column values, 999.
QStringList SeriesLines(const QString& id, int firstYear, int length, std::mt19937& random) {
    // Widths are random whole numbers from 20 to 400, appended with the same number for both
    // arguments of AppendRing. The writer then lays them out, and only the identifier columns are
    // rewritten.
    std::uniform_int_distribution<int> width(20, 400);
    TRecord record;
    record.Offset = firstYear;
    for (int i = 0; i < length; ++i) {
        const int value = width(random);
        record.AppendRing(value, value);
    }
    QStringList lines;
    WriteTucsonRecord(record, QStringLiteral("ID"), lines);
    for (QString& line : lines) {
        // The writer's six-column identifier replaced; a longer one takes the blank after it,
        // and column 8 too unless that holds the "-" of a negative year.
        const qsizetype idColumns = id.size() <= 6 ? 6 : (line[7] == u'-' ? 7 : 8);
        line = id.leftJustified(idColumns) + line.mid(idColumns);
    }
    return lines;
}

/// Decade lines of a chronology: 4-digit indices and 3-digit depths, 9990 after the end.
QStringList ChronologyLines(const QString& id, int firstDecade, int decades) {
    // Three header lines come first, numbered 1 to 3 after the identifier. The year follows the id
    // directly in four columns, so a 6-character id puts it in columns 7-10.
    QStringList lines = {id + QStringLiteral(" 1 Site"), id + QStringLiteral(" 2 Country"),
                         id + QStringLiteral(" 3 Someone")};
    for (int d = 0; d < decades; ++d) {
        QString line = id + QString::number(firstDecade + 10 * d).rightJustified(4);
        for (int j = 0; j < 10; ++j) {
            // In the last decade the slots from the sixth on hold the 9990 end marker with depth
            // 0, so 30 decades give 29*10 + 5 = 295 values.
            const bool last = d == decades - 1 && j >= 5;
            // Indices run from 900 to 1199 and depths from 1 to 40. For example d = 0, j = 0 gives
            // " 900" and "  1", and d = 1, j = 2 gives " 933" and "  2".
            line += QString::number(last ? 9990 : 900 + (d * 7 + j * 13) % 300).rightJustified(4) +
                    QString::number(last ? 0 : 1 + d % 40).rightJustified(3);
        }
        lines.append(line);
    }
    return lines;
}

// ReadRecordFile gets only the file and reports the kind it chose. Each case is built so that a
// guess made from the first lines alone would pick the wrong kind or the wrong columns.
TEST_F(TucsonTest, TheKindOfAFileIsDecidedByAllOfItsLines) {
    // A fixed seed makes the random widths, and so the written files, the same on every run.
    std::mt19937 random(3);
    // 21 series with 7-character identifiers and a last one with 6 characters from 1713.
    QStringList sevenCharacters;
    for (int s = 0; s < 21; ++s) {
        sevenCharacters += SeriesLines(QStringLiteral("ABC%1A").arg(s, 3, 10, QLatin1Char('0')),
                                       1650 + s, 100, random);
    }
    sevenCharacters += SeriesLines(QStringLiteral("XYZ123"), 1713, 38, random);
    // BC years: columns 7-10 of "-2100" and "-2090" read -21 and -20, like two decades.
    QStringList bcYears;
    for (int s = 0; s < 3; ++s) {
        bcYears += SeriesLines(QStringLiteral("BCS%1").arg(s, 3, 10, QLatin1Char('0')),
                               -2104 + 7 * s, 300, random);
    }
    // Years run from -6000 to 1999, so the five-character years such as "-6000" take columns 8-12,
    // and the series crosses from negative to positive years.
    const QStringList longSeries = SeriesLines(QStringLiteral("LONG01"), -6000, 8000, random);
    const QStringList twoChronologies = ChronologyLines(QStringLiteral("CHR001"), 1500, 30) +
                                        ChronologyLines(QStringLiteral("CHR002"), 1600, 12);
    struct TCase {
        const char* Name;
        QStringList Lines;
        TRecordFileKind Kind;
        size_t Records;
        int FirstLength;
    };
    const TCase cases[] = {
        {"seven-character ids", sevenCharacters, TRecordFileKind::TucsonRings, 22, 100},
        {"BC years", bcYears, TRecordFileKind::TucsonRings, 3, 300},
        {"8000 years BC", longSeries, TRecordFileKind::TucsonRings, 1, 8000},
        {"two chronologies", twoChronologies, TRecordFileKind::TucsonChronology, 2, 295},
    };
    // The folder and every case file are removed when the test ends. Each case is written under
    // its own name.
    QTemporaryDir folder;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = folder.filePath(QLatin1String(c.Name));
        ASSERT_TRUE(WriteTextLines(file, c.Lines));
        records.clear();
        // Starting from Unknown shows that the reader set the kind itself.
        TRecordFileKind kind = TRecordFileKind::Unknown;
        const TReadResult result = ReadRecordFile(file, readOptions, records, &kind);
        EXPECT_TRUE(result.Ok()) << result.Text().toStdString();
        EXPECT_EQ(kind, c.Kind);
        ASSERT_EQ(records.size(), c.Records);
        EXPECT_EQ(records.front()->Length(), c.FirstLength);
    }
    // The records left after the loop are those of the last case, the two chronologies, and the
    // first of them, CHR001, starts with decade 1500.
    EXPECT_EQ(records.front()->Offset, 1500);
}

// Precision is taken from each series' own end marker rather than from the file. In the text
// below, SeriesA ends with 999, so its values stay in 1/100 mm. SeriesB ends with -9999, so it is
// in 1/1000 mm and each value is divided by 10, for example 200 becomes 20.
TEST_F(TucsonTest, PrecisionIsDecidedPerSeries) {
    if (!QDir(TucsonFolder).exists()) {
        GTEST_SKIP() << "no shared data folder";
    }
    // Passing the vector makes the reader report one entry per series read, with the precision
    // found for it.
    std::vector<TTucsonSeriesInfo> series;
    ASSERT_TRUE(ReadTucsonRingFile(TucsonFolder + QLatin1String("mixedunits.rwl"), TTucsonOptions(),
                                   readOptions, records, &series)
                    .Ok());
    ASSERT_EQ(series.size(), 5u);
    EXPECT_TRUE(series[0].Precision1000);
    EXPECT_FALSE(series[1].Precision1000);
    EXPECT_EQ(records[1]->Keycode, QLatin1String("AKK00010"));
    EXPECT_EQ(records[1]->Values[0], 200); // 1/100 mm, not 20.0
    EXPECT_EQ(records[1]->EndYear(), 1468);
    // Both series of min.rwl: one in 1/100 mm, one in 1/1000 mm.
    ASSERT_TRUE(ReadRings(QStringLiteral("SeriesA  1   10 30 50 70 999\n"
                                         "SeriesB  1   200 400 600 800 -9999"))
                    .Ok());
    EXPECT_EQ(ValuesOf(*records[0]), (std::vector<double>{10, 30, 50, 70}));
    EXPECT_EQ(ValuesOf(*records[1]), (std::vector<double>{20, 40, 60, 80}));
}

TEST_F(TucsonTest, StopMarkersAndMissingRings) {
    // 999 in a 1/1000 mm series is a value when the series goes on; the stop marker never is.
    readOptions.MissingRingValue = 7;
    // Worked through: AAA001 ends with -9999, so it is 1/1000 mm. 100 becomes 10, the 999 of 1996
    // is a value because the series goes on, and it becomes 99.9, as does the 999 of 1997. The 0
    // is a missing ring replaced by MissingRingValue 7 without scaling, and 300 becomes 30. BBB001
    // ends with 999, so its values stay unscaled, and the 999 in mid-line is a value.
    ASSERT_TRUE(ReadRings(QStringLiteral("AAA001  1995   100   999\n"
                                         "AAA001  1997   999     0   300 -9999\n"
                                         "BBB001  1990  9990   999   120   999"))
                    .Ok());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(ValuesOf(*records[0]), (std::vector<double>{10, 99.9, 99.9, 7, 30}));
    EXPECT_EQ(records[0]->RingInfos[3], QLatin1String("Ring inserted"));
    EXPECT_EQ(ValuesOf(*records[1]), (std::vector<double>{9990, 999, 120}));
    // A value of 9990 in a ring-width file does not make it a chronology.
    EXPECT_FALSE(IsTucsonChronology(QStringLiteral("BBB001  1990  9990   999   120   999\n"
                                                   "BBB001  2000  9990   999   120   999")
                                        .split(QLatin1Char('\n'))));
}

TEST_F(TucsonTest, NegativeYearsAndIdentifierColumns) {
    // "ABCDEFG-1234" is a 7-character id with the minus sign in column 8. "AKK00010-384" is an
    // 8-character id with "-384" in columns 9-12.
    ASSERT_TRUE(ReadRings(QStringLiteral("ABCDEFG-1234   100   200   300   400   500   999\n"
                                         "AKK00010-384   200   999"))
                    .Ok());
    EXPECT_EQ(records[0]->Keycode, QLatin1String("ABCDEFG"));
    EXPECT_EQ(records[0]->Offset, -1234);
    EXPECT_EQ(records[1]->Keycode, QLatin1String("AKK00010"));
    EXPECT_EQ(records[1]->Offset, -384);
}

TEST_F(TucsonTest, DecadeYearsAreChecked) {
    const TReadResult result = ReadRings(QStringLiteral("AAA001  1995   100   200\n"
                                                        "AAA001  2000   300   999\n"
                                                        "BBB001  1990   100   999"));
    EXPECT_EQ(result.Code, TucsonBadYear);
    EXPECT_EQ(result.Line, 2);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->Keycode, QLatin1String("BBB001"));
}

TEST_F(TucsonTest, HeaderLines) {
    const QString text =
        QStringLiteral("538    1 Laagennus,Pyhantunturi N WIDTH_RING PISY -\n"
                       "538    2 Finland   Scots pine, Scotch pine 320  6700-2707 1670 1978 -\n"
                       "538    3 FRITZ SCHWEINGRUBER -\n"
                       "538132  1754   394   370   999");
    ASSERT_TRUE(ReadRings(text).Ok());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->Location, QLatin1String("Laagennus,Pyhantunturi N WIDTH_RING PISY -"));
    EXPECT_TRUE(
        records[0]->Header.contains(QStringLiteral("Lead Investigator=FRITZ SCHWEINGRUBER -")));
    EXPECT_TRUE(records[0]->Header.contains(QStringLiteral("Country=Finland   ")));
    // Without skipping them, header lines are lines of no series and are reported.
    const TReadResult unskipped = ReadRings(text, 0);
    EXPECT_FALSE(unskipped.Ok());
    EXPECT_EQ(unskipped.Line, 1);
    EXPECT_EQ(records.size(), 1u);
}

// Expected figures for one shared chronology file: keycode, first year, length, first and last
// index, and the depth of the first year.
struct TChronologyFile {
    const char* Name;
    const char* Keycode;
    int FirstYear;
    int Length;
    double First;
    double Last;
    qint32 FirstDepth;
};

TEST_F(TucsonTest, EveryChronologyFileReadsAsItsTextSays) {
    if (!QDir(TucsonFolder).exists()) {
        GTEST_SKIP() << "no shared data folder";
    }
    const TChronologyFile files[] = {
        {"Tucson1.crn", "107000", 1370, 619, 56.7, 108.3, 1},
        {"Tucson2.crn", "REAMSS", 1814, 182, 105.5, 122.4, 1},
        {"Tucson3.crn", "BOST02", 1454, 316, 26.7, 6.4, 1},
    };
    for (const TChronologyFile& file : files) {
        SCOPED_TRACE(file.Name);
        records.clear();
        const QString name = TucsonFolder + QLatin1String(file.Name);
        EXPECT_TRUE(IsTucsonChronology(name));
        // The values are compared with EXPECT_NEAR to allow for the rounding in the division from
        // the file's integers.
        const TReadResult result = ReadTucsonChronologyFile(name, true, readOptions, records);
        ASSERT_TRUE(result.Ok()) << result.Text().toStdString();
        ASSERT_EQ(records.size(), 1u);
        const TRecord& record = *records.front();
        EXPECT_EQ(record.Keycode, QLatin1String(file.Keycode));
        EXPECT_TRUE(record.Chrono);
        EXPECT_EQ(record.Offset, file.FirstYear);
        EXPECT_EQ(record.Length(), file.Length);
        EXPECT_NEAR(record.Values[0], file.First, 1e-9);
        EXPECT_NEAR(record.Values[record.Length() - 1], file.Last, 1e-9);
        EXPECT_EQ(record.Depths[0], file.FirstDepth);
    }
}

TEST_F(TucsonTest, ChronologyValuesAndTwoChronologies) {
    // The first header line is padded to 61 columns so that "QUSP" lands in columns 62-65, from
    // which the species is read.
    const QString text = QStringLiteral("AAA001 1 First site").leftJustified(61) +
                         QStringLiteral("QUSP\n") +
                         QStringLiteral("AAA001 2 Germany\n"
                                        "AAA001 3 Someone\n"
                                        "AAA0011990 950  51000  5 900  49990  0\n"
                                        "BBB001 1 Second site\n"
                                        "BBB001 2 France\n"
                                        "BBB001 3 Else\n"
                                        "BBB0012000 500  2 600  39990  0");
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Index values are scaled by TucsonMeanValue/1000: with 1000, 950 stays 950, and with 100
    // below it becomes 95.
    readOptions.TucsonMeanValue = 1000;
    ASSERT_TRUE(
        ReadTucsonChronologyLines(lines, QStringLiteral("t.crn"), true, readOptions, records).Ok());
    EXPECT_EQ(ValuesOf(*records[0]), (std::vector<double>{950, 1000, 900}));
    records.clear();
    readOptions.TucsonMeanValue = 100;
    ASSERT_TRUE(
        ReadTucsonChronologyLines(lines, QStringLiteral("t.crn"), true, readOptions, records).Ok());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(ValuesOf(*records[0]), (std::vector<double>{95, 100, 90}));
    EXPECT_EQ(records[0]->Increasing[1], 2); // depth 5 gives 2 increasing
    EXPECT_EQ(records[0]->Species, QLatin1String("QUSP"));
    EXPECT_EQ(records[1]->Keycode, QLatin1String("BBB001"));
    EXPECT_EQ(records[1]->Offset, 2000);
    EXPECT_TRUE(records[1]->Header.contains(QStringLiteral("Country=France")));
}

TEST_F(TucsonTest, AValueOutOfRangeEndsItsChronologyAndTheNextOneIsRead) {
    // A depth of -12: the chronology is refused at its line, and reading goes on after it.
    const QStringList lines = QStringLiteral("AAA001 1 First\nAAA001 2 Germany\nAAA001 3 Someone\n"
                                             "AAA0011990 950  51000-12 900  49990  0\n"
                                             "AAA0012000 950  5\n"
                                             "BBB001 1 Second\nBBB001 2 France\nBBB001 3 Else\n"
                                             "BBB0012000 500  2 600  39990  0")
                                  .split(QLatin1Char('\n'));
    const TReadResult result =
        ReadTucsonChronologyLines(lines, QStringLiteral("t.crn"), true, readOptions, records);
    EXPECT_EQ(result.Code, TucsonBadValue);
    EXPECT_EQ(result.Line, 4);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->Keycode, QLatin1String("BBB001"));
}

TEST_F(TucsonTest, WriterLines) {
    // The values are 10.5, 21, 31.5 and so on. The expected text shows them rounded half to even
    // (31.5 to 32, 52.5 to 52), the keycode padded on the left with zeros to six characters, a
    // first line that stops at the decade boundary after 1999, and the 999 end marker after the
    // last value.
    TRecord record;
    record.Offset = 1995;
    for (int i = 1; i <= 13; ++i) {
        record.AppendRing(i * 10.5, 0);
    }
    QStringList lines;
    WriteTucsonRecord(record, QStringLiteral("AB1"), lines);
    EXPECT_EQ(lines, QStringList({QStringLiteral("000AB1  1995    10    21    32    42    52"),
                                  QStringLiteral("000AB1  2000    63    74    84    94   105"
                                                 "   116   126   136   999")}));
    TRecord five;
    five.Offset = 1995;
    for (int i = 0; i < 5; ++i) {
        five.AppendRing(100, 100);
    }
    lines.clear();
    // The keycode is cut to its first six characters. The five values fill the 1995 line, so the
    // 2000 line holds only the end marker.
    WriteTucsonRecord(five, QStringLiteral("LONGKEYCODE"), lines);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QLatin1String("LONGKE  2000   999"));
    TRecord negative;
    negative.Offset = -1234;
    for (int i = 0; i < 6; ++i) {
        negative.AppendRing(1, 1);
    }
    lines.clear();
    WriteTucsonRecord(negative, QStringLiteral("NEG001"), lines);
    // Negative decades also break at multiples of ten: -1234 to -1231 fill the first line and
    // -1230 starts the next. The year takes columns 8-12.
    EXPECT_EQ(lines, QStringList({QStringLiteral("NEG001 -1234     1     1     1     1"),
                                  QStringLiteral("NEG001 -1230     1     1   999")}));
}

TEST_F(TucsonTest, IdentifiersGeneratedAndToldApart) {
    // The number is zero-padded so the id fills six characters. A long prefix gives up characters
    // on its left, so "ABCDEF" with 12 keeps "CDEF".
    EXPECT_EQ(MakeTucsonId(QStringLiteral("AB"), 1), QLatin1String("AB0001"));
    EXPECT_EQ(MakeTucsonId(QStringLiteral("ABCDEF"), 12), QLatin1String("CDEF12"));
    QStringList notes;
    // Both eight-character ids cut to "SITE00", and "SITE01" is already taken by the third entry,
    // so the second one becomes "SITE02". Only that changed id is named in a note. A short id is
    // zero-padded on the left.
    const QStringList ids = UniqueTucsonIds({QStringLiteral("SITE0011"), QStringLiteral("SITE0012"),
                                             QStringLiteral("SITE01"), QStringLiteral("X")},
                                            &notes);
    EXPECT_EQ(ids, QStringList({QStringLiteral("SITE00"), QStringLiteral("SITE02"),
                                QStringLiteral("SITE01"), QStringLiteral("00000X")}));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(QLatin1String("SITE0012")));
}

// The first read's result is not checked, so the file with a bad year still takes part with the
// series it yields. Values come back equal to the originals rounded by std::nearbyint, which in
// the default rounding mode rounds halves to even, as the writer does.
TEST_F(TucsonTest, RoundTripKeepsSeries) {
    if (!QDir(TucsonFolder).exists()) {
        GTEST_SKIP() << "no shared data folder";
    }
    for (const TRingFile& file : RingFiles) {
        SCOPED_TRACE(file.Name);
        records.clear();
        ReadTucsonRingFile(TucsonFolder + QLatin1String(file.Name), TTucsonOptions(), readOptions,
                           records);
        QStringList keycodes;
        for (const auto& record : records) {
            keycodes.append(record->Keycode);
        }
        // The ids are made unique first because the written identifiers must tell the series apart
        // when they are read back.
        const QStringList ids = UniqueTucsonIds(keycodes, nullptr);
        QStringList lines;
        for (size_t i = 0; i < records.size(); ++i) {
            WriteTucsonRecord(*records[i], ids[static_cast<int>(i)], lines);
        }
        TRecordList again;
        const TReadResult result = ReadTucsonRingLines(lines, QStringLiteral("again.rwl"),
                                                       TTucsonOptions(), readOptions, again);
        ASSERT_TRUE(result.Ok()) << result.Text().toStdString();
        ASSERT_EQ(again.size(), records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(again[i]->Keycode, ids[static_cast<int>(i)]);
            EXPECT_EQ(again[i]->Offset, records[i]->Offset);
            ASSERT_EQ(again[i]->Length(), records[i]->Length());
            for (int ring = 0; ring < records[i]->Length(); ++ring) {
                EXPECT_EQ(again[i]->Values[ring], std::nearbyint(records[i]->Values[ring]));
            }
        }
    }
}

} // namespace
