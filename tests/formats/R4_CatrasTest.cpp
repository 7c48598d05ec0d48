/*
 * Tests the CATRAS reader on byte images built in memory and on sample files in the shared data
 * folder. TCatrasBytes starts from a zeroed 128-byte header, writes header fields at fixed
 * offsets, and appends values and depths as little-endian 16-bit integers. CatrasTest::Read passes
 * those bytes to ReadCatrasBytes, which fills the fixture's single record under its options. The
 * tests cover header text and numbers, the state byte, the year-zero rule, padding and missing
 * rings, chronology depths, the too-short and missing-file codes, and agreement with the
 * Heidelberg file of the same series.
 */
#include "formats/R4_Files.h"
#include "model/R4_Objects.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString CatrasFolder = QStringLiteral(ROVA_SHARED_DATA "/catras/");

/// A CATRAS file in memory: the header fields a test sets, then the values (and depths).
struct TCatrasBytes {
    // The header setters overwrite bytes inside these 128; only Values, FillBlock and Append make
    // the array longer.
    QByteArray Bytes = QByteArray(128, '\0');

    TCatrasBytes& Text(int offset, const QByteArray& text) {
        // Replacing text.size() bytes with the same number of bytes overwrites in place, so the
        // header stays 128 bytes long when offset plus length fits.
        Bytes.replace(offset, text.size(), text);
        return *this;
    }
    // Low byte first; negative numbers come out in two's complement, for example −4 is stored as
    // 0xFC 0xFF.
    TCatrasBytes& Int16(int offset, int value) {
        Bytes[offset] = static_cast<char>(value & 0xFF);
        Bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
        return *this;
    }
    TCatrasBytes& Byte(int offset, int value) {
        Bytes[offset] = static_cast<char>(value);
        return *this;
    }
    /// Values after the header, their count in the header; padding -1 not counted separately.
    TCatrasBytes& Values(const std::vector<int>& values) {
        // The count includes every value given, padding included: {40, −1, −3, 50, −1, −1, −1}
        // stores a count of 7.
        Int16(44, static_cast<int>(values.size()));
        for (int value : values) {
            Bytes.append(static_cast<char>(value & 0xFF));
            Bytes.append(static_cast<char>((value >> 8) & 0xFF));
        }
        return *this;
    }
    /// Fills up to the next 128-byte block, as the files store their values.
    TCatrasBytes& FillBlock() {
        // Pads with 0x7f to a multiple of 128. A header plus three values is 134 bytes and grows
        // to 256, so data appended next starts a fresh block.
        while (Bytes.size() % 128 != 0) {
            Bytes.append('\x7f');
        }
        return *this;
    }
    // Unlike Values this leaves the count at offset 44 untouched. That lets depths follow a
    // chronology, or makes the stored count disagree with the bytes actually present.
    TCatrasBytes& Append(const std::vector<int>& numbers) {
        for (int number : numbers) {
            Bytes.append(static_cast<char>(number & 0xFF));
            Bytes.append(static_cast<char>((number >> 8) & 0xFF));
        }
        return *this;
    }
};

// The loop tests read again into the same record, so their expectations rely on each read setting
// Pith, Waldkante, Offset and Chrono afresh.
class CatrasTest : public ::testing::Test {
protected:
    TReadResult Read(const TCatrasBytes& file) {
        return ReadCatrasBytes(&record, file.Bytes, QStringLiteral("test.cat"), options);
    }
    // Copies the values into a std::vector so whole series can be compared with EXPECT_EQ.
    std::vector<double> Values() const { return {record.Values.begin(), record.Values.end()}; }

    TRecord record;
    TReadOptions options;
};

TEST_F(CatrasTest, HeaderFieldsBecomeTheRecordsHeader) {
    TCatrasBytes file;
    // Location at 0, keycode at 32, sapwood at 46, first year at 54, species at 59 and the person
    // id at 84. The leading space, trailing spaces and 0x01 bytes are expected to be trimmed from
    // the text fields.
    file.Text(0, " Site\x84name \x01").Text(32, "KEY1    ").Int16(46, 12).Int16(54, 1901);
    file.Text(59, "QU").Text(84, "AB\x01 ").Values({10, 20, 30});
    ASSERT_TRUE(Read(file).Ok());
    // Header text is code page 437: 0x84 is a small a with diaeresis.
    EXPECT_EQ(record.Location, QStringLiteral("Site\u00E4name"));
    EXPECT_EQ(record.Keycode, QLatin1String("KEY1"));
    EXPECT_EQ(record.SapWood, 12);
    EXPECT_EQ(record.Offset, 1901);
    EXPECT_EQ(record.Species, QLatin1String("QU"));
    EXPECT_EQ(record.Header, QStringList{QStringLiteral("PersId=AB")});
    EXPECT_EQ(Values(), (std::vector<double>{10, 20, 30}));
    // Byte 83 is left at zero, which is not a chronology, and the mean is (10 + 20 + 30) / 3 = 20.
    EXPECT_FALSE(record.Chrono);
    EXPECT_EQ(record.Mean, 20);
}

