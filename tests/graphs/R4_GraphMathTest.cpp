#include "graphs/R4_GraphMath.h"
#include "graphs/GraphFixtures.h"
#include "graphs/R4_BarGraph.h"
#include "graphs/R4_YTGraph.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Time axis

TEST(TimeAxis, YearToColumnTable) {
    struct Case {
        int hZoom, firstYear, leftMargin, year, x;
    } cases[] = {
        {10, 1500, 40, 1500, 41}, // a zero offset is taken as one pixel
        {10, 1500, 40, 1510, 50}, {10, 1500, 40, 1501, 41},
        {10, 1500, 40, 1499, 39}, {50, 1500, 0, 1502, 10},
        {1, 1500, 0, 1509, 1},    {1, 1500, 0, 1520, 2},
        {15, 1500, 0, 1501, 1},   {15, 1500, 0, 1502, 3},
        {15, 1500, 0, 1499, -1}, // truncation towards zero, also left of the first year
        {15, 1500, 0, 1498, -3},  {500, -10, 5, 0, 505},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YearToX({c.hZoom, c.firstYear, c.leftMargin}, c.year), c.x)
            << "zoom " << c.hZoom << " year " << c.year;
    }
}

TEST(TimeAxis, ColumnToYearRoundsHalvesToEven) {
    const TTimeAxis axis{20, 1500, 40};
    EXPECT_EQ(XToYear(axis, 41), 1500); // 1500.5
    EXPECT_EQ(XToYear(axis, 43), 1502); // 1501.5
    EXPECT_EQ(XToYear(axis, 40), 1500);
    EXPECT_EQ(XToYear(axis, 30), 1495);
}

TEST(TimeAxis, EveryZoomMapsYearsToColumnsAndBack) {
    for (int zoom = 1; zoom <= 500; ++zoom) {
        const TTimeAxis axis{zoom, 1000, 30};
        int previousX = YearToX(axis, 800);
        for (int year = 801; year <= 1200; ++year) {
            const int x = YearToX(axis, year);
            ASSERT_GE(x, previousX) << "zoom " << zoom << " year " << year;
            previousX = x;
            if (zoom >= 20 && year != axis.FirstYear) {
                ASSERT_EQ(XToYear(axis, x), year) << "zoom " << zoom;
            }
        }
    }
}

TEST(TimeAxis, LabelStepTable) {
    const std::pair<int, int> cases[] = {{1, 500},  {10, 500}, {11, 100}, {20, 100},
                                         {21, 50},  {60, 50},  {61, 20},  {130, 20},
                                         {131, 10}, {250, 10}, {251, 1},  {500, 1}};
    for (auto [zoom, step] : cases) {
        EXPECT_EQ(YearLabelStep(zoom), step) << "zoom " << zoom;
    }
    EXPECT_EQ(FirstLabelYear(1501, 50), 1550);
    EXPECT_EQ(FirstLabelYear(-73, 50), -50);
    EXPECT_EQ(FirstLabelYear(-100, 50), -100);
}

TEST_F(GraphTest, LabelOfYearZeroReadsMinusOneWithoutYearZero) {
    Settings().UseYearZero = false;
    EXPECT_EQ(DisplayYear(0), -1);
    Settings().UseYearZero = true;
    EXPECT_EQ(DisplayYear(0), 0);
}

// ---------------------------------------------------------------------------------------------
// Ordinates

TEST(Ordinate, ValueToRowTable) {
    using M = TOrdinateMode;
    struct Case {
        M mode;
        int yShift;
        double missing, value;
        int y;
    } cases[] = {
        {M::Logarithmic, 0, 0, 100, 316}, // ln 100 * 40 = 184.2
        {M::Logarithmic, 0, 0, 1, 500},
        {M::Logarithmic, 0, -1, 0, 500},   // ln 0.1 < 0
        {M::Logarithmic, 0, 0, 0, 500},    // the missing-ring value lies on the baseline
        {M::Logarithmic, 10, 0, 100, 326}, // the pan moves points down
        {M::Logarithmic, 10, 0, 1.1, 500}, // but never below the baseline
        {M::Linear, 0, 0, 100, 300},
        {M::Linear, 0, 0, 1.25, 498},           // 2.5 -> 2
        {M::Linear, 0, 0, 1.75, 496},           // 3.5 -> 4
        {M::DoubleLogarithmic, 0, 0, 100, 271}, // ln ln 100 * 150 = 229.05
        {M::DoubleLogarithmic, 0, 0, 2, 500},
        {M::DoubleLogarithmic, 0, 0, 0.5, 500},
    };
    for (const Case& c : cases) {
        TOrdinate ordinate;
        ordinate.Mode = c.mode;
        ordinate.YShift = c.yShift;
        ordinate.MissingValue = c.missing;
        ordinate.Baseline = 500;
        EXPECT_EQ(ValueToY(ordinate, c.value), c.y) << "value " << c.value;
    }
}

