#include "analysis/R4_Convolve.h"
#include "model/R4_Objects.h"
#include "platform/R4_Dialogs.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TRecord> MakeRecord(const QString& keycode, const std::vector<double>& values,
                                    const std::vector<double>& ratios = {}) {
    auto record = std::make_unique<TRecord>();
    record->Keycode = keycode;
    record->Offset = 1850;
    for (size_t i = 0; i < values.size(); ++i) {
        record->AppendRing(values[i], values[i], QString(), 1, 1,
                           i < ratios.size() ? ratios[i] : 0);
    }
    return record;
}

struct TRuleCase {
    const char* Name;
    TConvolveRule Rule;
    std::vector<double> A;
    std::vector<double> RatiosA;
    std::vector<double> B;
    TConvolveFactors Factors;
    std::vector<double> Values;
    std::vector<double> Ratios;
    const char* Keycode;
    QStringList Header;
};

class ConvolveRules : public ::testing::TestWithParam<TRuleCase> {};

TEST_P(ConvolveRules, GiveTheWorkedValuesKeycodeAndHeader) {
    const TRuleCase& c = GetParam();
    const auto a = MakeRecord(QStringLiteral("A1"), c.A, c.RatiosA);
    const auto b = MakeRecord(QStringLiteral("B1"), c.B);
    const TConvolveResult result = ConvolveRecord(c.Rule, *a, b.get(), c.Factors);
    ASSERT_EQ(result.Status, TConvolveStatus::Created);
    const TRecord& r = *result.Record;
    ASSERT_EQ(r.Length(), static_cast<int>(c.Values.size()));
    for (int j = 0; j < r.Length(); ++j) {
        EXPECT_DOUBLE_EQ(r.Values[j], c.Values[static_cast<size_t>(j)]) << "ring " << j;
        EXPECT_DOUBLE_EQ(r.RawValues[j], r.Values[j]);
        EXPECT_DOUBLE_EQ(r.Ratios[j], c.Ratios[static_cast<size_t>(j)]) << "ring " << j;
        EXPECT_EQ(r.Depths[j], 1);
        EXPECT_EQ(r.Increasing[j], 1);
        EXPECT_EQ(r.Signatures[j], 0);
        EXPECT_TRUE(r.RingInfos[j].isEmpty());
    }
    EXPECT_EQ(r.Keycode, QString::fromUtf8(c.Keycode));
    EXPECT_EQ(r.Header, c.Header);
    EXPECT_EQ(r.Offset, 1850);
    EXPECT_EQ(r.Owner, nullptr);
}

const TConvolveFactors Plain{1, 1, 100};

