#include "analysis/R4_Statx.h"
#include "analysis/R4_StatxLiteral.h"
#include "model/R4_Settings.h"

#include <QLocale>
#include <gtest/gtest.h>

using statx_test::MakeSeries;

namespace {

class StatxTest : public ::testing::Test {
protected:
    void SetUp() override { Settings() = FactorySettings(); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

/// Values that follow the given trend codes (7 rise, 5 no change, 3 fall) from 1000.
std::vector<double> FollowCodes(const std::vector<int>& codes) {
    std::vector<double> values;
    double value = 1000;
    for (int code : codes) {
        value += code == 7 ? 10 : code == 3 ? -10 : 0;
        values.push_back(value);
    }
    return values;
}

std::vector<double> Alternating(int length, double first, double second) {
    std::vector<double> values;
    for (int i = 0; i < length; ++i) {
        values.push_back(i % 2 == 0 ? first : second);
    }
    return values;
}

std::vector<double> Wavy(int length) {
    std::vector<double> values;
    for (int i = 0; i < length; ++i) {
        values.push_back(100 + 40 * std::sin(i * 0.7) + 15 * std::cos(i * 2.3));
    }
    return values;
}

TEST_F(StatxTest, IdenticalSeriesAgreeFullyAndSignificantly) {
    const auto sample = MakeSeries(1900, Wavy(50));
    const auto reference = MakeSeries(1900, Wavy(50));
    TTTestResult t;
    TGleichlaufResult g;
    CalcTTest(*sample, *reference, t);
    CalcGleichlauf(*sample, *reference, g);
    EXPECT_EQ(g.Overlap, 50);
    EXPECT_EQ(g.Gleichlauf, 100);
    EXPECT_EQ(g.Significance, QStringLiteral("###"));
    EXPECT_EQ(t.TBP, 100);
    EXPECT_EQ(t.THO, 100);
    EXPECT_FALSE(t.Invalid);
}

TEST_F(StatxTest, GleichlaufCountsAgreementsHalvesAndDisagreements) {
    // Both start in the same year (a full agreement), then 19 agreements, 4 halves, 16 opposite.
    std::vector<int> sampleCodes = {5};
    std::vector<int> referenceCodes = {5};
    auto add = [&](int count, int s, int r) {
        sampleCodes.insert(sampleCodes.end(), count, s);
        referenceCodes.insert(referenceCodes.end(), count, r);
    };
    add(19, 7, 7);
    add(4, 5, 7);
    add(16, 3, 7);
    const auto sample = MakeSeries(0, FollowCodes(sampleCodes));
    const auto reference = MakeSeries(0, FollowCodes(referenceCodes));
    TGleichlaufResult g;
    CalcGleichlauf(*sample, *reference, g);
    EXPECT_EQ(g.Overlap, 40);
    EXPECT_DOUBLE_EQ(g.Gleichlauf, 55);
}

TEST_F(StatxTest, FirstCommonYearIsHalfAgreementWhenOnlyOneSeriesStartsThere) {
    const auto reference = MakeSeries(-5, FollowCodes({5, 7, 7, 7, 7, 7, 7, 7, 7}));
    const auto sample = MakeSeries(0, FollowCodes({5, 7, 7, 7}));
    TGleichlaufResult g;
    CalcGleichlauf(*sample, *reference, g);
    EXPECT_EQ(g.Overlap, 4);
    EXPECT_DOUBLE_EQ(g.Gleichlauf, 3.5 * 100 / 4);
}

TEST_F(StatxTest, SignificanceLimitsOfOneHundredYears) {
    const struct {
        double Gleichlauf;
        const char* Mark;
    } cases[] = {{58.2, "   "}, {58.3, "  #"}, {61.6, "  #"}, {61.7, " ##"},
                 {65.4, " ##"}, {65.5, "###"}, {100, "###"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SignificanceMark(c.Gleichlauf, 100), QLatin1String(c.Mark)) << c.Gleichlauf;
    }
}

TEST_F(StatxTest, OverlapMinimaOfGleichlaufAndTTest) {
    const auto reference = MakeSeries(0, Wavy(20));
    const auto shortSample = MakeSeries(17, Wavy(10)); // 3 common years
    TTTestResult t;
    TGleichlaufResult g;
    CalcTTest(*shortSample, *reference, t);
    CalcGleichlauf(*shortSample, *reference, g);
    EXPECT_FALSE(g.Invalid);
    EXPECT_EQ(g.Significance.size(), 3);
    EXPECT_TRUE(t.Invalid);
    EXPECT_EQ(t.Overlap, 3);
    EXPECT_EQ(t.TBP, 0);

    const auto sixSample = MakeSeries(14, Wavy(10)); // 6 common years
    CalcTTest(*sixSample, *reference, t);
    EXPECT_FALSE(t.Invalid);
    EXPECT_EQ(t.Overlap, 6);
    EXPECT_NE(t.TBP, 0);
}

TEST_F(StatxTest, DisjointSeriesGiveZeroOverlapAndNoValues) {
    const auto reference = MakeSeries(0, Wavy(20));
    const auto sample = MakeSeries(30, Wavy(20));
    TTTestResult t;
    TGleichlaufResult g;
    TRegressionResult regression;
    CalcTTest(*sample, *reference, t);
    CalcGleichlauf(*sample, *reference, g);
    CalcRegression(*sample, *reference, regression);
    EXPECT_EQ(t.Overlap, 0);
    EXPECT_FALSE(t.Invalid);
    EXPECT_EQ(g.Overlap, 0);
    EXPECT_FALSE(g.Invalid);
    EXPECT_TRUE(g.Significance.isEmpty());
    EXPECT_TRUE(regression.Invalid);
    EXPECT_TRUE(CommonRange(*sample, *reference).Disjoint);
}

TEST_F(StatxTest, LastIndicesNormalAndExact) {
    const std::vector<double> flat(10, 100);
    EXPECT_NEAR(BaillieIndex(flat, 9, false), 500.0 * 100 / 300, 1e-12);
    EXPECT_NEAR(BaillieIndex(flat, 8, false), 500.0 * 100 / 400, 1e-12);
    EXPECT_EQ(BaillieIndex(flat, 9, true), 100);
    EXPECT_EQ(BaillieIndex(flat, 8, true), 100);
    EXPECT_EQ(BaillieIndex(flat, 0, false), 100);
    EXPECT_EQ(BaillieIndex(flat, 1, false), 100);
    const std::vector<double> zeros(10, 0);
    EXPECT_EQ(BaillieIndex(zeros, 4, false), 1); // zero denominator
    const auto record = MakeSeries(0, flat);
    Settings().ExactTTest = true;
    EXPECT_EQ(BaillieIndex(*record, 9), 100);
}

TEST_F(StatxTest, TrendCodesAndHollsteinIndex) {
    const std::vector<double> values = {10, 20, 20, 5, 0, 7};
    const int trend[] = {5, 7, 5, 3, 3, 7};
    const int strict[] = {5, 7, 7, 3, 3, 7};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(TrendCode(values, i), trend[i]) << i;
        EXPECT_EQ(StrictTrendCode(values, i), strict[i]) << i;
    }
    EXPECT_EQ(HollsteinIndex(values, 0), 0);
    EXPECT_DOUBLE_EQ(HollsteinIndex(values, 1), std::log(2.0));
    EXPECT_EQ(HollsteinIndex(values, 4), 0);
    EXPECT_EQ(HollsteinIndex(values, 5), 0);
    EXPECT_EQ(RingValue(values, -1), 0);
    EXPECT_EQ(RingValue(values, 6), 0);
}

TEST_F(StatxTest, DegenerateCorrelations) {
    TTTestResult t;
    // A constant series has no spread: no t-value, not a perfect match.
    const auto flat = MakeSeries(0, std::vector<double>(60, 123));
    const auto wavy = MakeSeries(0, Wavy(60));
    Settings().ExactTTest = true;
    CalcTTest(*flat, *wavy, t);
    EXPECT_EQ(t.TBP, 0);
    EXPECT_EQ(t.THO, 0);
    EXPECT_FALSE(t.Invalid);
    CalcTTest(*wavy, *flat, t);
    EXPECT_EQ(t.TBP, 0);

    // A flat stretch of the reference inside the compared rings, with Normal windows.
    Settings().ExactTTest = false;
    std::vector<double> stretch = Wavy(60);
    std::fill(stretch.begin() + 10, stretch.begin() + 50, 80.0);
    const auto reference = MakeSeries(0, stretch);
    reference->UseValidRingsOnly = true;
    reference->FirstValidRing = 15;
    reference->LastValidRing = 44;
    CalcTTest(*wavy, *reference, t);
    EXPECT_EQ(t.Overlap, 30);
    EXPECT_EQ(t.THO, 0);
    TTTestResult expected;
    literal::CalcTTest(*wavy, *reference, expected);
    EXPECT_NEAR(t.TBP, expected.TBP, 1e-9);

    // Under Normal the last rings of a constant series have Baillie indices of their own: the
    // Baillie-Pilcher t-value is computed, only the Hollstein one has no spread and stays 0.
    CalcTTest(*flat, *wavy, t);
    literal::CalcTTest(*flat, *wavy, expected);
    EXPECT_NE(t.TBP, 0);
    EXPECT_NEAR(t.TBP, expected.TBP, 1e-9);
    EXPECT_EQ(t.THO, 0);

    // Opposite phases correlate perfectly negatively; the same phase perfectly positively.
    const auto up = MakeSeries(0, Alternating(40, 100, 200));
    const auto down = MakeSeries(0, Alternating(40, 200, 100));
    const auto upAgain = MakeSeries(0, Alternating(40, 50, 100));
    for (TRecord* record : {up.get(), down.get(), upAgain.get()}) {
        record->UseValidRingsOnly = true;
        record->FirstValidRing = 4;
        record->LastValidRing = 35;
    }
    CalcTTest(*up, *down, t);
    EXPECT_EQ(t.TBP, -100);
    EXPECT_EQ(t.THO, -100);
    CalcTTest(*up, *upAgain, t);
    EXPECT_EQ(t.TBP, 100);
    EXPECT_EQ(t.THO, 100);
}

TEST_F(StatxTest, PointerYearsOfTheReference) {
    const auto sample = MakeSeries(0, Wavy(30));
    const auto reference = MakeSeries(0, Wavy(30));
    reference->Signatures.Set(5, 80);
    reference->Signatures.Set(6, 75); // equal to the minimum: not a pointer year
    reference->Signatures.Set(7, 90);
    TGleichlaufResult g;
    CalcGleichlauf(*sample, *reference, g);
    EXPECT_EQ(g.PointerYears, 0); // not a chronology
    EXPECT_EQ(g.PointerGleichlauf, 0);
    reference->Chrono = true;
    CalcGleichlauf(*sample, *reference, g);
    EXPECT_EQ(g.PointerYears, 2);
    EXPECT_EQ(g.PointerGleichlauf, 100);
}

TEST_F(StatxTest, SlotValues) {
    TTTestResult t;
    t.TBP = 5;
    t.THO = 4;
    t.Overlap = 100;
    TGleichlaufResult g;
    g.Gleichlauf = 70;
    TRegressionResult regression;
    regression.Count = 27;
    regression.Correlation = 0.6;
    regression.StdDevDiff = 12.5;
    EXPECT_DOUBLE_EQ(SlotValue(TSlotTest::DI2, t, g, regression), 18);
    EXPECT_DOUBLE_EQ(SlotValue(TSlotTest::DI1, t, g, regression), 90);
    EXPECT_DOUBLE_EQ(SlotValue(TSlotTest::CC, t, g, regression), 0.6);
    EXPECT_DOUBLE_EQ(SlotValue(TSlotTest::TCC, t, g, regression), 0.6 * 5 / 0.8);
    EXPECT_DOUBLE_EQ(SlotValue(TSlotTest::SDD, t, g, regression), 12.5);
    EXPECT_DOUBLE_EQ(SlotValue(TSlotTest::CHI, t, g, regression), 27 * 0.36);
    t.THO = -0.1;
    EXPECT_EQ(SlotValue(TSlotTest::DI1, t, g, regression), 0);
    EXPECT_EQ(SlotValue(TSlotTest::DI2, t, g, regression), 0);
    regression.Correlation = 1;
    EXPECT_EQ(SlotValue(TSlotTest::TCC, t, g, regression), 0);
    regression.Invalid = true;
    EXPECT_EQ(SlotValue(TSlotTest::CHI, t, g, regression), 0);
    EXPECT_EQ(SlotTestShortName(SlotTestOf(3)), QStringLiteral("TCC"));
    EXPECT_EQ(SlotTestOf(9), TSlotTest::DI1);
}

TEST_F(StatxTest, RegressionOfIdenticalAndFlatSeries) {
    const auto a = MakeSeries(0, Wavy(40));
    const auto b = MakeSeries(0, Wavy(40));
    TRegressionResult regression;
    CalcRegression(*a, *b, regression);
    EXPECT_FALSE(regression.Invalid);
    EXPECT_EQ(regression.Count, 40);
    EXPECT_NEAR(regression.Correlation, 1, 1e-12);
    EXPECT_NEAR(regression.StdDevDiff, 0, 1e-6);
    EXPECT_NEAR(regression.MeanDiff, 0, 1e-12);
    const auto flat = MakeSeries(0, std::vector<double>(40, 100));
    flat->UseValidRingsOnly = true;
    flat->FirstValidRing = 0;
    flat->LastValidRing = 35; // the last rings' Normal indices are not flat
    CalcRegression(*flat, *b, regression);
    EXPECT_EQ(regression.Correlation, 0);
    EXPECT_DOUBLE_EQ(regression.MeanX, 100);
}

TEST_F(StatxTest, FormatStatCases) {
    const struct {
        double Value;
        const char* Text;
    } cases[] = {{65.4321, "65.40"},  {3.4567, "3.46"},   {0.12345, "0.12"},
                 {123.456, "123.00"}, {5.0, "5.00"},      {1234.5, "1.23E+03"},
                 {0, "0.00"},         {-3.4567, "-3.46"}, {999.6, "1.00E+03"},
                 {-0.001, "0.00"},    {100, "100.00"},    {-12345678, "-1.23E+07"},
                 {0.0999, "0.10"},    {0.125, "0.12"}};
    for (const auto& c : cases) {
        const QString text = FormatStat(c.Value);
        EXPECT_EQ(text, QLatin1String(c.Text)) << c.Value;
        EXPECT_DOUBLE_EQ(StatDisplayValue(c.Value), QLocale::c().toDouble(text)) << c.Value;
    }
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(FormatStat(65.4321), QStringLiteral("65,40"));
}

TEST_F(StatxTest, MeanSensitivityAndDepths) {
    EXPECT_FLOAT_EQ(MeanSensitivity(std::vector<double>{100, 200, 100}), 2 * 100.0f / 300);
    EXPECT_EQ(MeanSensitivity(std::vector<double>{100, 0, 0, 5}), -1);
    EXPECT_EQ(MeanSensitivity(std::vector<double>{100}), 0);
    const auto record = MakeSeries(0, {1, 2, 3});
    EXPECT_EQ(MinDepth(*record), 1);
    TRecord empty;
    EXPECT_EQ(MinDepth(empty), 100000);
    EXPECT_EQ(MaxDepth(empty), -100000);
}

TEST_F(StatxTest, StatisticsPanel) {
    const auto sample = MakeSeries(1900, Wavy(50));
    const auto reference = MakeSeries(1900, Wavy(50));
    Settings().SlotTest = 2;
    TStatisticsPanel panel = StatisticsPanel(sample.get(), reference.get());
    EXPECT_EQ(panel.SlotCaption, QStringLiteral("CC"));
    EXPECT_EQ(panel.TBP, QStringLiteral("100.00 "));
    EXPECT_EQ(panel.Gleichlauf, QStringLiteral("100.00 ### "));
    EXPECT_EQ(panel.PointerText, QStringLiteral("0.00/0 "));
    EXPECT_EQ(panel.Overlap, QStringLiteral("50 "));
    EXPECT_EQ(panel.Slot, QStringLiteral("1.00 "));
    EXPECT_TRUE(panel.TBPReached && panel.THOReached && panel.GleichlaufReached);
    EXPECT_TRUE(panel.SlotReached);
    EXPECT_FALSE(panel.KeepPointerText);
    Settings().StatisticsThresholdSlot[2] = 1.5;
    EXPECT_FALSE(StatisticsPanel(sample.get(), reference.get()).SlotReached);

    panel = StatisticsPanel(sample.get(), nullptr);
    EXPECT_EQ(panel.TBP, QStringLiteral("---"));
    EXPECT_EQ(panel.Slot, QStringLiteral("---"));
    EXPECT_TRUE(panel.KeepPointerText);
}

} // namespace
