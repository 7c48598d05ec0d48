#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "model/R4_Years.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TRecord> MakeRecord(const QString& keycode, int offset,
                                    std::vector<double> values) {
    auto record = std::make_unique<TRecord>();
    record->Keycode = keycode;
    record->Offset = offset;
    for (double value : values) {
        record->AppendRing(value, value);
    }
    return record;
}

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        project = NewProject();
    }
    void TearDown() override { CloseProject(project); }

    TProject* project = nullptr;
};

TEST_F(ObjectsTest, EmptyRecordHasNoYearsAndSentinelStatistics) {
    TRecord record;
    UpdateStatistics(record);
    EXPECT_TRUE(record.GetYear(0).Outside);
    EXPECT_EQ(record.YearIndex(0), -1);
    EXPECT_EQ(record.Mean, -1);
    EXPECT_EQ(record.StdDev, -1);
    EXPECT_EQ(record.MinValue, 100000);
    EXPECT_EQ(record.MaxValue, -100000);
    EXPECT_FALSE(UpdateSignatures(record));
}

TEST_F(ObjectsTest, GetYearAtBothEndsAndOutside) {
    auto record = MakeRecord(QStringLiteral("A"), 1900, {10, 20, 30});
    EXPECT_EQ(record->GetYear(1900).Value, 10);
    EXPECT_EQ(record->GetYear(1902).Value, 30);
    EXPECT_EQ(record->GetYear(1902).Index, 2);
    EXPECT_TRUE(record->GetYear(1899).Outside);
    EXPECT_TRUE(record->GetYear(1903).Outside);
    UpdateStatistics(*record);
    EXPECT_DOUBLE_EQ(record->Mean, 20);
    EXPECT_DOUBLE_EQ(record->StdDev, std::sqrt(200.0 / 3));
}

TEST_F(ObjectsTest, RingValuesOutsideTheRangeAreRefusedAndLeaveTheRecordWhole) {
    auto record = MakeRecord(QStringLiteral("A"), 0, {1, 2});
    EXPECT_THROW(record->AppendRing(-1, 1), ERangeError);
    EXPECT_THROW(record->AppendRing(1, 100000.5), ERangeError);
    EXPECT_THROW(record->InsertRing(0, 1, 1, QString(), 0, -1), ERangeError);
    EXPECT_THROW(record->Values.Set(0, std::nan("")), ERangeError);
    EXPECT_EQ(record->Length(), 2);
    EXPECT_EQ(record->RawValues.size(), 2);
    EXPECT_EQ(record->RingInfos.size(), 2);
    EXPECT_EQ(record->Signatures.size(), 2);
    record->AppendRing(100000, 0);
    EXPECT_EQ(record->Length(), 3);
}

TEST_F(ObjectsTest, DisplayYearWithAndWithoutYearZero) {
    struct Case {
        bool useYearZero;
        int internal;
        int shown;
    };
    for (const Case& c : {Case{false, 0, -1}, Case{false, 1, 1}, Case{false, -5, -6},
                          Case{true, 0, 0}, Case{true, -5, -5}}) {
        EXPECT_EQ(DisplayYear(c.internal, c.useYearZero), c.shown) << c.internal;
        EXPECT_EQ(InternalYear(c.shown, c.useYearZero), c.internal) << c.shown;
    }
}

TEST_F(ObjectsTest, ShownYearsFollowTheYearZeroSetting) {
    for (const bool useYearZero : {false, true}) {
        Settings().UseYearZero = useYearZero;
        EXPECT_EQ(DisplayYear(-5), DisplayYear(-5, useYearZero)) << useYearZero;
        EXPECT_EQ(InternalYear(-6), InternalYear(-6, useYearZero)) << useYearZero;
    }
}

TEST_F(ObjectsTest, SignaturesFollowDepthAndDirection) {
    struct Case {
        int depth;
        int increasing;
        int signature;
    };
    for (const Case& c : {Case{10, 8, 80}, Case{10, 5, 50}, Case{10, 2, 80}, Case{3, 3, 0},
                          Case{1, 1, 0}, Case{8, 7, 88}}) {
        TRecord record;
        record.AppendRing(10, 10, QString(), c.depth, c.increasing);
        EXPECT_EQ(UpdateSignatures(record), c.depth > 1);
        EXPECT_EQ(record.Signatures[0], c.signature) << c.depth << "/" << c.increasing;
    }
}

TEST_F(ObjectsTest, RecordColourRulesInOrder) {
    TGroup* group = project->ActiveGroup;
    group->UseColor = false;
    TRecord* record = project->AddRecord(MakeRecord(QStringLiteral("A"), 0, {1}));
    record->Owner = group;
    record->Color = 0x123456;
    EXPECT_EQ(RecordColor(*record), 0x123456u);
    record->Selected = true;
    EXPECT_EQ(RecordColor(*record), Settings().Colors[10]);
    project->Sample = record;
    EXPECT_EQ(RecordColor(*record), Settings().Colors[8]);
    project->Reference = record;
    EXPECT_EQ(RecordColor(*record), Settings().Colors[7]);
    Settings().ColorDrawing = false;
    EXPECT_EQ(RecordColor(*record), 0u);
}

