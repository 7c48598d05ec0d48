#include "analysis/R4_MissingRing.h"
#include "analysis/R4_Means.h"
#include "analysis/R4_StatxLiteral.h"
#include "formats/R4_RecordInfo.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>

using statx_test::MakeSeries;
using statx_test::RandomSeries;

namespace {

class MissingRingTest : public ::testing::Test {
protected:
    void SetUp() override { Settings() = FactorySettings(); }
};

/// The segmented correlation with the factory comparison options and slot test.
TSegmentedCorrelation FactorySegments(const TRecord& sample, const TRecord& reference,
                                      int windowSize) {
    return SegmentedCorrelation(sample, reference, windowSize, TCompareOptions(),
                                SlotTestOf(FactorySettings().SlotTest));
}

/// The statistics of the sample's years start .. start + windowSize against the reference, as
/// the comparison functions give them for a sample restricted to those rings.
TSegmentPoint DirectPoint(const TRecord& sample, const TRecord& reference, int start,
                          int windowSize) {
    TRecord window;
    CopyRecord(&sample, &window);
    window.FirstValidRing = window.YearIndex(start);
    window.LastValidRing = window.YearIndex(start + windowSize);
    window.UseValidRingsOnly = true;
    TTTestResult t;
    TGleichlaufResult g;
    CalcTTest(window, reference, t);
    CalcGleichlauf(window, reference, g);
    return {start, t.TBP, t.THO, g.Gleichlauf, CalcSlotTest(window, reference, t, g)};
}

TEST_F(MissingRingTest, EveryWindowHasTheStatisticsOfItsSegment) {
    std::mt19937 random(3601);
    const auto reference = RandomSeries(random, 201, 1450, false);
    const auto sample = RandomSeries(random, 100, 1500, false);
    // The sample's own valid rings do not narrow the windows, and stay as they are.
    sample->FirstValidRing = 30;
    sample->LastValidRing = 40;
    sample->UseValidRingsOnly = true;
    for (int slot : {0, 2, 5}) {
        SCOPED_TRACE(slot);
        // The direct statistics read the slot test from the settings.
        Settings().SlotTest = slot;
        const TSegmentedCorrelation result =
            SegmentedCorrelation(*sample, *reference, 20, TCompareOptions(), SlotTestOf(slot));
        EXPECT_TRUE(result.Overlaps);
        EXPECT_EQ(result.First, 1500);
        EXPECT_EQ(result.Last, 1599);
        ASSERT_EQ(result.Points.size(), 80U);
        EXPECT_EQ(result.Points.front().Start, 1500);
        EXPECT_EQ(result.Points.back().Start, 1579);
        // The segments differ, and so do their statistics.
        std::set<double> values;
        for (const TSegmentPoint& point : result.Points) {
            values.insert(point.TBP);
        }
        EXPECT_GT(values.size(), 40U);
        for (const TSegmentPoint& point : result.Points) {
            const TSegmentPoint direct = DirectPoint(*sample, *reference, point.Start, 20);
            ASSERT_DOUBLE_EQ(point.TBP, direct.TBP) << point.Start;
            ASSERT_DOUBLE_EQ(point.THO, direct.THO) << point.Start;
            ASSERT_DOUBLE_EQ(point.Gleichlauf, direct.Gleichlauf) << point.Start;
            ASSERT_DOUBLE_EQ(point.Slot, direct.Slot) << point.Start;
        }
    }
    EXPECT_TRUE(sample->UseValidRingsOnly);
    EXPECT_EQ(sample->FirstValidRing, 30);
    EXPECT_EQ(sample->LastValidRing, 40);
}

TEST_F(MissingRingTest, AWindowComparesWindowSizePlusOneYears) {
    std::vector<double> values;
    for (int i = 0; i < 60; ++i) {
        values.push_back(100 + 30 * std::sin(i * 0.8) + double(i % 3) * 5);
    }
    const auto reference = MakeSeries(1000, values);
    std::reverse(values.begin(), values.end());
    const auto sample = MakeSeries(1000, values);
    TRecord window;
    CopyRecord(sample.get(), &window);
    window.FirstValidRing = 0;
    window.LastValidRing = 5;
    window.UseValidRingsOnly = true;
    TTTestResult t;
    CalcTTest(window, *reference, t);
    EXPECT_EQ(t.Overlap, 6);
    const TSegmentedCorrelation result = FactorySegments(*sample, *reference, 5);
    ASSERT_EQ(result.Points.size(), 55U);
    EXPECT_DOUBLE_EQ(result.Points.front().TBP, t.TBP);
}

TEST_F(MissingRingTest, NoPointsWithoutEnoughCommonYears) {
    const struct {
        const char* Case;
        int SampleOffset;
        int SampleLength;
        int WindowSize;
        bool Overlaps;
    } cases[] = {
        {"disjoint", 1700, 50, 5, false},
        {"two common years", 1548, 50, 5, false},
        {"overlap of 40 years, window of 50", 1510, 50, 50, true},
        {"overlap one year short of a window", 1545, 50, 5, true},
    };
    const auto reference = MakeSeries(1450, std::vector<double>(100, 100));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        std::vector<double> values(static_cast<size_t>(c.SampleLength));
        for (size_t i = 0; i < values.size(); ++i) {
            values[i] = 100 + double(i % 7) * 10;
        }
        const auto sample = MakeSeries(c.SampleOffset, values);
        const TSegmentedCorrelation result = FactorySegments(*sample, *reference, c.WindowSize);
        EXPECT_EQ(result.Overlaps, c.Overlaps);
        EXPECT_TRUE(result.Points.empty());
    }
}

