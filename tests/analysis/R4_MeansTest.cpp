/*
 * Tests BuildGroupMean and its helpers, which turn a group's checked members into a mean-value
 * record holding, for each year, a value, depth, rising count, signature, ratio and ring info. The
 * fixture's root group "Site" has its mean switched on. AddGroup adds checked child groups whose
 * own means enter their parent as single members, and AddRecord adds checked records with keycodes
 * R0, R1, …. BuildGroupMean returns the mean's length or a result code, and its third argument
 * decides whether a failed build switches the mean off. A random test ties the build to
 * MeanOfYear, and the last tests cover leave-one-out comparison and rating faces.
 */
#include "analysis/R4_Means.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <gtest/gtest.h>
#include <random>

namespace {

class MeansTest : public ::testing::Test {
protected:
    // Each test gets a fresh project whose first group is the root named Site, so the default mean
    // keycode reads "Mean Value Site".
    void SetUp() override {
        project = NewProject();
        root = project->Groups.front().get();
        root->Name = QStringLiteral("Site");
        root->HasMeanValue = true;
    }
    // Resets the global message hooks, which the switching test replaces, and then closes the
    // project.
    void TearDown() override {
        AnalysisMessages() = TAnalysisMessages();
        CloseProject(project);
    }

    TGroup* AddGroup(TGroup* parent, const QString& name) {
        auto group = NewGroup(*project);
        group->Name = name;
        group->Parent = parent;
        group->HasMeanValue = true;
        group->Checked = true;
        return project->AddGroup(std::move(group));
    }

    // The keycode number is the count of records before this one, so the first record is R0; the
    // message test names R0 and R1.
    TRecord* AddRecord(TGroup* owner, int offset, const std::vector<double>& values) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = QStringLiteral("R%1").arg(project->Records.size());
        record->Owner = owner;
        record->Offset = offset;
        record->Checked = true;
        for (double value : values) {
            record->AppendRing(value, value);
        }
        return project->AddRecord(std::move(record));
    }

    // Fills the years first to last inclusive, so 1500..1549 gives 50 rings.
    TRecord* AddConstant(TGroup* owner, int first, int last, double value) {
        return AddRecord(owner, first,
                         std::vector<double>(static_cast<size_t>(last - first + 1), value));
    }

    const TRecord& Mean(const TGroup* group) const { return *group->MeanValue; }

    TProject* project = nullptr;
    TGroup* root = nullptr;
    TMeanOptions options;
    // Used only by the leave-one-out comparisons.
    TCompareOptions compare;
};

// The members 1500–1549 at 100 and 1540–1599 at 200 share 1540–1549, where the depth is 2 and the
// value is their plain average, 150. The result, 100, is the mean's length from 1500 to 1599.
TEST_F(MeansTest, OverlappingMembersGiveDepthPerYear) {
    AddConstant(root, 1500, 1549, 100);
    AddConstant(root, 1540, 1599, 200);
    EXPECT_EQ(BuildGroupMean(*project, root, true, options), 100);
    const TRecord& mean = Mean(root);
    EXPECT_EQ(mean.Offset, 1500);
    EXPECT_EQ(mean.Keycode, QStringLiteral("Mean Value Site"));
    EXPECT_TRUE(mean.Chrono);
    struct TCase {
        int Year;
        int Depth;
        double Value;
    };
    for (const TCase& c : {TCase{1500, 1, 100}, TCase{1539, 1, 100}, TCase{1540, 2, 150},
                           TCase{1549, 2, 150}, TCase{1550, 1, 200}, TCase{1599, 1, 200}}) {
        SCOPED_TRACE(c.Year);
        EXPECT_EQ(mean.GetYear(c.Year).Depth, c.Depth);
        EXPECT_DOUBLE_EQ(mean.GetYear(c.Year).Value, c.Value);
    }
}

