/*
 * Tests for reading WinDendro tab-separated text files. WinDendroLines builds a file from a header
 * line, a line of column names and one line per tree. The fixture reads those lines into a shared
 * record list. The tests check where the widths start for each version, how both decimal
 * separators are parsed under any locale, how ordering and last-ring year set the dates, and how
 * broken or empty lines are reported. One test reads a shared file with six trees.
 */
#include "formats/R4_Files.h"
#include "model/R4_Objects.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

const QString WinDendroFile = QStringLiteral(ROVA_SHARED_DATA "/windendro/IRA1-5(Kelcey).TXT");

/// A WinDendro file of the given version and ordering with one tree line per entry: the
/// columns of the names, then the widths from the version's first width field.
QStringList WinDendroLines(int version, const char* ordering, const QList<QStringList>& trees) {
    // Version 3 puts the first width in field 12 and any other version in field 35. The header's
    // fourth field holds this plus one, 13 or 36.
    const int widthsAt = version == 3 ? 12 : 35;
    QStringList names(widthsAt, QString());
    names[0] = QStringLiteral("TreeName");
    names[2] = QStringLiteral("Site identification");
    names[3] = QStringLiteral("YearLastRing");
    names[9] = QStringLiteral("RingCount");
    names[10] = QStringLiteral("ImageName");
    // The header line carries the version, the number above and the ordering: "P" for pith to bark
    // or "B" for bark to pith in these tests.
    QStringList lines{QStringLiteral("WINDENDRO\t%1\tR\t%2\t%3\tI\tN\tRING")
                          .arg(version)
                          .arg(widthsAt + 1)
                          .arg(QLatin1String(ordering)),
                      names.join(QLatin1Char('\t'))};
    for (const QStringList& tree : trees) {
        // tree: name, site, last year, widths...
        QStringList fields(widthsAt, QStringLiteral("0"));
        fields[0] = tree[0];
        fields[1] = QString();
        fields[2] = tree[1];
        fields[3] = tree[2];
        fields[9] = QString::number(tree.size() - 3);
        fields[10] = tree[0] + QLatin1String(".tif");
        fields += tree.mid(3);
        lines.append(fields.join(QLatin1Char('\t')) + QLatin1Char('\t'));
    }
    return lines;
}

class WinDendroTest : public ::testing::Test {
protected:
    // Resets the default locale, because CommaAndPointUnderEitherLocale sets it to German and
    // would otherwise leave that for later tests.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    TReadResult Read(const QStringList& lines) {
        records.clear();
        return ReadWinDendroLines(lines, QStringLiteral("w.txt"), options, records);
    }
    static std::vector<double> ValuesOf(const TRecord& record) {
        return {record.Values.begin(), record.Values.end()};
    }

    TRecordList records;
    TReadOptions options;
};

// Millimetre widths are stored times 100, so 1.25 and 1,25 both give 125, and 0.123 gives 12.3.
// Only the image name turns up as a header entry.
TEST_F(WinDendroTest, VersionDecidesWhereWidthsStart) {
    for (int version : {3, 4}) {
        ASSERT_TRUE(Read(WinDendroLines(version, "P",
                                        {{QStringLiteral("T1"), QStringLiteral("Site"),
                                          QStringLiteral("0"), QStringLiteral("1.25"),
                                          QStringLiteral("1,25"), QStringLiteral("0.123")}}))
                        .Ok());
        ASSERT_EQ(records.size(), 1u) << version;
        const TRecord& record = *records[0];
        EXPECT_EQ(record.Keycode, QLatin1String("T1"));
        EXPECT_EQ(record.Location, QLatin1String("Site"));
        EXPECT_EQ(record.Header, QStringList{QStringLiteral("ImageFile=T1.tif")});
        ASSERT_EQ(record.Length(), 3) << version;
        EXPECT_DOUBLE_EQ(record.Values[0], 125);
        EXPECT_DOUBLE_EQ(record.Values[1], 125);
        EXPECT_DOUBLE_EQ(record.Values[2], 12.3);
        // Undated: the series starts at year 0 until the user dates it.
        EXPECT_EQ(record.Offset, 0);
    }
}

// Both "2,5" and "2.5" read as 250 whichever locale is the default. An unreadable width such as
// "x" becomes 0, and the read still succeeds.
TEST_F(WinDendroTest, CommaAndPointUnderEitherLocale) {
    for (const char* locale : {"C", "de_DE"}) {
        QLocale::setDefault(QLocale(QLatin1String(locale)));
        ASSERT_TRUE(Read(WinDendroLines(
                             4, "P",
                             {{QStringLiteral("T"), QString(), QStringLiteral("0"),
                               QStringLiteral("2,5"), QStringLiteral("2.5"), QStringLiteral("x")}}))
                        .Ok());
        EXPECT_EQ(ValuesOf(*records[0]), (std::vector<double>{250, 250, 0})) << locale;
    }
}