TEST(Ordinate, CurveRowsOfWholeAndFractionalValuesFollowTheLogarithm) {
    // Whole ring widths take a faster way to their logarithm; at a zoom this high any other
    // logarithm than the library's would move some row.
    std::vector<double> values;
    for (int halves = 1; halves <= 40000; ++halves) {
        values.push_back(halves / 2.0);
    }
    TOrdinate ordinate;
    ordinate.Baseline = 100000;
    ordinate.VLogZoom = 10000;
    ordinate.V2LogZoom = 10000;
    ordinate.MissingValue = 17;
    for (const TOrdinateMode mode :
         {TOrdinateMode::Logarithmic, TOrdinateMode::DoubleLogarithmic}) {
        ordinate.Mode = mode;
        std::vector<int> rows(values.size());
        CurveRows(ordinate, values.data(), static_cast<int>(values.size()), 3, rows.data());
        for (size_t i = 0; i < values.size(); ++i) {
            const double value = values[i];
            const double logValue = std::log(value);
            const double height =
                mode == TOrdinateMode::Logarithmic
                    ? logValue * ordinate.VLogZoom
                    : std::log(logValue <= 0 ? 0.1 : logValue) * ordinate.V2LogZoom;
            const int expected =
                value == ordinate.MissingValue
                    ? ordinate.Baseline
                    : std::min(ordinate.Baseline - static_cast<int>(std::nearbyint(height)),
                               ordinate.Baseline);
            ASSERT_EQ(rows[i], expected + 3) << "value " << value;
        }
    }
}

TEST(Ordinate, OwnShiftMayGoBelowTheBaselineAndRowsMapBackToValues) {
    TOrdinate ordinate;
    ordinate.Baseline = 500;
    EXPECT_EQ(CurveY(ordinate, 0, 20), 520);
    EXPECT_NEAR(YToValue(ordinate, 316), 100, 1); // one pixel of rounding
    ordinate.Mode = TOrdinateMode::Linear;
    EXPECT_DOUBLE_EQ(YToValue(ordinate, 300), 100);
    ordinate.Mode = TOrdinateMode::DoubleLogarithmic;
    EXPECT_NEAR(YToValue(ordinate, 271), 100, 1); // one pixel of rounding
    ordinate.YShift = 15;
    EXPECT_NEAR(YToValue(ordinate, 286), 100, 1); // one pixel of rounding
}

TEST(Ordinate, StackedBandTable) {
    EXPECT_EQ(StackedValueToY(true, 10, 10, 0, 300, 100), 288); // ln 100 * 20 - 80 = 12.1
    EXPECT_EQ(StackedValueToY(true, 10, 10, 0, 300, 0), 288);   // missing taken as 100
    EXPECT_EQ(StackedValueToY(true, 10, 10, -1, 300, 0), 518);  // 0 taken as 0.001
    EXPECT_EQ(StackedValueToY(false, 10, 10, 0, 300, 100), 290);
}

// ---------------------------------------------------------------------------------------------
// Lower panel

TEST(LowerPanel, SkeletonHalfWidth) {
    EXPECT_EQ(SkeletonHalfWidth(50, 0), 2); // round(2.5) to even
    EXPECT_EQ(SkeletonHalfWidth(30, 0), 2);
    EXPECT_EQ(SkeletonHalfWidth(70, 2), 1); // the maximum width is smaller
    EXPECT_EQ(SkeletonHalfWidth(70, 100), 4);
}