TEST_F(MissingRingTest, AClickMarksAWindowInsideTheSample) {
    // Sample 1490-1589 against a reference 1500-1699: window starts 1500 .. 1569.
    const auto reference = MakeSeries(1500, std::vector<double>(200, 100));
    const auto sample = MakeSeries(1490, std::vector<double>(100, 100));
    const TSegmentedCorrelation result = FactorySegments(*sample, *reference, 20);
    ASSERT_EQ(result.Points.size(), 70U);
    const struct {
        const char* Case;
        double X;
        int Start;
    } cases[] = {
        {"inside", 1530, 1530},
        {"rounded", 1529.6, 1530},
        {"a half to even", 1530.5, 1530},
        {"before the overlap", 1400, 1500},
        {"past the last window start", 1580, 1569},
        {"past the sample", 2000, 1569},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const std::optional<TSegmentRings> segment = SegmentAt(*sample, result, c.X);
        ASSERT_TRUE(segment);
        EXPECT_EQ(segment->Start, c.Start);
        EXPECT_EQ(segment->FirstValidRing, c.Start - 1490);
        EXPECT_EQ(segment->LastValidRing, c.Start - 1490 + 20);
        EXPECT_LE(segment->LastValidRing, sample->Length() - 1);
    }
    EXPECT_FALSE(SegmentAt(*sample, result, std::nan("")));
}

TEST_F(MissingRingTest, AClickAfterTheSampleMovedStaysInsideItsRings) {
    const auto reference = MakeSeries(1500, std::vector<double>(200, 100));
    const auto sample = MakeSeries(1490, std::vector<double>(100, 100));
    const TSegmentedCorrelation result = FactorySegments(*sample, *reference, 20);
    sample->SetOffset(1550);
    const std::optional<TSegmentRings> early = SegmentAt(*sample, result, 1500);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->FirstValidRing, 0);
    EXPECT_EQ(early->Start, 1550);
    sample->SetOffset(1400);
    const std::optional<TSegmentRings> late = SegmentAt(*sample, result, 1569);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->LastValidRing, 99);
    EXPECT_EQ(late->FirstValidRing, 79);
    const auto shortSample = MakeSeries(1550, std::vector<double>(20, 100));
    EXPECT_FALSE(SegmentAt(*shortSample, result, 1560));
    EXPECT_FALSE(SegmentAt(*sample, TSegmentedCorrelation(), 1500));
}

