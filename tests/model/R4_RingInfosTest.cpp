#include "model/R4_RingInfos.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

struct TStep {
    enum { Insert, Set, Delete, Clear } Kind;
    int Index;
    const char* Text;
};

/// Applies the same steps to a plain vector, whose texts the list must show at every index.
void Apply(const TStep& step, TRingInfos& infos, std::vector<QString>& expected) {
    const QString text = QString::fromLatin1(step.Text);
    switch (step.Kind) {
    case TStep::Insert:
        infos.Insert(step.Index, text);
        expected.insert(expected.begin() + step.Index, text);
        break;
    case TStep::Set:
        infos.Set(step.Index, text);
        expected[static_cast<size_t>(step.Index)] = text;
        break;
    case TStep::Delete:
        infos.Delete(step.Index);
        expected.erase(expected.begin() + step.Index);
        break;
    case TStep::Clear:
        infos.Clear();
        expected.clear();
        break;
    }
}

TEST(RingInfosTest, StepsKeepIndexesSizeAndHoldTextsOnlyOnceOneIsNonEmpty) {
    struct Case {
        const char* name;
        std::vector<TStep> steps;
        bool holdsTexts;
    };
    const Case cases[] = {
        {"empty texts store nothing",
         {{TStep::Insert, 0, ""},
          {TStep::Insert, 1, ""},
          {TStep::Set, 0, ""},
          {TStep::Insert, 0, ""},
          {TStep::Delete, 1, ""}},
         false},
        {"first non-empty text keeps the others empty",
         {{TStep::Insert, 0, ""},
          {TStep::Insert, 1, ""},
          {TStep::Insert, 2, ""},
          {TStep::Set, 1, "crack"}},
         true},
        {"inserted text at the front and in the middle",
         {{TStep::Insert, 0, ""},
          {TStep::Insert, 1, ""},
          {TStep::Insert, 1, "a"},
          {TStep::Insert, 0, "b"},
          {TStep::Insert, 4, ""},
          {TStep::Delete, 2, ""}},
         true},
        {"deleting moves later texts down",
         {{TStep::Insert, 0, "x"},
          {TStep::Insert, 1, "y"},
          {TStep::Insert, 2, "z"},
          {TStep::Delete, 0, ""},
          {TStep::Set, 1, ""}},
         true},
        {"clearing forgets the texts",
         {{TStep::Insert, 0, "x"},
          {TStep::Clear, 0, ""},
          {TStep::Insert, 0, ""},
          {TStep::Insert, 0, ""}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRingInfos infos;
        infos.Reserve(8);
        std::vector<QString> expected;
        for (const TStep& step : c.steps) {
            Apply(step, infos, expected);
            ASSERT_EQ(infos.size(), static_cast<int>(expected.size()));
            for (int i = 0; i < infos.size(); ++i) {
                EXPECT_EQ(infos[i], expected[static_cast<size_t>(i)]) << "ring " << i;
            }
        }
        EXPECT_EQ(infos.HoldsTexts(), c.holdsTexts);
        const bool anyText = std::any_of(expected.begin(), expected.end(),
                                         [](const QString& text) { return !text.isEmpty(); });
        EXPECT_EQ(infos.HasAny(), anyText);
    }
}

TEST(RingInfosTest, IndexesOutsideTheListAreRefusedWithoutChange) {
    TRingInfos infos;
    infos.Insert(0, QString());
    infos.Insert(1, QStringLiteral("frost"));
    EXPECT_THROW(infos.Insert(3, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(infos.Insert(-1, QString()), std::out_of_range);
    EXPECT_THROW(infos.Set(2, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(infos.Delete(2), std::out_of_range);
    EXPECT_THROW(infos.Delete(-1), std::out_of_range);
    TRingInfos empty;
    EXPECT_THROW(empty.Set(0, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(empty.Delete(0), std::out_of_range);
    EXPECT_EQ(empty.size(), 0);
    ASSERT_EQ(infos.size(), 2);
    EXPECT_EQ(infos[1], QStringLiteral("frost"));
}

TEST(RingInfosTest, EqualityComparesTextsNotHowTheyAreHeld) {
    TRingInfos held;
    held.Insert(0, QStringLiteral("x"));
    held.Insert(1, QString());
    held.Set(0, QString());
    TRingInfos bare;
    bare.Insert(0, QString());
    bare.Insert(1, QString());
    EXPECT_TRUE(held.HoldsTexts());
    EXPECT_EQ(held, bare);
    bare.Set(1, QStringLiteral("y"));
    EXPECT_NE(held, bare);
    bare.Delete(1);
    EXPECT_NE(held, bare) << "lengths differ";
}

} // namespace