TEST_F(CatrasTest, IntegersArePlainLittleEndian) {
    // 32 values: the low byte of the count is 0x20 and still means 32.
    std::vector<int> values(32, 100);
    TCatrasBytes file;
    // 0x0520 at offset 54 must read back as the first year 1312 and 0x0020 at 46 as a sapwood of
    // 32; the count written by Values is 32 as well.
    file.Int16(54, 0x0520).Int16(46, 0x0020).Values(values);
    ASSERT_TRUE(Read(file).Ok());
    EXPECT_EQ(record.Length(), 32);
    EXPECT_EQ(record.Offset, 0x0520);
    EXPECT_EQ(record.SapWood, 32);
}

TEST_F(CatrasTest, StateByteSetsPithAndWaneyEdge) {
    struct TCase {
        int State;
        bool Pith;
        const char* Waldkante;
    };
    // States 1 and 3 set pith, 2 and 3 set Waldkante to "WK ", and 7 sets neither, so the byte is
    // not a plain bit test.
    for (const TCase& one : {TCase{0, false, ""}, TCase{1, true, ""}, TCase{2, false, "WK "},
                             TCase{3, true, "WK "}, TCase{7, false, ""}}) {
        TCatrasBytes file;
        file.Byte(52, one.State).Values({5});
        ASSERT_TRUE(Read(file).Ok());
        EXPECT_EQ(record.Pith, one.Pith) << one.State;
        EXPECT_EQ(record.Waldkante, QLatin1String(one.Waldkante)) << one.State;
    }
}

TEST_F(CatrasTest, FirstYearFollowsTheYearZeroRule) {
    struct TCase {
        bool UseYearZero;
        int Stored;
        int Offset;
    };
    // Without year zero, stored years of zero or less move up by one (−5 to −4, 0 to 1) while 7
    // stays 7. With year zero the stored value is kept.
    for (const TCase& one : {TCase{false, -5, -4}, TCase{false, 0, 1}, TCase{false, 7, 7},
                             TCase{true, -5, -5}, TCase{true, 0, 0}}) {
        options.UseYearZero = one.UseYearZero;
        TCatrasBytes file;
        file.Int16(54, one.Stored).Values({5});
        ASSERT_TRUE(Read(file).Ok());
        EXPECT_EQ(record.Offset, one.Offset) << one.Stored << " " << one.UseYearZero;
    }
}

TEST_F(CatrasTest, PaddingEndsTheSeriesAndOtherNegativesAreMissingRings) {
    options.MissingRingValue = 7;
    TCatrasBytes file;
    // Only the trailing run of −1 is padding and is dropped. The −1 and −3 inside the series
    // become missing rings with the value 7 and a non-empty ring info.
    file.Values({40, -1, -3, 50, -1, -1, -1});
    ASSERT_TRUE(Read(file).Ok());
    EXPECT_EQ(Values(), (std::vector<double>{40, 7, 7, 50}));
    EXPECT_FALSE(record.RingInfos[1].isEmpty());
    EXPECT_TRUE(record.RingInfos[0].isEmpty());
}

TEST_F(CatrasTest, ChronologyReadsItsDepthsFromTheBlockAfterItsValues) {
    TCatrasBytes file;
    // Byte 83 set to 2 marks a chronology. Its three values fill bytes 128 to 133, FillBlock pads
    // to 256, and the depths 1, 2, 3 follow there.
    file.Byte(83, 2).Values({100, 110, 120}).FillBlock().Append({1, 2, 3});
    ASSERT_TRUE(Read(file).Ok());
    EXPECT_TRUE(record.Chrono);
    EXPECT_EQ(Values(), (std::vector<double>{100, 110, 120}));
    EXPECT_EQ((std::vector<qint32>{record.Depths.begin(), record.Depths.end()}),
              (std::vector<qint32>{1, 2, 3}));
    // A tree curve (1) and a raw series (0) have no depths.
    for (int kind : {0, 1}) {
        TCatrasBytes series;
        series.Byte(83, kind).Values({100, 110});
        ASSERT_TRUE(Read(series).Ok());
        EXPECT_FALSE(record.Chrono);
        // Raw series and tree curves still get depths, and the test expects 1 for each ring.
        EXPECT_EQ(record.Depths[1], 1);
    }
}

TEST_F(CatrasTest, ShortFilesGiveACodeNamingTheFile) {
    TCatrasBytes counted;
    // This header claims 10 values while only 3 follow.
    counted.Int16(44, 10).Append({1, 2, 3});
    TCatrasBytes chronology;
    chronology.Byte(83, 2).Values({100, 110}).FillBlock().Append({1});
    // The cases are no bytes, 127 bytes (one short of a header), a count larger than the data, and
    // a chronology whose depth block holds one depth for two values.
    const QByteArray cases[] = {QByteArray(), QByteArray(127, ' '), counted.Bytes,
                                chronology.Bytes};
    for (const QByteArray& bytes : cases) {
        const TReadResult result =
            ReadCatrasBytes(&record, bytes, QStringLiteral("short.cat"), options);
        EXPECT_EQ(result.Code, CatrasTooShort) << bytes.size();
        EXPECT_TRUE(result.Text().startsWith(QLatin1String("short.cat")))
            << result.Text().toStdString();
        // On each of these failures the record must be left with no values.
        EXPECT_EQ(record.Length(), 0);
    }
    const TReadResult missing = ReadCatras(&record, QStringLiteral("/no/such/file.cat"), options);
    EXPECT_EQ(missing.Code, CatrasFileMissing);
    EXPECT_TRUE(missing.Text().contains(QLatin1String("/no/such/file.cat")));
}

