#include "analysis/R4_Random.h"
#include "model/R4_Objects.h"

#include <gtest/gtest.h>
#include <set>

namespace {

std::vector<double> Values(const TRecord& record) {
    return std::vector<double>(record.Values.begin(), record.Values.end());
}

TEST(RandomRecord, TheSameSeedGivesTheSameRecordAndTheValuesLieInTheRange) {
    const TRandomSettings settings{300, 20, 200, -50};
    TRecord first;
    TRecord second;
    QRandomGenerator one(4711);
    QRandomGenerator two(4711);
    FillRandomRecord(first, settings, one);
    FillRandomRecord(second, settings, two);
    EXPECT_EQ(Values(first), Values(second));
    ASSERT_EQ(first.Length(), 300);
    EXPECT_EQ(first.Offset, -50);
    std::set<double> distinct;
    for (int i = 0; i < first.Length(); ++i) {
        EXPECT_GE(first.Values[i], 20);
        EXPECT_LE(first.Values[i], 200);
        EXPECT_EQ(first.Values[i], std::nearbyint(first.Values[i]));
        EXPECT_EQ(first.RawValues[i], first.Values[i]);
        EXPECT_EQ(first.Depths[i], 1);
        EXPECT_EQ(first.Increasing[i], 1);
        EXPECT_EQ(first.Ratios[i], 0);
        distinct.insert(first.Values[i]);
    }
    EXPECT_GT(distinct.size(), 50u);
    EXPECT_FALSE(first.Chrono);
    EXPECT_GE(first.Mean, 20);

    TRecord other;
    QRandomGenerator three(4712);
    FillRandomRecord(other, settings, three);
    EXPECT_NE(Values(other), Values(first));
}

TEST(RandomRecord, ANarrowRangeReachesBothEndsAndAnEmptyOneIsRefused) {
    TRecord narrow;
    QRandomGenerator generator(1);
    FillRandomRecord(narrow, {200, 9999, 10000, 0}, generator);
    const std::set<double> drawn(narrow.Values.begin(), narrow.Values.end());
    EXPECT_EQ(drawn, (std::set<double>{9999, 10000}));

    TRecord single;
    FillRandomRecord(single, {3, 50, 50, 0}, generator);
    EXPECT_EQ(Values(single), (std::vector<double>{50, 50, 50}));

    EXPECT_TRUE(RandomSettingsRefusal({100, 50, 50, 0}).isEmpty());
    EXPECT_EQ(RandomSettingsRefusal({100, 60, 50, 0}),
              QStringLiteral("Min.Val. is greater than Max.Val: no value can be drawn."));
}

TEST(RandomRecord, ALengthOfZeroOrLessGivesNoRings) {
    QRandomGenerator generator = RandomRecordGenerator();
    for (int length : {0, -5}) {
        TRecord record;
        FillRandomRecord(record, {length, 20, 200, 1900}, generator);
        EXPECT_EQ(record.Length(), 0);
        EXPECT_EQ(record.Offset, 1900);
    }
}

} // namespace