// Two ten-year members at 1400–1419 build a 20-year mean. Moved to 1500–1509 and 1560–1569, they
// leave 1510–1559 empty.
TEST_F(MeansTest, GapSwitchesTheMeanOffAndLeavesItEmpty) {
    AddConstant(root, 1400, 1409, 100);
    AddConstant(root, 1410, 1419, 100);
    root->Checked = true;
    ASSERT_EQ(BuildGroupMean(*project, root, true, options), 20);
    project->Sample = root->MeanValue.get();

    project->Records[1]->Offset = 1560;
    project->Records[0]->Offset = 1500;
    // With false, the gap empties the mean but keeps it switched on, and project->Sample still
    // points at it.
    EXPECT_EQ(BuildGroupMean(*project, root, false, options), MeanResultGap);
    EXPECT_TRUE(root->HasMeanValue);
    EXPECT_EQ(Mean(root).Length(), 0);
    EXPECT_EQ(project->Sample, root->MeanValue.get());

    // With true, the mean is switched off, the group is unchecked and Sample is cleared, so a
    // further build reports that there is no mean value.
    EXPECT_EQ(BuildGroupMean(*project, root, true, options), MeanResultGap);
    EXPECT_FALSE(root->HasMeanValue);
    EXPECT_FALSE(root->Checked);
    EXPECT_EQ(Mean(root).Length(), 0);
    EXPECT_EQ(project->Sample, nullptr);
    EXPECT_EQ(BuildGroupMean(*project, root, true, options), MeanResultNoMeanValue);
}

// The only record is unchecked, so the group has no members. The build switches the mean off and
// clears project->Reference, which pointed at it.
TEST_F(MeansTest, NoMembersSwitchesTheMeanOff) {
    AddConstant(root, 1500, 1509, 100)->Checked = false;
    project->Reference = root->MeanValue.get();
    EXPECT_EQ(BuildGroupMean(*project, root, true, options), MeanResultNoMembers);
    EXPECT_FALSE(root->HasMeanValue);
    EXPECT_EQ(project->Reference, nullptr);
}

// 7 marks a missing ring, so year 1001 takes only the second record's 40, with depth 1. Unchecking
// that record leaves 1001 with no value, which counts as a gap.
TEST_F(MeansTest, MissingRingIsLeftOutOfItsYear) {
    options.MissingRingValue = 7;
    AddRecord(root, 1000, {10, 7, 30});
    AddRecord(root, 1000, {20, 40, 50});
    ASSERT_EQ(BuildGroupMean(*project, root, true, options), 3);
    EXPECT_EQ(Mean(root).GetYear(1001).Depth, 1);
    EXPECT_DOUBLE_EQ(Mean(root).GetYear(1001).Value, 40);

    project->Records[1]->Checked = false;
    EXPECT_EQ(BuildGroupMean(*project, root, true, options), MeanResultGap);
}

// With the fixture's IsChrono, the child's mean carries its member's depth of 12 and is weighed
// against the plain record's 1: (12*1 + 1*2)/13, with depth 13. With IsChrono false, each member
// counts one, and the single year counts both members as rising.
TEST_F(MeansTest, ChronologyWeightsByDepthAndTreeMeanCountsOne) {
    TGroup* child = AddGroup(root, QStringLiteral("Chronology"));
    TRecord* member = AddRecord(child, 1000, {1.0});
    AddRecord(root, 1000, {2.0});
    member->Depths.Set(0, 12);
    ASSERT_EQ(BuildGroupMean(*project, root, true, options), 1);
    EXPECT_DOUBLE_EQ(Mean(root).Values[0], (12 * 1.0 + 1 * 2.0) / 13);
    EXPECT_EQ(Mean(root).Depths[0], 13);

    root->IsChrono = false;
    ASSERT_EQ(BuildGroupMean(*project, root, true, options), 1);
    EXPECT_EQ(Mean(root).Depths[0], 1);
    EXPECT_EQ(Mean(root).Increasing[0], 1);
}

// The radius mean enters the tree mean, which enters the site mean as one member beside the direct
// record. That gives depth 2 and the value (300+100)/2 = 200, and both CountMembers and
// CollectMembers report 2.
TEST_F(MeansTest, NestedMeansEnterOnlyThroughTheirParent) {
    TGroup* child = AddGroup(root, QStringLiteral("Tree"));
    TGroup* grandchild = AddGroup(child, QStringLiteral("Radius"));
    AddConstant(grandchild, 1000, 1009, 300);
    AddConstant(root, 1000, 1009, 100);
    EXPECT_EQ(project->CountMembers(root), 2);
    ASSERT_EQ(BuildGroupMean(*project, root, true, options), 10);
    EXPECT_EQ(Mean(grandchild).Depths[0], 1);
    EXPECT_EQ(Mean(child).Depths[0], 1);
    EXPECT_EQ(Mean(root).Depths[0], 2);
    EXPECT_DOUBLE_EQ(Mean(root).Values[0], 200);
    EXPECT_EQ(CollectMembers(*project, root).size(), 2U);
}