TEST_F(WinDendroTest, OrderingAndLastRingYear) {
    // The offset follows from the last-ring year and the count: 1997 - 3 + 1 = 1995.
    ASSERT_TRUE(
        Read(WinDendroLines(4, "B",
                            {{QStringLiteral("T"), QString(), QStringLiteral("1997"),
                              QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}}))
            .Ok());
    const TRecord& record = *records[0];
    // Bark to pith: the first width is the outermost ring.
    EXPECT_EQ(ValuesOf(record), (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(record.EndYear(), 1997);
    EXPECT_EQ(record.Offset, 1995);
}

TEST_F(WinDendroTest, LastRingYearBeforeOneFollowsTheYearZeroRule) {
    for (const bool useYearZero : {false, true}) {
        options.UseYearZero = useYearZero;
        ASSERT_TRUE(Read(WinDendroLines(4, "P",
                                        {{QStringLiteral("T"), QString(), QStringLiteral("-5"),
                                          QStringLiteral("1"), QStringLiteral("2")}}))
                        .Ok());
        // Without a year zero the year -5 is the internal year -4.
        EXPECT_EQ(records[0]->EndYear(), useYearZero ? -5 : -4) << useYearZero;
    }
}

// The tree with no widths still yields an empty record. The line of 40 tabs and the blank line
// give neither a record nor the reported error. The "Short" line has a ring count of 5 in field 9
// but only 11 fields. The result points at the last line, which is one-based, and the two good
// trees are kept.
TEST_F(WinDendroTest, EmptyTreesClosingLinesAndBrokenLines) {
    QStringList lines = WinDendroLines(4, "P",
                                       {{QStringLiteral("Empty"), QString(), QStringLiteral("0")},
                                        {QStringLiteral("Two"), QString(), QStringLiteral("0"),
                                         QStringLiteral("1"), QStringLiteral("2")}});
    lines.append(QString(40, QLatin1Char('\t')));
    lines.append(QString());
    lines.append(QStringLiteral("Short\t\t\t\t\t\t\t\t\t5\t"));
    const TReadResult result = Read(lines);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->Length(), 0);
    EXPECT_EQ(records[1]->Length(), 2);
    EXPECT_EQ(result.Code, WDBadRecord);
    EXPECT_EQ(result.Line, lines.size());
    // A first line that does not start with WINDENDRO gives WDFileMissing. A proper first line
    // followed by a names line too short for any tree gives WDBadRecord.
    EXPECT_EQ(Read({QStringLiteral("HEADER:"), QStringLiteral("x")}).Code, WDFileMissing);
    EXPECT_EQ(Read({QStringLiteral("WINDENDRO\t4"), QStringLiteral("TreeName\tRingCount")}).Code,
              WDBadRecord);
}

TEST_F(WinDendroTest, RealFileReadsItsSixTrees) {
    TRecordList trees;
    // This uses default options rather than the fixture's, and a list of its own.
    const TReadResult result = ReadWinDendroFile(WinDendroFile, TReadOptions(), trees);
    ASSERT_TRUE(result.Ok()) << result.Text().toStdString();
    // Figures counted from the file: name, ring count, first and last width (mm).
    struct TTree {
        const char* Name;
        int Rings;
        double First;
        double Last;
    };
    // The trees are expected in the file's own order, and every one ends in 1997.
    const TTree expected[] = {{"3", 67, 0.395, 1.364},  {"5", 58, 0.802, 0.769},
                              {"1", 56, 0.465, 1.365},  {"2b", 52, 0.198, 0.613},
                              {"32", 52, 0.271, 0.781}, {"4", 44, 0.443, 0.752}};
    ASSERT_EQ(trees.size(), std::size(expected));
    for (size_t i = 0; i < trees.size(); ++i) {
        const TRecord& tree = *trees[i];
        EXPECT_EQ(tree.Keycode, QLatin1String(expected[i].Name));
        EXPECT_EQ(tree.Location, QLatin1String("IRA"));
        ASSERT_EQ(tree.Length(), expected[i].Rings) << expected[i].Name;
        EXPECT_DOUBLE_EQ(tree.Values[0], expected[i].First * 100) << expected[i].Name;
        EXPECT_DOUBLE_EQ(tree.Values[tree.Length() - 1], expected[i].Last * 100)
            << expected[i].Name;
        EXPECT_EQ(tree.EndYear(), 1997) << expected[i].Name;
    }
}

} // namespace