TEST_F(MissingRingTest, MarkingASegmentRebuildsTheMeanValueOfTheSamplesGroup) {
    TProject* project = NewProject();
    TGroup* group = project->ActiveGroup;
    group->HasMeanValue = true;
    auto record = MakeSeries(1490, std::vector<double>(100, 100));
    record->Owner = group;
    record->Checked = true;
    TRecord* sample = project->AddRecord(std::move(record));
    RebuildMeans(*project, group, true, MeanOptionsFromSettings());
    ASSERT_EQ(group->MeanValue->Length(), 100);
    project->Modified = false;
    MarkSegment(*project, *sample, TSegmentRings{1530, 40, 60});
    EXPECT_TRUE(sample->UseValidRingsOnly);
    EXPECT_EQ(sample->FirstValidRing, 40);
    EXPECT_EQ(sample->LastValidRing, 60);
    EXPECT_TRUE(project->Modified);
    EXPECT_EQ(group->MeanValue->Offset, 1530);
    EXPECT_EQ(group->MeanValue->Length(), 21);
    CloseProject(project);
}

TSegmentedCorrelation ReportExample() {
    TSegmentedCorrelation result;
    result.WindowSize = 20;
    result.Slot = TSlotTest::CC;
    result.SampleKeycode = QStringLiteral("S1");
    result.SampleFirstYear = 1500;
    result.SampleLastYear = 1599;
    result.ReferenceKeycode = QStringLiteral("REF");
    result.ReferenceFirstYear = 1450;
    result.ReferenceLastYear = 1650;
    result.Overlaps = true;
    result.First = 1500;
    result.Last = 1599;
    result.Points = {{1500, 3.25, -1.5, 62.5, 0.123456}, {1501, 12345.6, 0, 50, 1}};
    return result;
}

TEST_F(MissingRingTest, ReportCountsTheCommonYearsAndAlignsItsColumns) {
    QLocale::setDefault(QLocale::c());
    const QDateTime created(QDate(2026, 12, 14), QTime(23, 5));
    const QStringList lines = SegmentReportLines(ReportExample(), {}, created);
    const QString rule(80, QLatin1Char('*'));
    const QString position = QStringLiteral("Position         TBP       THO       GL        ");
    const QStringList expected = {
        rule,
        QStringLiteral("* ROVA4 Segmented Correlation summary report created ") +
            QLocale().toString(created, QLocale::ShortFormat),
        QStringLiteral("* Reference:          REF [1450/1650]"),
        QStringLiteral("* Sample:             S1 [1500/1599]"),
        QStringLiteral("* Window Size:        20"),
        QStringLiteral("* Overlapping region: 100 [1500/1599]"),
        rule,
        position + QStringLiteral("CC"),
        QStringLiteral("[1500/1520]      3.25      -1.5      62.5      0.12346   "),
        QStringLiteral("[1501/1521]      12346     0         50        1         "),
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool framed = i >= 1 && i <= 5;
        EXPECT_EQ(lines[i], framed ? expected[i].leftJustified(79) + QLatin1Char('*') : expected[i])
            << i;
    }
}

TEST_F(MissingRingTest, ReportLeavesUncheckedColumnsEmptyAndStopsWithoutAny) {
    QLocale::setDefault(QLocale::c());
    const QDateTime created = QDateTime::currentDateTime();
    TSegmentColumns gleichlaufOnly{false, false, true, false};
    const QStringList lines = SegmentReportLines(ReportExample(), gleichlaufOnly, created);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[8], QStringLiteral("[1500/1520]                          62.5      "
                                       "          "));
    EXPECT_EQ(SegmentReportLines(ReportExample(), {false, false, false, false}, created).size(), 7);
}

TEST_F(MissingRingTest, ChartTitleNamesThePairAndTheWindowSize) {
    EXPECT_EQ(SegmentChartTitle(ReportExample()),
              QStringLiteral("Segmented correlation S1/REF Window size: 20"));
}

} // namespace
