// The prepared comparison against the literal one on random series.
#include "analysis/R4_Statx.h"
#include "analysis/R4_StatxLiteral.h"
#include "model/R4_Settings.h"

#include <gtest/gtest.h>
#include <set>

namespace {

void ExpectSameValue(double fast, double literal, const char* what) {
    EXPECT_EQ(FormatStat(fast), FormatStat(literal)) << what << ' ' << fast << ' ' << literal;
    EXPECT_NEAR(fast, literal, 1e-7 * (1 + std::fabs(literal))) << what;
}

class StatxFastTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        Settings().ExactTTest = GetParam();
    }
};

TEST_P(StatxFastTest, RecordComparisonsMatchTheLiteralDefinition) {
    std::mt19937 random(GetParam() ? 11 : 7);
    std::uniform_int_distribution<int> length(3, 140);
    std::uniform_int_distribution<int> shift(-60, 60);
    std::uniform_int_distribution<int> slot(0, SlotTestCount - 1);
    for (int pair = 0; pair < 1500; ++pair) {
        const bool rough = pair % 2 == 1;
        const auto sample = statx_test::RandomSeries(random, length(random), shift(random), rough);
        const auto reference = statx_test::RandomSeries(random, length(random), 0, rough);
        Settings().SlotTest = slot(random);
        TTTestResult t, literalT;
        TGleichlaufResult g, literalG;
        TRegressionResult regression, literalRegression;
        CalcTTest(*sample, *reference, t);
        CalcGleichlauf(*sample, *reference, g);
        CalcRegression(*sample, *reference, regression);
        literal::CalcTTest(*sample, *reference, literalT);
        literal::CalcGleichlauf(*sample, *reference, literalG);
        literal::CalcRegression(*sample, *reference, literalRegression);
        SCOPED_TRACE(pair);
        EXPECT_EQ(t.Overlap, literalT.Overlap);
        EXPECT_EQ(t.Invalid, literalT.Invalid);
        ExpectSameValue(t.TBP, literalT.TBP, "TBP");
        ExpectSameValue(t.THO, literalT.THO, "THO");
        EXPECT_EQ(g.Overlap, literalG.Overlap);
        EXPECT_EQ(g.Invalid, literalG.Invalid);
        EXPECT_EQ(g.Gleichlauf, literalG.Gleichlauf);
        EXPECT_EQ(g.PointerGleichlauf, literalG.PointerGleichlauf);
        EXPECT_EQ(g.PointerYears, literalG.PointerYears);
        EXPECT_EQ(g.Significance, literalG.Significance);
        EXPECT_EQ(regression.Invalid, literalRegression.Invalid);
        ExpectSameValue(regression.Correlation, literalRegression.Correlation, "CC");
        ExpectSameValue(regression.MeanX, literalRegression.MeanX, "MeanX");
        ExpectSameValue(regression.MeanDiff, literalRegression.MeanDiff, "MeanDiff");
        ExpectSameValue(regression.StdDevY, literalRegression.StdDevY, "StdDevY");
        ExpectSameValue(CalcSlotTest(*sample, *reference, t, g),
                        literal::CalcSlotTest(*sample, *reference, literalT, literalG), "slot");
        if (HasFailure()) {
            break;
        }
    }
}

TEST_P(StatxFastTest, AllPairsVisitsEveryPairOnceWithItsResults) {
    std::mt19937 random(GetParam() ? 5 : 3);
    std::uniform_int_distribution<int> length(3, 120);
    std::uniform_int_distribution<int> offset(-50, 50);
    std::vector<std::unique_ptr<TRecord>> records;
    for (int i = 0; i < 70; ++i) { // more than one tile
        records.push_back(statx_test::RandomSeries(random, length(random), offset(random), i % 2));
    }
    std::vector<TPreparedSeries> prepared(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        prepared[i].Prepare(SeriesView(*records[i]), CompareOptionsFromSettings());
    }
    std::set<std::pair<int, int>> visited;
    CompareAllPairs(prepared, [&](int a, int b, const TTTestResult& t, const TGleichlaufResult& g) {
        EXPECT_LT(a, b);
        EXPECT_TRUE(visited.insert({a, b}).second);
        TTTestResult literalT;
        TGleichlaufResult literalG;
        literal::CalcTTest(*records[a], *records[b], literalT);
        literal::CalcGleichlauf(*records[a], *records[b], literalG);
        ExpectSameValue(t.TBP, literalT.TBP, "TBP");
        ExpectSameValue(t.THO, literalT.THO, "THO");
        EXPECT_EQ(g.Gleichlauf, literalG.Gleichlauf);
        EXPECT_EQ(g.PointerYears, literalG.PointerYears);
    });
    EXPECT_EQ(visited.size(), records.size() * (records.size() - 1) / 2);
}

INSTANTIATE_TEST_SUITE_P(NormalAndExact, StatxFastTest, ::testing::Values(false, true));

} // namespace
