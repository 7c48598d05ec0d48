#include "analysis/R4_Scan.h"
#include "analysis/R4_StatxLiteral.h"
#include "model/R4_Settings.h"

#include <QDate>
#include <algorithm>
#include <gtest/gtest.h>

using statx_test::MakeSeries;

namespace {

class ScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        Settings().StatisticsThresholdOlap = 25;
    }
};

std::vector<double> Widths(std::mt19937& random, int length) {
    std::lognormal_distribution<double> width(std::log(100.0), 0.4);
    std::vector<double> values(static_cast<size_t>(length));
    for (double& value : values) {
        value = std::nearbyint(width(random));
    }
    return values;
}

std::vector<TCandidateRow> Scan(TRecord& sample, const TRecord& reference,
                                const TCancelQuery& cancel = {}) {
    std::vector<TCandidateRow> rows;
    const int count = ScanPositions(
        sample, reference, [&](const TCandidateRow& row) { rows.push_back(row); }, cancel);
    EXPECT_EQ(count, static_cast<int>(rows.size()));
    return rows;
}

TEST_F(ScanTest, PositionsAroundAHundredYearReference) {
    std::mt19937 random(1);
    const auto reference = MakeSeries(1500, Widths(random, 100));
    const auto sample = MakeSeries(0, Widths(random, 50));
    const std::vector<TCandidateRow> rows = Scan(*sample, *reference);
    ASSERT_EQ(rows.size(), 141u);
    EXPECT_EQ(rows.front().Position, 1455);
    EXPECT_EQ(rows.back().Position, 1595);
    EXPECT_EQ(rows.front().Overlap, 5);
    EXPECT_EQ(rows.front().EndYear, 1504);
    EXPECT_EQ(sample->Offset, 1600); // the last position evaluated
}

TEST_F(ScanTest, SynchronisationLimitsClampTheEndYear) {
    TScanOptions options;
    options.SyncEndYear = 2004;
    const TPositionRange range = ScanRange(50, 1911, 100, options); // reference ends in 2010
    EXPECT_EQ(range.Last, 1955);
    EXPECT_EQ(range.First, 1862);
    options.SyncStartYear = 1950;
    EXPECT_EQ(ScanRange(50, 1911, 100, options).First, 1901);
    options.SyncEndYear = 1900;
    EXPECT_TRUE(ScanRange(50, 1911, 100, options).Empty());
}

TEST_F(ScanTest, ASampleCoredThisYearFindsItsPlaceWithFactorySettings) {
    std::mt19937 random(5);
    const int thisYear = QDate::currentDate().year();
    const std::vector<double> widths = Widths(random, 200);
    const auto reference = MakeSeries(thisYear - 199, widths);
    const auto sample = MakeSeries(0, std::vector<double>(widths.end() - 60, widths.end()));
    const std::vector<TCandidateRow> rows = Scan(*sample, *reference);
    const auto best = std::max_element(
        rows.begin(), rows.end(),
        [](const TCandidateRow& a, const TCandidateRow& b) { return a.TBP < b.TBP; });
    ASSERT_NE(best, rows.end());
    EXPECT_EQ(best->EndYear, thisYear);
}

TEST_F(ScanTest, ThresholdsDecideWhichShortOverlapsGiveRows) {
    std::mt19937 random(2);
    const auto reference = MakeSeries(1500, Widths(random, 100));
    const auto sample = MakeSeries(0, Widths(random, 50));
    Settings().StatisticsUseThresholds = true;
    Settings().StatisticsThresholdUseBP = true;
    Settings().StatisticsThresholdBP = 0;
    std::vector<TCandidateRow> rows = Scan(*sample, *reference);
    int shortOverlaps = 0;
    for (const TCandidateRow& row : rows) {
        if (row.Overlap == 3) {
            ++shortOverlaps;
            EXPECT_EQ(row.TBP, 0); // tried, but the t-test is invalid
        }
    }
    EXPECT_EQ(shortOverlaps, 2);
    Settings().StatisticsThresholdBP = 0.01;
    for (const TCandidateRow& row : Scan(*sample, *reference)) {
        EXPECT_GE(row.TBP, 0.01);
        EXPECT_GE(row.Overlap, 6);
    }
    Settings().StatisticsThresholdUseBP = false;
    Settings().StatisticsThresholdUseOL = true;        // overlap >= 25 of 50 possible
    EXPECT_EQ(Scan(*sample, *reference).size(), 101u); // positions 1475 .. 1575
}