TEST_F(ObjectsTest, HeaderValues) {
    QStringList header = {QStringLiteral("Species=quro"), QStringLiteral("species=pisy")};
    EXPECT_EQ(GetHeaderValue(QStringLiteral("SPECIES"), header), QStringLiteral("QURO"));
    EXPECT_EQ(GetHeaderValue(QStringLiteral("Speci"), header), QString());

    SetHeaderValue(header, QStringLiteral("Species"), QStringLiteral("abal"));
    EXPECT_EQ(header.last(), QStringLiteral("Species=abal"));
    SetHeaderValue(header, QStringLiteral("Species"), QString());
    EXPECT_EQ(header, QStringList{QStringLiteral("Species=quro")});
    SetHeaderValue(header, QStringLiteral("Site"), QString());
    EXPECT_EQ(header.last(), QStringLiteral("Site="));

    GetHeaderValue(QStringLiteral("species"), header, true);
    EXPECT_EQ(header, QStringList{QStringLiteral("Site=")});
}

TEST_F(ObjectsTest, UniqueNamesTakeTheFirstFreeNumber) {
    EXPECT_EQ(project->Groups.front()->Name, QStringLiteral("New group 0"));
    project->AddGroup(std::make_unique<TGroup>())->Name = QStringLiteral("New group 2");
    EXPECT_EQ(project->UniqueGroupName(QStringLiteral("New group")), QStringLiteral("New group 1"));

    const QString first = project->Name;
    TProject* second = NewProject();
    EXPECT_NE(second->Name, first);
    EXPECT_EQ(UniqueProjectName(QStringLiteral("Site"), true), QStringLiteral("Site"));
    EXPECT_EQ(UniqueProjectName(first, true), first + QStringLiteral(" 0"));
    CloseProject(second);
    EXPECT_EQ(CurrentProject(), project);
}

TEST_F(ObjectsTest, DeleteGroupTreeRemovesDescendantsAndTheirRecords) {
    TGroup* root = project->ActiveGroup;
    TGroup* child = project->AddGroup(NewGroup(*project));
    child->Parent = root;
    TGroup* grandchild = project->AddGroup(NewGroup(*project));
    grandchild->Parent = child;
    TGroup* other = project->AddGroup(NewGroup(*project));
    other->Selected = true;
    for (TGroup* owner : {root, child, grandchild, other}) {
        project->AddRecord(MakeRecord(owner->Name, 0, {1}))->Owner = owner;
    }
    project->Sample = project->Reference = project->Records[2].get();

    project->DeleteGroupTree(root);

    ASSERT_EQ(project->Groups.size(), 1u);
    EXPECT_EQ(project->Groups.front().get(), other);
    EXPECT_FALSE(other->Selected);
    ASSERT_EQ(project->Records.size(), 1u);
    EXPECT_EQ(project->Records.front()->Owner, other);
    EXPECT_EQ(project->Sample, nullptr);
    EXPECT_EQ(project->Reference, nullptr);
}

TEST_F(ObjectsTest, DeletingAGroupClearsTheRolesOfItsMeanValue) {
    // Whoever deletes the groups, no role is left on a freed mean value.
    TGroup* sampleGroup = project->ActiveGroup;
    TGroup* referenceGroup = project->AddGroup(NewGroup(*project));
    for (TGroup* group : {sampleGroup, referenceGroup}) {
        group->HasMeanValue = true;
        group->MeanValue = MakeRecord(group->Name, 1900, {1, 2});
        group->MeanValue->Owner = group;
        group->MeanValue->IsMeanValue = true;
    }
    project->Sample = sampleGroup->MeanValue.get();
    project->Reference = referenceGroup->MeanValue.get();

    project->DeleteGroup(sampleGroup);
    EXPECT_EQ(project->Sample, nullptr);
    EXPECT_EQ(project->Reference, referenceGroup->MeanValue.get());
    project->DeleteGroupTree(referenceGroup);
    EXPECT_EQ(project->Reference, nullptr);
}

TEST_F(ObjectsTest, MembersAndCollectedOrder) {
    TGroup* root = project->ActiveGroup;
    TGroup* child = project->AddGroup(NewGroup(*project));
    child->Parent = root;
    child->Checked = true;
    child->HasMeanValue = true;
    TRecord* a = project->AddRecord(MakeRecord(QStringLiteral("a"), 0, {1}));
    a->Owner = child;
    TRecord* b = project->AddRecord(MakeRecord(QStringLiteral("b"), 0, {1}));
    b->Owner = root;
    b->Checked = true;

    EXPECT_EQ(project->CountMembers(root), 2);
    EXPECT_EQ(project->CountMembers(child), 0);
    std::vector<TRecord*> all;
    EXPECT_EQ(project->CollectSelected(&all, true), 3);
    EXPECT_EQ(all, (std::vector<TRecord*>{b, a, child->MeanValue.get()}));
    a->Selected = true;
    EXPECT_EQ(project->CollectSelected(&all, false), 1);
    EXPECT_EQ(project->CollectSelected(nullptr, false), -1);
}

TEST_F(ObjectsTest, CopyRecordCopiesRingsAndPropertiesButNotDisplayState) {
    auto source = MakeRecord(QStringLiteral("S"), 1500, {5, 6});
    source->Header = {QStringLiteral("A=1")};
    source->Color = 42;
    source->Checked = true;
    TRecord target;
    EXPECT_FALSE(CopyRecord(nullptr, &target));
    EXPECT_TRUE(CopyRecord(source.get(), &target));
    EXPECT_EQ(target.Keycode, QStringLiteral("S"));
    EXPECT_EQ(target.Offset, 1500);
    EXPECT_EQ(target.Values.items(), source->Values.items());
    EXPECT_EQ(target.Header, source->Header);
    EXPECT_NE(target.Color, 42u);
    EXPECT_FALSE(target.Checked);
}

} // namespace