INSTANTIATE_TEST_SUITE_P(Rules, ConvolveRules,
                         ::testing::Values(TRuleCase{"EarlywoodOfRatio2",
                                                     TConvolveRule::Earlywood,
                                                     {150, 30},
                                                     {2, 0.5},
                                                     {},
                                                     Plain,
                                                     {100, 10},
                                                     {0, 0},
                                                     "EW A1",
                                                     {QStringLiteral("Seriestype=EarlyWood")}},
                                           TRuleCase{"LatewoodOfRatio2",
                                                     TConvolveRule::Latewood,
                                                     {150, 30},
                                                     {2, 0.5},
                                                     {},
                                                     Plain,
                                                     {50, 20},
                                                     {0, 0},
                                                     "LW A1",
                                                     {QStringLiteral("Seriestype=LateWood")}},
                                           TRuleCase{"CombineSumsAndKeepsTheRatio",
                                                     TConvolveRule::Combine,
                                                     {100, 0},
                                                     {},
                                                     {50, 40},
                                                     Plain,
                                                     {150, 40},
                                                     {2, 1.0 / 40},
                                                     "A1 + B1",
                                                     {}},
                                           TRuleCase{"FactorOfEarlyAndLate",
                                                     TConvolveRule::FactorSeries,
                                                     {100, 0},
                                                     {},
                                                     {50, 0},
                                                     Plain,
                                                     {50, 100},
                                                     {0, 0},
                                                     "EL Factor [A1 / B1]",
                                                     {}},
                                           TRuleCase{"FactorWeighsBothParts",
                                                     TConvolveRule::FactorSeries,
                                                     {10},
                                                     {},
                                                     {20},
                                                     TConvolveFactors{2, 3, 10},
                                                     {30},
                                                     {0},
                                                     "EL Factor [A1 / B1]",
                                                     {}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ConvolveRecord, RefusesARecordWithoutRatioOrWithAValueOutOfRange) {
    const auto noRatio = MakeRecord(QStringLiteral("A"), {150, 150, 150}, {2, 0, 2});
    const TConvolveResult early = ConvolveRecord(TConvolveRule::Latewood, *noRatio, nullptr, Plain);
    EXPECT_EQ(early.Status, TConvolveStatus::NoRatio);
    EXPECT_EQ(early.FailedRing, 1);
    EXPECT_EQ(early.Record, nullptr);

    // A tiny earlywood width makes the factor 100 × 100 / 0.001 = 10 000 000.
    const auto tiny = MakeRecord(QStringLiteral("A"), {100, 0.001});
    const auto late = MakeRecord(QStringLiteral("B"), {100, 100});
    const TConvolveResult factor =
        ConvolveRecord(TConvolveRule::FactorSeries, *tiny, late.get(), Plain);
    EXPECT_EQ(factor.Status, TConvolveStatus::OutOfRange);
    EXPECT_EQ(factor.FailedRing, 1);
    EXPECT_EQ(factor.Record, nullptr);

    const auto wide = MakeRecord(QStringLiteral("A"), {60000});
    const TConvolveResult sum = ConvolveRecord(TConvolveRule::Combine, *wide, wide.get(), Plain);
    EXPECT_EQ(sum.Status, TConvolveStatus::OutOfRange);
}

TEST(ConvolvePairs, PairEachCheckedEntryOfListAWithTheEntryOfListBAtItsPlace) {
    const auto a0 = MakeRecord(QStringLiteral("A0"), {1, 2});
    const auto a1 = MakeRecord(QStringLiteral("A1"), {1, 2});
    const auto a2 = MakeRecord(QStringLiteral("A2"), {1, 2, 3});
    const auto b0 = MakeRecord(QStringLiteral("B0"), {1, 2});
    const auto b1 = MakeRecord(QStringLiteral("B1"), {1, 2});
    const auto b2 = MakeRecord(QStringLiteral("B2"), {1, 2});
    const auto b3 = MakeRecord(QStringLiteral("B3"), {1, 2});
    // A0 and A1 checked, B2 and B3 checked: B's check marks are not consulted, so A0 goes
    // with B0 and A1 with B1.
    const std::vector<TConvolveEntry> listB = {
        {b0.get(), false}, {b1.get(), false}, {b2.get(), true}, {b3.get(), true}};
    const auto pairs =
        ConvolvePairs(TConvolveRule::FactorSeries,
                      {{a0.get(), true}, {a1.get(), true}, {a2.get(), false}}, listB);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].A, a0.get());
    EXPECT_EQ(pairs[0].B, b0.get());
    EXPECT_EQ(pairs[1].A, a1.get());
    EXPECT_EQ(pairs[1].B, b1.get());

    // A2 differs in length from B0; A1 at place 2 of list A has no partner in a list of two.
    const auto skipped = ConvolvePairs(TConvolveRule::Combine,
                                       {{a2.get(), true}, {a0.get(), true}, {a1.get(), true}},
                                       {{b0.get(), true}, {b1.get(), true}});
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].A, a0.get());
    EXPECT_EQ(skipped[0].B, b1.get());

    const auto single =
        ConvolvePairs(TConvolveRule::Earlywood, {{a0.get(), false}, {a2.get(), true}}, listB);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].A, a2.get());
    EXPECT_EQ(single[0].B, nullptr);
}