// Called on the child, RebuildMeans still builds the root's mean, which then holds the child's
// five years.
TEST_F(MeansTest, RebuildMeansStartsAtTheRootGroup) {
    TGroup* child = AddGroup(root, QStringLiteral("Tree"));
    AddConstant(child, 1000, 1004, 50);
    EXPECT_EQ(RebuildMeans(*project, child, true, options), 5);
    EXPECT_EQ(Mean(root).Length(), 5);
}

// Rings 1 to 3, counted from zero, are the values 2, 3 and 4 in the years 1001–1003. A last ring
// of 40 is cut back to ring 5, which gives 5 years. A first ring of 5 after a last ring of 2
// leaves no member.
TEST_F(MeansTest, ValidRingRangeLimitsTheMemberYears) {
    TRecord* member = AddRecord(root, 1000, {1, 2, 3, 4, 5, 6});
    member->UseValidRingsOnly = true;
    member->FirstValidRing = 1;
    member->LastValidRing = 3;
    ASSERT_EQ(BuildGroupMean(*project, root, true, options), 3);
    EXPECT_EQ(Mean(root).Offset, 1001);
    EXPECT_DOUBLE_EQ(Mean(root).Values[0], 2);

    member->LastValidRing = 40; // beyond the record: limited to its rings
    ASSERT_EQ(BuildGroupMean(*project, root, true, options), 5);
    member->FirstValidRing = 5;
    member->LastValidRing = 2; // an empty range makes no member
    EXPECT_EQ(BuildGroupMean(*project, root, true, options), MeanResultNoMembers);
}

// Every member grows 10, 10, then 20 or 5 in its third year. The signature is the percentage of
// members moving the majority way: 80 for 8 or for 2 risers out of 10, and 50 for 5. It is 0 when
// the depth is below SignatureMinDepth, so 3 members give 0 at minimum 4 and 100 at minimum 3.
TEST_F(MeansTest, SignaturesFollowTheDirectionsOfTheMembers) {
    struct TCase {
        int Members;
        int Rising;
        int MinDepth;
        int Signature;
    };
    for (const TCase& c : {TCase{10, 8, 4, 80}, TCase{10, 5, 4, 50}, TCase{10, 2, 4, 80},
                           TCase{3, 3, 4, 0}, TCase{3, 3, 3, 100}}) {
        SCOPED_TRACE(testing::Message() << c.Members << " " << c.Rising << " " << c.MinDepth);
        options.SignatureMinDepth = c.MinDepth;
        // Clearing Records leaves each case with only its own members.
        project->Records.clear();
        for (int m = 0; m < c.Members; ++m) {
            AddRecord(root, 1000, {10, 10, m < c.Rising ? 20.0 : 5.0});
        }
        ASSERT_EQ(BuildGroupMean(*project, root, true, options), 3);
        EXPECT_EQ(Mean(root).Increasing[2], c.Rising);
        EXPECT_EQ(Mean(root).Signatures[2], c.Signature);
        // The first two rings of every member count as rising.
        EXPECT_EQ(Mean(root).Increasing[0], c.Members);
        EXPECT_EQ(Mean(root).Increasing[1], c.Members);
    }
}

// The infos x, y, x are joined with a space, each distinct text once in first-seen order. With
// IncludeRingInfo off, the mean's info is empty.
TEST_F(MeansTest, RingInfosAreJoinedOnceEach) {
    for (const char* info : {"x", "y", "x"}) {
        AddRecord(root, 1000, {10})->RingInfos.Set(0, QString::fromLatin1(info));
    }
    ASSERT_EQ(BuildGroupMean(*project, root, true, options), 1);
    EXPECT_EQ(Mean(root).RingInfos[0], QStringLiteral("x y"));
    options.IncludeRingInfo = false;
    ASSERT_EQ(BuildGroupMean(*project, root, true, options), 1);
    EXPECT_EQ(Mean(root).RingInfos[0], QString());
}