// A count of −4 is read as no values and is not an error.
TEST_F(CatrasTest, NegativeCountReadsNoValues) {
    TCatrasBytes file;
    file.Int16(44, -4);
    ASSERT_TRUE(Read(file).Ok());
    EXPECT_EQ(record.Length(), 0);
}

// Expected figures for one sample file; a null Header means the record has no header lines.
struct TCatrasFile {
    const char* Name;
    const char* Keycode;
    const char* Location;
    int FirstYear;
    int Length;
    double First;
    double Last;
    bool Chrono;
    const char* Header;
};

// Figures counted from the files' bytes.
const TCatrasFile CatrasFiles[] = {
    {"AKK00010.CAT", "AKK00010", "amsterdam kostverloren 4-1-14", 1386, 80, 200, 165, false,
     "PersId=EH"},
    {"OBL10001.CAT", "OBL10001", "AVERAGE 1", 249, 96, 140, 219, false, "PersId=TW"},
    {"OBL10002.CAT", "OBL10002", "AVERAGE 2", 249, 96, 140, 219, true, "PersId=TW"},
    {"UAKK0530.CAT", "UAKK0530", "AKKERMAN2  053 0", 987, 105, 125, 46, false, "PersId=TW"},
    {"bcdated.CAT", "P853041C", "test 5bc", -4, 79, 373, 90, false, nullptr},
    {"undated.CAT", "p853041B", "test undated", 1, 79, 373, 90, false, nullptr},
};

// Length is checked with ASSERT before the first and last values are indexed, so a short read
// cannot index out of range.
TEST_F(CatrasTest, RealFilesReadWithTheirSeries) {
    for (const TCatrasFile& one : CatrasFiles) {
        const QString name = QString::fromLatin1(one.Name);
        TRecord read;
        const TReadResult result = ReadCatras(&read, CatrasFolder + name, options);
        ASSERT_TRUE(result.Ok()) << result.Text().toStdString();
        EXPECT_EQ(read.Keycode, QLatin1String(one.Keycode)) << one.Name;
        EXPECT_EQ(read.Location, QLatin1String(one.Location)) << one.Name;
        EXPECT_EQ(read.Offset, one.FirstYear) << one.Name;
        ASSERT_EQ(read.Length(), one.Length) << one.Name;
        EXPECT_EQ(read.Values[0], one.First) << one.Name;
        EXPECT_EQ(read.Values[one.Length - 1], one.Last) << one.Name;
        EXPECT_EQ(read.Chrono, one.Chrono) << one.Name;
        EXPECT_EQ(read.Header, one.Header ? QStringList{QLatin1String(one.Header)} : QStringList())
            << one.Name;
    }
    TRecord chronology;
    ASSERT_TRUE(
        ReadCatras(&chronology, CatrasFolder + QLatin1String("OBL10002.CAT"), options).Ok());
    // OBL10002 is the chronology among the samples: its 96 depths start at 1, end at 2 and reach
    // at most 3.
    EXPECT_EQ(chronology.Depths[0], 1);
    EXPECT_EQ(chronology.Depths[95], 2);
    EXPECT_EQ(*std::max_element(chronology.Depths.begin(), chronology.Depths.end()), 3);
}

// The same series read from a CATRAS file and from its Heidelberg file must give the same first
// year and values.
TEST_F(CatrasTest, SameSeriesAsItsHeidelbergFile) {
    TRecord catras;
    TRecord heidelberg;
    ASSERT_TRUE(ReadCatras(&catras, CatrasFolder + QLatin1String("UAKK0530.CAT"), options).Ok());
    ASSERT_TRUE(ReadHeidelberg(&heidelberg,
                               QStringLiteral(ROVA_SHARED_DATA "/heidelberg/UAKK0530.fh"), 1,
                               options)
                    .Ok());
    EXPECT_EQ(catras.Offset, heidelberg.Offset);
    EXPECT_EQ((std::vector<double>{catras.Values.begin(), catras.Values.end()}),
              (std::vector<double>{heidelberg.Values.begin(), heidelberg.Values.end()}));
}

TEST_F(CatrasTest, ReadRecordFileKnowsCatrasByItsExtension) {
    TRecordList records;
    TRecordFileKind kind = TRecordFileKind::Unknown;
    // Goes through the general entry point rather than ReadCatras and expects it to report the
    // Catras kind and a single record.
    ASSERT_TRUE(
        ReadRecordFile(CatrasFolder + QLatin1String("AKK00010.CAT"), options, records, &kind).Ok());
    EXPECT_EQ(kind, TRecordFileKind::Catras);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->Keycode, QLatin1String("AKK00010"));
}

} // namespace