TEST(LowerPanel, SkeletonNewMethodOnlyForRingsNarrowerThanBothNeighbours) {
    TRecord record;
    for (double value : {100.0, 50.0, 100.0, 120.0, 80.0, 70.0, 90.0}) {
        record.AppendRing(value, value);
    }
    record.StdDev = 100;
    EXPECT_EQ(SkeletonLengthNew(record, 1, 1, -1, 50), 31);   // 500 halved to 250, 125, 62, 31
    EXPECT_EQ(SkeletonLengthNew(record, 0, 1, -1, 50), 0);    // no left neighbour
    EXPECT_EQ(SkeletonLengthNew(record, 6, 1, -1, 50), 0);    // no right neighbour
    EXPECT_EQ(SkeletonLengthNew(record, 3, 1, -1, 50), 0);    // wider than both
    EXPECT_EQ(SkeletonLengthNew(record, 4, 1, -1, 50), 0);    // wider than one neighbour
    EXPECT_EQ(SkeletonLengthNew(record, 5, 0.2, -1, 50), 37); // threshold 1: 150, 75, 37
    EXPECT_EQ(SkeletonLengthNew(record, 1, 1, 50, 50), 0);    // a missing ring has no bar
    EXPECT_EQ(SkeletonLengthNew(record, 1, 1, -1, 0), 0);     // an empty panel has no room
    record.StdDev = 0;
    EXPECT_EQ(SkeletonLengthNew(record, 1, 1, -1, 50), 0);
}

TEST(LowerPanel, SkeletonOldMethodRelativeToTheMean) {
    TRecord record;
    for (double value : {35.0, 70.0, 80.0}) {
        record.AppendRing(value, value);
    }
    record.Mean = 100;
    record.MinValue = 40;                                   // limit o = 1 - 0.6 / 2 = 0.7
    EXPECT_EQ(SkeletonLengthOld(record, 0, 1, -1, 50), 25); // (1 - 0.5) * 50
    EXPECT_EQ(SkeletonLengthOld(record, 1, 1, -1, 50), 0);  // r = o
    EXPECT_EQ(SkeletonLengthOld(record, 2, 1, -1, 50), 0);
    EXPECT_EQ(SkeletonLengthOld(record, 0, 0.5, -1, 50), 25); // a threshold below 1 is 1
    EXPECT_EQ(SkeletonLengthOld(record, 0, 1, 35, 50), 0);
    record.Mean = 0; // recomputed: 61.67, limit 0.824
    EXPECT_EQ(SkeletonLengthOld(record, 0, 1, -1, 50), 16);
}

TEST(LowerPanel, DensityScaleCountsOnlyChronologies) {
    TRecord sample;
    TRecord reference;
    sample.AppendRing(1, 1, QString(), 100);
    reference.AppendRing(1, 1, QString(), 30);
    EXPECT_EQ(DensityScaleMax(nullptr, nullptr), 17);
    EXPECT_EQ(DensityScaleMax(&sample, &reference), 17); // neither is a chronology
    reference.Chrono = true;
    EXPECT_EQ(DensityScaleMax(&sample, &reference), 40);
    sample.Chrono = true;
    EXPECT_EQ(DensityScaleMax(&sample, &reference), 110);
}

// ---------------------------------------------------------------------------------------------
// Gleichlauf areas

TEST(Gleichlauf, IntervalsWhereBothSeriesMoveAlike) {
    const auto record = [](int offset, std::vector<double> values) {
        auto made = std::make_unique<TRecord>();
        made->Offset = offset;
        for (double value : values) {
            made->AppendRing(value, value);
        }
        return made;
    };
    const auto sample = record(1700, {10, 20, 10, 15});
    const auto reference = record(1699, {5, 10, 30, 20, 10});
    // 1700 -> 1701 both rise, 1701 -> 1702 both fall, 1702 -> 1703 they part.
    EXPECT_EQ(GleichlaufYears(sample.get(), reference.get()), (std::vector<int>{1700, 1701}));
    const auto flat = record(1700, {7, 7, 7});
    const auto flatToo = record(1700, {3, 3, 3});
    EXPECT_EQ(GleichlaufYears(flat.get(), flatToo.get()), (std::vector<int>{1700, 1701}));
    const auto late = record(1703, {1, 2});
    EXPECT_TRUE(GleichlaufYears(late.get(), reference.get()).empty()); // one common year
    EXPECT_TRUE(GleichlaufYears(nullptr, reference.get()).empty());
    EXPECT_TRUE(GleichlaufYears(sample.get(), nullptr).empty());
}

// ---------------------------------------------------------------------------------------------
// Which records, in which order

class DrawOrderTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        g1 = project->Groups.front().get();
        g2 = AddGroup(*project, QStringLiteral("G2"), g1);
        g3 = AddGroup(*project, QStringLiteral("G3"));
        a = AddRecord(*project, g1, QStringLiteral("a"), 1900, {1, 2});
        b = AddRecord(*project, g2, QStringLiteral("b"), 1900, {1, 2});
        c = AddRecord(*project, g3, QStringLiteral("c"), 1900, {1, 2});
        d = AddRecord(*project, g1, QStringLiteral("d"), 1900, {1, 2});
        g1->HasMeanValue = true;
        m1 = g1->MeanValue.get();
        m1->Keycode = QStringLiteral("m1");
    }

    QStringList Keycodes(const TGraphFilter& filter) const {
        QStringList keycodes;
        for (const TRecord* record : GraphDrawOrder(*project, filter)) {
            keycodes << record->Keycode;
        }
        return keycodes;
    }

    TGroup *g1 = nullptr, *g2 = nullptr, *g3 = nullptr;
    TRecord *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *m1 = nullptr;
};

TEST_F(DrawOrderTest, TreeWalkedFromLastNodeWithRolesLastOrInPlace) {
    // Tree: g1 [g2 [b], a, d, m1], g3 [c]
    TGraphFilter yt;
    EXPECT_EQ(Keycodes(yt).join(QLatin1Char(' ')), QStringLiteral("c m1 d a b"));
    project->Sample = a;
    project->Reference = c;
    EXPECT_EQ(Keycodes(yt).join(QLatin1Char(' ')), QStringLiteral("m1 d b a c"));
    TGraphFilter bar;
    bar.RolesLast = false;
    EXPECT_EQ(Keycodes(bar).join(QLatin1Char(' ')), QStringLiteral("c m1 d a b"));
    yt.ReferenceAndSampleOnly = true;
    EXPECT_EQ(Keycodes(yt).join(QLatin1Char(' ')), QStringLiteral("a c"));
}