// a (1600–1640) and b (1601–1641) differ in location and sapwood but share species, waney edge and
// pith. As a chronology, the mean shows "indet." for location and sapwood 0, and flags only the
// location. As a tree mean, it takes sapwood 20, keeps WK and pith, and also flags pith and
// waney-edge year. With those warnings off, the first member's location is kept and nothing is
// flagged.
TEST_F(MeansTest, HeaderCharacteristicsAndDifferences) {
    TRecord* a = AddConstant(root, 1600, 1640, 10);
    TRecord* b = AddConstant(root, 1601, 1641, 10);
    a->Location = QStringLiteral("Bern");
    b->Location = QStringLiteral("Basel");
    a->Species = b->Species = QStringLiteral("QUSP");
    a->Waldkante = b->Waldkante = QStringLiteral("WK");
    a->SapWood = 12;
    b->SapWood = 20;
    a->Pith = b->Pith = true;

    ASSERT_GT(BuildGroupMean(*project, root, true, options), 0);
    EXPECT_EQ(Mean(root).Location, QStringLiteral("indet."));
    EXPECT_EQ(Mean(root).Species, QStringLiteral("QUSP"));
    EXPECT_EQ(Mean(root).SapWood, 0);
    EXPECT_EQ(root->Differences, DifferenceLocation);

    root->IsChrono = false;
    ASSERT_GT(BuildGroupMean(*project, root, true, options), 0);
    EXPECT_EQ(Mean(root).SapWood, 20);
    EXPECT_EQ(Mean(root).Waldkante, QStringLiteral("WK"));
    EXPECT_TRUE(Mean(root).Pith);
    EXPECT_EQ(root->Differences, DifferencePith | DifferenceLocation | DifferenceWaneyEdgeYear);

    options.WarnLocation = false;
    options.WarnPith = false;
    options.WarnWaneyEdgeYear = false;
    ASSERT_GT(BuildGroupMean(*project, root, true, options), 0);
    EXPECT_EQ(Mean(root).Location, QStringLiteral("Bern"));
    EXPECT_EQ(root->Differences, 0U);
}

// The keycode is prefix, group name and suffix, "MW Site all". A non-empty MVKeycode on the group
// replaces it.
TEST_F(MeansTest, KeycodeFromPrefixNameAndSuffixUnlessTheGroupNamesOne) {
    AddConstant(root, 1000, 1004, 50);
    options.KeycodePrefix = QStringLiteral("MW ");
    options.KeycodeSuffix = QStringLiteral(" all");
    ASSERT_EQ(BuildGroupMean(*project, root, true, options), 5);
    EXPECT_EQ(Mean(root).Keycode, QStringLiteral("MW Site all"));
    root->MVKeycode = QStringLiteral("Own");
    ASSERT_EQ(BuildGroupMean(*project, root, true, options), 5);
    EXPECT_EQ(Mean(root).Keycode, QStringLiteral("Own"));
}

// Factory settings must give the default options. Each changed setting maps to one option field;
// for example, StatisticsWeiserMinBel becomes SignatureMinDepth and Warning_WKY becomes
// WarnWaneyEdgeYear. Factory settings are restored at the end.
TEST(MeanOptionsTest, FromSettingsCopiesWhatTheBuildsTake) {
    Settings() = FactorySettings();
    EXPECT_EQ(MeanOptionsFromSettings(), TMeanOptions());
    TSettings& s = Settings();
    s.MissingRingValue = 7;
    s.IncludeRingInfoToMean = false;
    s.MeanValuePrefix = QStringLiteral("MW ");
    s.MeanValueSuffix = QStringLiteral(" all");
    s.Warning_Pith = false;
    s.Warning_Location = false;
    s.Warning_Species = false;
    s.Warning_WKY = false;
    s.Warning_WKT = false;
    s.StatisticsWeiserMinBel = 2;
    const TMeanOptions expected{.MissingRingValue = 7,
                                .IncludeRingInfo = false,
                                .KeycodePrefix = QStringLiteral("MW "),
                                .KeycodeSuffix = QStringLiteral(" all"),
                                .WarnPith = false,
                                .WarnLocation = false,
                                .WarnSpecies = false,
                                .WarnWaneyEdgeYear = false,
                                .WarnWaneyEdgeText = false,
                                .SignatureMinDepth = 2};
    EXPECT_EQ(MeanOptionsFromSettings(), expected);
    Settings() = FactorySettings();
}