class CreateConvolved : public ::testing::Test {
protected:
    CreateConvolved() {
        SetDialogService(&Dialogs);
        Source = Project.AddGroup(std::make_unique<TGroup>());
        Target = Project.AddGroup(std::make_unique<TGroup>());
        for (const auto& [keycode, ratio] :
             {std::pair{"A1", 2.0}, std::pair{"A2", 0.0}, std::pair{"A3", 1.0}}) {
            auto record = MakeRecord(QString::fromLatin1(keycode), {150, 90}, {2, ratio});
            record->Owner = Source;
            Records.push_back(Project.AddRecord(std::move(record)));
        }
    }
    ~CreateConvolved() override { SetDialogService(nullptr); }
    std::vector<TConvolvePair> Pairs() const {
        std::vector<TConvolveEntry> entries;
        for (TRecord* record : Records) {
            entries.push_back({record, true});
        }
        return ConvolvePairs(TConvolveRule::Earlywood, entries, {});
    }

    TScriptedDialogs Dialogs;
    TProject Project;
    TGroup* Source;
    TGroup* Target;
    std::vector<TRecord*> Records;
};

const QString NoRatioQuestion = QStringLiteral("Error using record A2!\r\nThere is no EL "
                                               "information available!\r\nContinue with other "
                                               "records? => yes");

TEST_F(CreateConvolved, AddsEveryNewRecordToTheTargetAndAsksOnAFailure) {
    Dialogs.Answers = {TAnswer::Yes};
    const TConvolveRun run =
        CreateConvolvedRecords(Project, *Target, TConvolveRule::Earlywood, Pairs(), Plain);
    EXPECT_EQ(run.Created, 2);
    EXPECT_FALSE(run.Stopped);
    EXPECT_EQ(Dialogs.Log, QStringList{NoRatioQuestion});
    ASSERT_EQ(Project.Records.size(), 5u);
    const TRecord& first = *Project.Records[3];
    EXPECT_EQ(first.Keycode, QStringLiteral("EW A1"));
    EXPECT_EQ(first.Owner, Target);
    EXPECT_FALSE(first.Checked);
    EXPECT_DOUBLE_EQ(first.Values[1], 60);
    EXPECT_DOUBLE_EQ(first.Mean, 80);
    EXPECT_EQ(Project.Records[4]->Keycode, QStringLiteral("EW A3"));
}

TEST_F(CreateConvolved, NoToTheQuestionStopsWithoutAHalfBuiltRecord) {
    Dialogs.Answers = {TAnswer::No};
    const TConvolveRun run =
        CreateConvolvedRecords(Project, *Target, TConvolveRule::Earlywood, Pairs(), Plain);
    EXPECT_EQ(run.Created, 1);
    EXPECT_TRUE(run.Stopped);
    ASSERT_EQ(Project.Records.size(), 4u);
    EXPECT_EQ(Project.Records.back()->Keycode, QStringLiteral("EW A1"));
}

TEST_F(CreateConvolved, AFactorOutOfRangeNamesTheRecord) {
    auto tiny = MakeRecord(QStringLiteral("THIN"), {100, 0.0001});
    tiny->Owner = Source;
    TRecord* a = Project.AddRecord(std::move(tiny));
    const TConvolveRun run = CreateConvolvedRecords(Project, *Target, TConvolveRule::FactorSeries,
                                                    {{a, Records[0]}}, Plain);
    EXPECT_EQ(run.Created, 0);
    EXPECT_EQ(Dialogs.Log, QStringList{QStringLiteral(
                               "Error using record THIN!\r\nA calculated value lies outside 0 .. "
                               "100000!\r\nContinue with other records? => no")});
    EXPECT_EQ(Project.Records.size(), 4u);
}

} // namespace