TEST_F(DrawOrderTest, FiltersLeaveOutHiddenMeanOnlyUncheckedAndOtherGroups) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        TGraphFilter filter;
        const char* expected;
    } cases[] = {
        {"hidden group", [&] { g3->Visible = false; }, {}, "m1 d a b"},
        {"hidden group, role",
         [&] {
             g3->Visible = false;
             project->Reference = c;
         },
         {},
         "m1 d a b c"},
        {"mean only keeps the group's mean value", [&] { g1->ShowMeanOnly = true; }, {}, "c m1"},
        {"mean only below: sub-group's records", [&] { g2->ShowMeanOnly = true; }, {}, "c m1 d a"},
        {"checked only ignores mean only",
         [&] {
             g1->ShowMeanOnly = true;
             a->Checked = true;
             g1->Checked = true;
         },
         {true, false, false, true},
         "m1 a"},
        {"checked only, unchecked group",
         [&] { d->Checked = true; },
         {true, false, false, true},
         "d"},
        {"active group only",
         [&] { project->ActiveGroup = g1; },
         {false, true, false, true},
         "m1 d a"},
    };
    for (Case& row : cases) {
        for (TGroup* group : {g1, g2, g3}) {
            group->Visible = true;
            group->ShowMeanOnly = false;
            group->Checked = false;
        }
        for (TRecord* record : {a, b, d}) {
            record->Checked = false;
        }
        project->Reference = nullptr;
        project->ActiveGroup = g3;
        row.arrange();
        EXPECT_EQ(Keycodes(row.filter).join(QLatin1Char(' ')), QLatin1String(row.expected))
            << row.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Valid rings, bars, selection

TEST(ValidRings, ClicksSetLimitsOnlyInOrder) {
    TRecord sample;
    for (int i = 0; i < 20; ++i) {
        sample.AppendRing(10, 10);
    }
    EXPECT_TRUE(ApplyValidRingClick(sample, 15, false));
    EXPECT_TRUE(sample.UseValidRingsOnly);
    EXPECT_TRUE(ApplyValidRingClick(sample, 3, true));
    EXPECT_FALSE(ApplyValidRingClick(sample, 16, true)); // first right of the last: refused
    EXPECT_FALSE(ApplyValidRingClick(sample, 2, false)); // last left of the first: refused
    EXPECT_EQ(sample.FirstValidRing, 3);
    EXPECT_EQ(sample.LastValidRing, 15);
    EXPECT_TRUE(ApplyValidRingClick(sample, 20, true)); // beyond the last ring: off
    EXPECT_FALSE(sample.UseValidRingsOnly);
    EXPECT_EQ(sample.FirstValidRing, 3);
    EXPECT_EQ(sample.LastValidRing, 15);
    EXPECT_FALSE(ApplyValidRingClick(sample, -1, false));
}

TEST(Bars, RowsStartAboveTheAxisEvenWithoutSpace) {
    EXPECT_EQ(BarBottom({500, 12, 2, 0}, 0), 498);
    EXPECT_EQ(BarBottom({500, 12, 2, 0}, 1), 484);
    EXPECT_EQ(BarBottom({500, 12, 0, 0}, 0), 498); // at least 2 pixels
    EXPECT_EQ(BarBottom({500, 12, 0, 0}, 1), 486);
    EXPECT_EQ(BarBottom({500, 12, 5, 10}, 0), 485);
}

TEST(Bars, OneRingIsOneYearAndAPixelWide) {
    TRecord record;
    record.Offset = 1510;
    record.AppendRing(1, 1);
    const TTimeAxis axis{50, 1500, 40};
    EXPECT_EQ(BarLeft(axis, record), 90);
    EXPECT_EQ(BarRight(axis, record) - BarLeft(axis, record), 6);
}

TEST(Bars, HitTestFindsTheBarUnderThePoint) {
    TRecord first;
    TRecord second;
    const std::vector<TScreenBar> bars = {{10, 100, 60, 88, &first}, {30, 86, 90, 74, &second}};
    EXPECT_EQ(HitTestBars(bars, {10, 100})->Record, &first);
    EXPECT_EQ(HitTestBars(bars, {60, 88})->Record, &first);
    EXPECT_EQ(HitTestBars(bars, {50, 80})->Record, &second);
    EXPECT_EQ(HitTestBars(bars, {50, 87}), nullptr); // the gap between rows
    EXPECT_EQ(HitTestBars(bars, {9, 95}), nullptr);
    EXPECT_EQ(HitTestBars({}, {9, 95}), nullptr);
}

TEST_F(GraphTest, ClickingABarSelectsItOrExtendsTheSelection) {
    TGroup* group = project->Groups.front().get();
    TGroup* other = AddGroup(*project, QStringLiteral("other"));
    TRecord* a = AddRecord(*project, group, QStringLiteral("a"), 0, {1});
    TRecord* b = AddRecord(*project, other, QStringLiteral("b"), 0, {1});
    ClickBarRecord(*project, *a, false);
    ClickBarRecord(*project, *b, true);
    EXPECT_TRUE(a->Selected);
    EXPECT_TRUE(b->Selected);
    EXPECT_EQ(project->ActiveGroup, other);
    ClickBarRecord(*project, *a, false);
    EXPECT_TRUE(a->Selected);
    EXPECT_FALSE(b->Selected);
    ClickBarRecord(*project, *group->MeanValue, true);
    EXPECT_TRUE(group->Selected);
    EXPECT_TRUE(group->MeanValue->Selected);
}

TEST_F(GraphTest, VerticalShiftOfSelectedCurvesAndItsReset) {
    TGroup* group = project->Groups.front().get();
    TRecord* a = AddRecord(*project, group, QStringLiteral("a"), 0, {1});
    TRecord* b = AddRecord(*project, group, QStringLiteral("b"), 0, {1});
    EXPECT_FALSE(ShiftSelectedCurves(*project, 10));
    a->Selected = true;
    group->Selected = true;
    EXPECT_TRUE(ShiftSelectedCurves(*project, 10));
    EXPECT_TRUE(ShiftSelectedCurves(*project, -3));
    EXPECT_EQ(a->VShift, 7);
    EXPECT_EQ(b->VShift, 0);
    EXPECT_EQ(group->MeanValue->VShift, 7);
    group->MeanValue->Selected = true;
    ResetVerticalShifts(*project);
    EXPECT_EQ(a->VShift, 0);
    EXPECT_EQ(group->MeanValue->VShift, 0);
}

TEST(Colours, WindowsRgbAndLightening) {
    EXPECT_EQ(ToQColor(0x00FF8040), QColor(0x40, 0x80, 0xFF));
    EXPECT_EQ(LightenColor(0x000000FF, 30), 0x00B2B2FEu); // 76.5 -> 76, 178.5 -> 178
    EXPECT_EQ(LightenColor(0x00FFFFFF, 0), 0x00FFFFFFu);
    EXPECT_EQ(LightenColor(0x00123456, 100), 0x00123456u);
}

} // namespace
