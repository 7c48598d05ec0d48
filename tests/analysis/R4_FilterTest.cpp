#include "analysis/R4_Filter.h"
#include "analysis/R4_Means.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <gtest/gtest.h>

namespace {

std::vector<double> Constant(int n, double value) {
    return std::vector<double>(static_cast<size_t>(n), value);
}

/// x(i) = f(i) for i = 0 .. n - 1.
template <typename F> std::vector<double> Series(int n, F f) {
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[static_cast<size_t>(i)] = f(static_cast<double>(i));
    }
    return x;
}

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected,
                  double tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "ring " << i;
    }
}

TFilterParameters F(qint32 identifier, double s1 = 100, double s2 = 100, bool b1 = false,
                    const QString& weights = QString()) {
    return {identifier, s1, s2, b1, weights};
}

struct TFilterCase {
    const char* Name;
    TFilterParameters Filter;
    std::vector<double> Raw;
    std::vector<double> Expected;
};

class FilterCases : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(FilterCases, GiveTheHandCheckedValues) {
    const TFilterCase& c = GetParam();
    const TFilterResult result = ComputeFilter(c.Raw, c.Filter);
    EXPECT_TRUE(result.InRange);
    ExpectValues(result.Values, c.Expected, 0.005);
}

std::vector<double> ElevenYearOnConstant() {
    std::vector<double> expected = Constant(30, 100);
    for (int i = 0; i < 5; ++i) {
        expected[static_cast<size_t>(i)] = 100 * 100 / ((600.0 + 100 * i) / 11);
    }
    return expected;
}

const auto Line = Series(20, [](double i) { return 10 + 2 * i; });
const auto Parabola = Series(40, [](double i) { return 50 + 3 * i + 0.5 * i * i; });
const auto Sextic = Series(300, [](double i) {
    const double t = i / 150;
    return 200 + 10 * t - 3 * t * t + std::pow(t, 3) - 0.5 * std::pow(t, 6) + 0.1 * std::pow(t, 5);
});