// The flags follow an 80-dash rule, one CRLF-ended line each, with pith listed before waney-edge
// text.
TEST_F(MeansTest, DifferencesTextListsEachFlagInOrder) {
    root->Differences = DifferenceWaneyEdgeText | DifferencePith;
    const QString crlf = QStringLiteral("\r\n");
    EXPECT_EQ(
        DifferencesText(*root),
        QString(80, QLatin1Char('-')) + crlf +
            QStringLiteral("Warning:    Pith of individual samples have different dates!") + crlf +
            QStringLiteral("Error:      Individual records have different waney edges!") + crlf);
}

// The members 1500–1509 and 1520–1529 leave 1510 as the first empty year, which the message names
// after the group name and the rule. Switching on a mean that can be built succeeds, while
// switching off returns false and unchecks the group without a message.
TEST_F(MeansTest, SwitchingOnAMeanThatCannotBeBuiltTellsTheUser) {
    QStringList shown;
    AnalysisMessages().ShowMessage = [&shown](const QString& text) { shown << text; };
    AddConstant(root, 1500, 1509, 10);
    AddConstant(root, 1520, 1529, 10);
    EXPECT_FALSE(SwitchMeanValue(*project, *root, true, options));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("Site\r\n") + QString(80, QLatin1Char('-')) +
                            QStringLiteral("\r\nChecked records do not overlap!\r\n"
                                           "Year without a value: 1510"));

    project->Records[1]->Offset = 1510;
    EXPECT_TRUE(SwitchMeanValue(*project, *root, true, options));
    EXPECT_EQ(Mean(root).Length(), 20);
    EXPECT_FALSE(SwitchMeanValue(*project, *root, false, options));
    EXPECT_FALSE(root->Checked);
    EXPECT_EQ(shown.size(), 1);

    // A year whose only values are missing rings: the rule stays, the message names the year
    // and the records whose missing rings leave it empty.
    project->Records[0]->Values.Set(9, 0);
    // R1 moves to 1509, and its first ring and R0's last ring become 0, which the default options
    // treat as missing, so 1509 has only missing rings.
    project->Records[1]->Offset = 1509;
    project->Records[1]->Values.Set(0, 0);
    EXPECT_FALSE(SwitchMeanValue(*project, *root, true, options));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].endsWith(QStringLiteral("\r\nYear without a value: 1509\r\n"
                                                 "Missing rings in that year: R0, R1")))
        << shown[1].toStdString();
}

// The build adds member by member; every year must equal the one-year rule exactly.
TEST_F(MeansTest, BuildEqualsMeanOfYearOnRandomMembers) {
    // The fixed seed 4 makes the members the same on every run.
    std::mt19937 random(4);
    std::uniform_int_distribution<int> offset(900, 1100);
    std::uniform_int_distribution<int> length(1, 120);
    std::uniform_int_distribution<int> value(0, 400);
    std::uniform_int_distribution<int> small(0, 9);
    options.MissingRingValue = 0;
    TGroup* child = AddGroup(root, QStringLiteral("Tree"));
    // Random members start between 900 and 1100 and end by 1219, so this constant record from 880
    // to 1300 keeps every year filled.
    AddConstant(root, 880, 1300, 50); // no gaps
    for (int m = 0; m < 60; ++m) {
        std::vector<double> values(static_cast<size_t>(length(random)));
        for (double& v : values) {
            v = value(random) / 3.0;
        }
        // Every fourth member goes to the child group, so nested means enter the comparison.
        TRecord* record = AddRecord(m % 4 == 0 ? child : root, offset(random), values);
        // About three in ten members use a valid range, whose ends are picked at random and may
        // cross for short records.
        record->UseValidRingsOnly = small(random) < 3;
        record->FirstValidRing = small(random);
        record->LastValidRing = record->Length() - 1 - small(random);
        for (int i = 0; i < record->Length(); ++i) {
            record->Depths.Set(i, small(random) + 1);
            record->Increasing.Set(i, small(random));
            record->Ratios.Set(i, small(random) / 7.0);
            record->RingInfos.Set(i,
                                  small(random) == 0 ? QString::number(small(random)) : QString());
        }
    }
    for (bool chrono : {true, false}) {
        root->IsChrono = chrono;
        const qint32 result = BuildGroupMean(*project, root, false, options);
        ASSERT_GT(result, 0);
        const auto members = CollectMembers(*project, root);
        const TRecord& mean = Mean(root);
        for (int year = mean.Offset; year <= mean.EndYear(); ++year) {
            const TYear expected = MeanOfYear(members, *root, year, options);
            const TYear built = mean.GetYear(year);
            // Exact equality, not a tolerance, because the member-by-member build is to equal the
            // one-year rule exactly.
            ASSERT_EQ(built.Value, expected.Value) << year;
            ASSERT_EQ(built.Depth, expected.Depth) << year;
            ASSERT_EQ(built.Increasing, expected.Increasing) << year;
            ASSERT_EQ(built.Ratio, expected.Ratio) << year;
            ASSERT_EQ(built.Info, expected.Info) << year;
        }
    }
}

} // namespace