TEST_F(ScanTest, CancellationStopsBeforeThePositionAndLeavesTheSampleAtTheLastOne) {
    std::mt19937 random(3);
    const auto reference = MakeSeries(1500, Widths(random, 100));
    const auto sample = MakeSeries(7, Widths(random, 50));
    int asked = 0;
    Scan(*sample, *reference, [&] { return ++asked > 10; });
    EXPECT_EQ(asked, 11);
    EXPECT_EQ(sample->Offset, 1460);
    sample->Offset = 7;
    EXPECT_TRUE(Scan(*sample, *reference, [] { return true; }).empty());
    EXPECT_EQ(sample->Offset, 7);
}

TCandidateRow Row(int position, double tbp, const char* mark) {
    TCandidateRow row;
    row.Position = position;
    row.EndYear = position + 9;
    row.TBP = tbp;
    row.Significance = QLatin1String(mark);
    return row;
}

std::vector<int> Positions(const std::vector<TCandidateRow>& rows) {
    std::vector<int> positions;
    for (const TCandidateRow& row : rows) {
        positions.push_back(row.Position);
    }
    return positions;
}

TEST_F(ScanTest, SortingByShownTextsKeepsPositionOrderForEqualTexts) {
    std::vector<TCandidateRow> rows = {Row(1, 3.001, "  #"), Row(2, 5.5, "###"),
                                       Row(3, 2.999, "   "), Row(4, 5.5, " ##"), Row(5, -1, "")};
    SortCandidates(rows, 0); // TBP, largest first; 3.001 and 2.999 both show "3.00"
    EXPECT_EQ(Positions(rows), (std::vector<int>{2, 4, 1, 3, 5}));
    SortCandidates(rows, -2);
    EXPECT_EQ(Positions(rows), (std::vector<int>{5, 1, 3, 2, 4}));
    SortCandidates(rows, 5);
    EXPECT_EQ(Positions(rows), (std::vector<int>{2, 4, 1, 3, 5}));
    SortCandidates(rows, -5);
    EXPECT_EQ(Positions(rows), (std::vector<int>{5, 3, 1, 4, 2}));
    SortCandidates(rows, -1);
    EXPECT_EQ(Positions(rows), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(CompareCandidates(rows[0], rows[0], 2), 0);
    EXPECT_EQ(CompareCandidates(Row(1, 3.001, ""), Row(3, 2.999, ""), 2), -1);
    EXPECT_EQ(CompareCandidates(Row(3, 2.999, ""), Row(1, 3.001, ""), 2), 1);
}

TEST_F(ScanTest, CandidateTexts) {
    TTTestResult t;
    t.TBP = 4.5678;
    t.THO = -1.234;
    t.Overlap = 120;
    TGleichlaufResult g;
    g.Gleichlauf = 66.666;
    g.Significance = QStringLiteral(" ##");
    g.PointerGleichlauf = 80;
    g.PointerYears = 5;
    g.Overlap = 120;
    const TCandidateRow row = MakeCandidateRow(-49, 50, t, g, 1234.5);
    const char* texts[] = {"-1", "4.57", "-1.23", "66.70", "  ##", "80.00", "5", "1.23E+03", "120"};
    for (int column = 1; column <= CandidateColumns; ++column) {
        EXPECT_EQ(CandidateText(row, column), QLatin1String(texts[column - 1])) << column;
    }
    EXPECT_EQ(CandidateHeader(8, TSlotTest::SDD), QStringLiteral("SDD"));
    EXPECT_EQ(CandidateHeader(5, TSlotTest::DI1), QStringLiteral("   "));
}

// The scan written as its definition reads: move the sample, compare literally, gate.
std::vector<TCandidateRow> LiteralScan(TRecord& sample, const TRecord& reference) {
    const TSettings& settings = Settings();
    const int length = sample.Length();
    qint64 first = static_cast<qint64>(reference.Offset) - length + 1;
    if (first + length < settings.SyncStartYear) {
        first = settings.SyncStartYear - length + 1;
    }
    qint64 last = static_cast<qint64>(reference.Offset) + reference.Length();
    if (last + length > settings.SyncEndYear) {
        last = settings.SyncEndYear - length + 1;
    }
    std::vector<TCandidateRow> rows;
    for (qint64 position = first; position <= last; ++position) {
        sample.Offset = static_cast<int>(position);
        TTTestResult t;
        literal::CalcTTest(sample, reference, t);
        if (settings.StatisticsUseThresholds
                ? settings.StatisticsThresholdUseOL && t.Overlap < settings.StatisticsThresholdOlap
                : t.Overlap < 5) {
            continue;
        }
        TGleichlaufResult g;
        literal::CalcGleichlauf(sample, reference, g);
        const double s = literal::CalcSlotTest(sample, reference, t, g);
        if (settings.StatisticsUseThresholds &&
            ((settings.StatisticsThresholdUseBP && t.TBP < settings.StatisticsThresholdBP) ||
             (settings.StatisticsThresholdUseHO && t.THO < settings.StatisticsThresholdHO) ||
             (settings.StatisticsThresholdUseGL && g.Gleichlauf < settings.StatisticsThresholdGL) ||
             (settings.StatisticsThresholdUseDI &&
              s < settings.StatisticsThresholdSlot[static_cast<size_t>(settings.SlotTest)]) ||
             (settings.StatisticsThresholdUseOL && g.Overlap < settings.StatisticsThresholdOlap))) {
            continue;
        }
        rows.push_back(MakeCandidateRow(position, length, t, g, s));
    }
    return rows;
}

void RandomThresholds(std::mt19937& random) {
    std::uniform_int_distribution<int> coin(0, 1);
    std::uniform_real_distribution<double> level(-1, 4);
    TSettings& settings = Settings();
    settings.StatisticsUseThresholds = coin(random);
    settings.StatisticsThresholdUseBP = coin(random);
    settings.StatisticsThresholdUseHO = coin(random);
    settings.StatisticsThresholdUseGL = coin(random);
    settings.StatisticsThresholdUseDI = coin(random);
    settings.StatisticsThresholdUseOL = coin(random);
    settings.StatisticsThresholdBP = level(random);
    settings.StatisticsThresholdHO = level(random);
    settings.StatisticsThresholdGL = 50 + 5 * level(random);
    settings.StatisticsThresholdOlap = std::uniform_int_distribution<int>(0, 40)(random);
    settings.SlotTest = std::uniform_int_distribution<int>(0, SlotTestCount - 1)(random);
    settings.StatisticsThresholdSlot[static_cast<size_t>(settings.SlotTest)] = level(random);
}

class ScanLiteralTest : public ScanTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ScanLiteralTest, RowsMatchTheLiteralScan) {
    std::mt19937 random(GetParam() ? 21 : 20);
    std::uniform_int_distribution<int> length(3, 90);
    std::uniform_int_distribution<int> offset(-100, 100);
    Settings().ExactTTest = GetParam();
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        const bool rough = trial % 2 == 1;
        RandomThresholds(random);
        const auto sample = statx_test::RandomSeries(random, length(random), 0, rough);
        const auto reference =
            statx_test::RandomSeries(random, length(random), offset(random), rough);
        Settings().SyncEndYear = reference->EndYear() + (trial % 3 == 0 ? -5 : 500);
        const std::vector<TCandidateRow> fast = Scan(*sample, *reference);
        const int fastEnd = sample->Offset;
        const std::vector<TCandidateRow> slow = LiteralScan(*sample, *reference);
        ASSERT_EQ(fast.size(), slow.size());
        for (size_t row = 0; row < fast.size(); ++row) {
            for (int column = 1; column <= CandidateColumns; ++column) {
                ASSERT_EQ(CandidateText(fast[row], column), CandidateText(slow[row], column))
                    << "row " << row << " column " << column;
            }
        }
        if (!fast.empty()) {
            EXPECT_EQ(fastEnd, sample->Offset);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(NormalAndExact, ScanLiteralTest, ::testing::Values(false, true));

} // namespace