INSTANTIATE_TEST_SUITE_P(
    Filters, FilterCases,
    ::testing::Values(
        TFilterCase{"ShiftMean", F(FilterShiftMean, 100), {200, 300, 250}, {80, 120, 100}},
        TFilterCase{"ShiftMeanOfZeros", F(FilterShiftMean, 100), {0, 0}, {0, 0}},
        TFilterCase{"Inversion", F(FilterInversion), {1, 2, 3}, {3, 2, 1}},
        TFilterCase{"Add", F(FilterAdd, 5), {1, 2}, {6, 7}},
        TFilterCase{"Subtract", F(FilterSubtract, 5), {3, 10}, {1, 5}},
        TFilterCase{"Multiply", F(FilterMultiply, 2), {1.5, 2}, {3, 4}},
        TFilterCase{"Divide", F(FilterDivide, 4), {2, 8}, {0.5, 2}},
        TFilterCase{"DivideByZeroChangesNothing", F(FilterDivide, 0), {2, 8}, {2, 8}},
        // m = 17.5; the ring before a 0 takes m; the last ring round(17.5) = 18 (halves even).
        TFilterCase{"FirstDeviationByMean",
                    F(FilterFirstDeviation, 0, 0, true),
                    {10, 20, 0, 40},
                    {9, 17.5, 0, 18}},
        TFilterCase{"FirstDeviationByDeviation",
                    F(FilterFirstDeviation, 0, 0, false),
                    {10, 20},
                    {2 /* round(2.5), halves to even */, 5}},
        TFilterCase{"ThreeYear", F(FilterMean3, 100), {100, 200, 300}, {75, 100, 112.5}},
        TFilterCase{"ThreeYearOwnMean", F(FilterMean3, 0), {100, 200, 300}, {150, 200, 225}},
        TFilterCase{"ThreeYearOfZeros", F(FilterMean3, 100), {0, 0}, {100, 100}},
        TFilterCase{"ElevenYear", F(FilterMean11, 100), Constant(30, 100), ElevenYearOnConstant()},
        TFilterCase{"TwentyOneYearMiddle",
                    F(FilterMean21, 100),
                    Constant(5, 50),
                    {100 * 50 / (550.0 / 21), 100 * 50 / (600.0 / 21), 100 * 50 / (650.0 / 21),
                     100 * 50 / (700.0 / 21), 100 * 50 / (750.0 / 21)}},
        TFilterCase{"LinearOnALine", F(FilterLinear, 100), Line, Constant(20, 100)},
        TFilterCase{"ExponentialOnAParabola", F(FilterExponential, 1000), Parabola,
                    Constant(40, 1000)},
        TFilterCase{"PolynomialOfDegreeSix", F(FilterPolynomial, 100, 6), Sextic,
                    Constant(300, 100)},
        TFilterCase{"WeightedOnConstant",
                    F(FilterWeighted, 100, 0, false, QStringLiteral("100 100 100")),
                    Constant(6, 37), Constant(6, 100)},
        TFilterCase{"WeightedWithFactorZero", F(FilterWeighted, 0), {10, 20}, {0, 0}},
        // Window 2, the mean 20 beyond the end: c = 15, 25, 25.
        TFilterCase{"Spline", F(FilterSpline, 100, 2), {10, 20, 30}, {100 * 10 / 15.0, 80, 120}},
        TFilterCase{"NoFilter", F(FilterNone), {4, 5}, {4, 5}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Filter, WeightedMeanRoundsAndKeepsTheMean) {
    const TFilterResult result =
        ComputeFilter({10, 30, 20, 50, 40}, F(FilterWeighted, 100, 0, false, QString()));
    double sum = 0;
    for (double value : result.Values) {
        EXPECT_EQ(value, std::nearbyint(value));
        sum += value;
    }
    EXPECT_NEAR(sum / 5, 100, 1);
}

TEST(Filter, PolynomialWithFewerRingsThanTheDegreeInterpolates) {
    ExpectValues(PolynomialCurve({5, 9, 4}, 6), {5, 9, 4}, 1e-9);
    ExpectValues(PolynomialCurve({7}, 6), {7}, 1e-12);
    EXPECT_TRUE(PolynomialCurve({}, 3).empty());
}

TEST(Filter, CurveOfTheRegressionIsReported) {
    const TFilterResult result = ComputeFilter(Line, F(FilterLinear, 100));
    ExpectValues(result.Curve, Line, 1e-9);
    EXPECT_TRUE(ComputeFilter(Line, F(FilterShiftMean, 100)).Curve.empty());
}

TEST(Filter, ResultsOutsideTheRingRangeAreFlagged) {
    EXPECT_FALSE(ComputeFilter({2000}, F(FilterMultiply, 100)).InRange);
    EXPECT_FALSE(ComputeFilter({5, 1}, F(FilterAdd, -3)).InRange);
    // The fitted line of a falling series turns negative at its end.
    EXPECT_FALSE(ComputeFilter({1000, 500, 10, 1, 1}, F(FilterLinear, 100)).InRange);
}

TEST(Filter, ListOrderAndNames) {
    const auto& list = FilterList();
    ASSERT_EQ(list.size(), 18U);
    EXPECT_EQ(FilterEntryText(list[0]), QStringLiteral("   [NO INDEXING SELECTED]"));
    EXPECT_EQ(FilterEntryText(list[1]), QStringLiteral("   ----- ARITHMETIC FUNCTIONS -----"));
    EXPECT_EQ(FilterEntryText(list[17]), QStringLiteral("   Cubic spline"));
    EXPECT_EQ(FilterListPosition(FilterInversion), 3);
    EXPECT_EQ(FilterListPosition(FilterFirstDeviation), 9);
    EXPECT_EQ(FilterListPosition(-1), 0);
    EXPECT_EQ(FilterName(FilterMean11), QStringLiteral("11 year mean value"));
}

class FilterRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        for (double value : {200.0, 300.0, 250.0}) {
            record.AppendRing(value, value);
        }
        record.Keycode = QStringLiteral("OAK1");
        AnalysisMessages().ShowMessage = [this](const QString& text) { shown << text; };
    }
    void TearDown() override { AnalysisMessages() = TAnalysisMessages(); }

    std::vector<double> Values() const { return record.Values.items(); }

    TRecord record;
    QStringList shown;
};