namespace {

// R2 is unchecked, so the mean holds a and b. Leaving a out leaves a mean of b alone, so the
// t-values equal CalcTTest of a against b. Afterwards, a must still be checked and the mean must
// still have depth 2.
TEST_F(MeansTest, LeaveOneOutComparesWithTheMeanOfTheOthers) {
    TRecord* a = AddRecord(root, 1000, {10, 30, 20, 50, 40, 60, 30, 70, 20, 80});
    TRecord* b = AddRecord(root, 1000, {12, 25, 22, 45, 41, 50, 35, 65, 25, 70});
    AddRecord(root, 1000, {40, 35, 30, 25, 20, 15, 10, 5, 10, 5});
    project->Records[2]->Checked = false;
    ASSERT_EQ(BuildGroupMean(*project, root, true, options), 10);

    const TLeaveOneOutResult result =
        LeaveOneOutCompare(*project, *a, *root->MeanValue, options, compare);
    TTTestResult direct;
    CalcTTest(*a, *b, direct);
    EXPECT_FALSE(result.TTest.Invalid);
    EXPECT_EQ(result.TTest.TBP, direct.TBP);
    EXPECT_EQ(result.TTest.THO, direct.THO);
    EXPECT_TRUE(a->Checked);
    EXPECT_EQ(Mean(root).Depths[0], 2);

    // CheckGroupMean repeats this for each checked member: two results with a first, and MeanTBP
    // is the average of their float TBPs.
    const TGroupMeanCheck check = CheckGroupMean(*project, *root, options, compare);
    ASSERT_EQ(check.Results.size(), 2U);
    EXPECT_EQ(check.Results[0].Record, a);
    EXPECT_FLOAT_EQ(check.Results[0].TBP, static_cast<float>(direct.TBP));
    EXPECT_DOUBLE_EQ(check.MeanTBP, (check.Results[0].TBP + check.Results[1].TBP) / 2.0);
}

// RatingFace sums, for TBP, THO and Gleichlauf, each value as a percentage of the group mean, so
// equal values score 100 each. For example, TBP 2.4 of 4 scores 60, THO 3 of 5 scores 60 and GL 70
// of 70 scores 100, for a total of 220, which rates fair.
TEST(MeanCheck, RatingFaces) {
    TGroupMeanCheck check;
    check.MeanTBP = 4;
    check.MeanTHO = 5;
    check.MeanGleichlauf = 70;
    struct TCase {
        float TBP, THO, GL;
        bool NotComputable;
        int Face;
    };
    for (const TCase& c : {TCase{4, 5, 70, false, FaceGood},    // q = 300
                           TCase{2.4f, 3, 70, false, FaceFair}, // q = 60 + 60 + 100 = 220
                           TCase{1, 1, 70, false, FacePoor},    // q = 25 + 20 + 100
                           TCase{9, 9, 99, true, FaceNotComputable}}) {
        TRecordResult result;
        result.TBP = c.TBP;
        result.THO = c.THO;
        result.Gleichlauf = c.GL;
        result.NotComputable = c.NotComputable;
        EXPECT_EQ(RatingFace(result, check), c.Face) << c.TBP;
    }
    TRecordResult zero; // every mean 0: each term counts 100
    EXPECT_EQ(RatingFace(zero, TGroupMeanCheck()), FaceGood);
}

} // namespace