TEST_F(FilterRecordTest, ApplyStoresTheFilterAndReapplyTogglesIt) {
    ASSERT_TRUE(
        ApplyChosenFilter(record, F(FilterShiftMean, 100, 7, true, QStringLiteral("1")), false));
    EXPECT_TRUE(record.Filter);
    EXPECT_EQ(record.FilterSetting.FilterIndex, FilterShiftMean);
    EXPECT_EQ(record.FilterSetting.FilterS1, 100);
    EXPECT_EQ(record.FilterSetting.FilterS2, 100); // not used by this filter: kept
    EXPECT_FALSE(record.FilterSetting.FilterB1);
    ExpectValues(Values(), {80, 120, 100}, 1e-12);
    EXPECT_DOUBLE_EQ(record.Mean, 100);

    record.Filter = false;
    ASSERT_TRUE(ReapplyFilter(record));
    ExpectValues(Values(), {200, 300, 250}, 0);
    record.Filter = true;
    ASSERT_TRUE(ReapplyFilter(record));
    ExpectValues(Values(), {80, 120, 100}, 1e-12);
}

TEST_F(FilterRecordTest, PermanentAndNoFilter) {
    ASSERT_TRUE(ApplyChosenFilter(record, F(FilterInversion), true));
    EXPECT_FALSE(record.Filter);
    EXPECT_EQ(record.FilterSetting.FilterIndex, FilterInversion);
    ExpectValues(Values(), {250, 300, 200}, 0);

    ASSERT_TRUE(ApplyChosenFilter(record, F(FilterNone), false));
    EXPECT_FALSE(record.Filter);
    EXPECT_EQ(record.FilterSetting.FilterIndex, -1);
    EXPECT_EQ(Values(), record.RawValues.items());
}

TEST_F(FilterRecordTest, RefusedFilterLeavesTheRecordAsItWas) {
    ASSERT_TRUE(ApplyChosenFilter(record, F(FilterInversion), false));
    const TFilterSetting before = record.FilterSetting;
    EXPECT_FALSE(ApplyChosenFilter(record, F(FilterMultiply, 1000), false));
    ExpectValues(Values(), {250, 300, 200}, 0);
    ExpectValues(record.RawValues.items(), {200, 300, 250}, 0);
    EXPECT_EQ(record.FilterSetting, before);
    EXPECT_TRUE(record.Filter);

    record.FilterSetting = {FilterMultiply, 1000, 100, false, QString()};
    EXPECT_FALSE(ReapplyFilter(record));
    EXPECT_FALSE(record.Filter);
    ExpectValues(Values(), {250, 300, 200}, 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\r\nOAK1"))) << shown[0].toStdString();
}

TEST_F(FilterRecordTest, SubtractMarksRaisedRingsAndFirstDeviationEndsTheChronology) {
    record.Chrono = true;
    ASSERT_TRUE(ApplyChosenFilter(record, F(FilterSubtract, 250), false));
    ExpectValues(Values(), {1, 50, 1}, 0);
    EXPECT_EQ(record.RingInfos[0], QStringLiteral("Value <= 0!"));
    EXPECT_EQ(record.RingInfos[1], QString());
    EXPECT_TRUE(record.Chrono);
    ASSERT_TRUE(ApplyChosenFilter(record, F(FilterFirstDeviation, 0, 0, true), false));
    EXPECT_FALSE(record.Chrono);
    EXPECT_TRUE(record.FilterSetting.FilterB1);
}

TEST_F(FilterRecordTest, FilterTextNamesTheFilter) {
    record.FilterSetting.FilterIndex = FilterSpline;
    EXPECT_EQ(FilterText(record), QStringLiteral("Applied index function:\r\n") +
                                      QString(31, QLatin1Char('-')) +
                                      QStringLiteral("\r\nCubic spline"));
}

} // namespace
