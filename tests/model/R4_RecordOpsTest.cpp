#include "model/R4_RecordOps.h"
#include "analysis/R4_Means.h"
#include "language/R4_Text.h"
#include "tests/model/RecordListFixture.h"

#include <functional>

namespace {

// ---------------------------------------------------------------------------------------------
// Guards: every guarded command refuses a fixed or locked active group, says why and leaves
// the project as it was.

class GuardTest : public RecordListTest {
protected:
    void SetUp() override {
        RecordListTest::SetUp();
        top = AddGroup(QStringLiteral("Top"));
        active = AddGroup(QStringLiteral("Active"), top);
        other = AddGroup(QStringLiteral("Other"));
        member = AddRecord(QStringLiteral("a1"), active);
        sample = AddRecord(QStringLiteral("a2"), active, 1810, 20, false);
        reference = AddRecord(QStringLiteral("c1"), other, 1790, 30, false);
        member->Selected = true;
        member->FirstValidRing = 2;
        active->HasMeanValue = true;
        active->Checked = true;
        top->HasMeanValue = true;
        RebuildAllMeans(*project, true, MeanOptionsFromSettings());
        project->ActiveGroup = active;
        project->Sample = sample;
        project->Reference = reference;
        project->Modified = false;
    }

public:
    TGroup* top = nullptr;
    TGroup* active = nullptr;
    TGroup* other = nullptr;
    TRecord* member = nullptr;
    TRecord* sample = nullptr;
    TRecord* reference = nullptr;
};

struct TGuardCase {
    const char* Name;
    bool FixedRefuses;
    bool LockedRefuses;
    std::function<bool(GuardTest&)> Run;
};

const std::vector<TGuardCase>& GuardCases() {
    static const std::vector<TGuardCase> cases = {
        {"create sub group", true, true,
         [](GuardTest& t) {
             auto& a = t;
             return CreateGroup(*a.project, a.active) != nullptr;
         }},
        {"delete group", true, false,
         [](GuardTest& t) {
             auto& a = t;
             return DeleteGroupCommand(*a.project, a.active);
         }},
        {"move group", true, false,
         [](GuardTest& t) {
             auto& a = t;
             return MoveGroupToGroup(*a.project, a.active, a.other, 1);
         }},
        {"visible", true, false,
         [](GuardTest& t) {
             auto& a = t;
             return ToggleVisible(*a.project, a.active);
         }},
        {"checkmark all", true, false,
         [](GuardTest& t) {
             auto& a = t;
             return SetGroupChecks(*a.project, a.active, true);
         }},
        {"delete all checkmarks", true, false,
         [](GuardTest& t) {
             auto& a = t;
             return SetGroupChecks(*a.project, a.active, false);
         }},
        {"make group parent", true, false,
         [](GuardTest& t) {
             auto& a = t;
             return MakeGroupParent(*a.project, a.active);
         }},
        {"delete records", true, true,
         [](GuardTest& t) {
             auto& a = t;
             return DeleteSelectedRecords(*a.project, 1);
         }},
        {"move records to group", true, true,
         [](GuardTest& t) {
             auto& a = t;
             return MoveRecordsToGroup(*a.project, a.other, 1);
         }},
        {"mean off", true, true, [](GuardTest& t) { return SwitchActiveMean(*t.project, false); }},
        {"reference on record", true, true,
         [](GuardTest& t) {
             auto& a = t;
             return ReferenceCommand(*a.project, {nullptr, a.member});
         }},
        {"sample on record", true, true,
         [](GuardTest& t) {
             auto& a = t;
             return SampleCommand(*a.project, {nullptr, a.member});
         }},
        {"sample on group", true, false,
         [](GuardTest& t) {
             auto& a = t;
             return SampleCommand(*a.project, {a.active, nullptr});
         }},
        {"swap roles", true, false, [](GuardTest& t) { return SwapRoles(*t.project); }},
        {"check record", true, true,
         [](GuardTest& t) {
             auto& a = t;
             return CheckCommand(*a.project, {nullptr, a.member}, true);
         }},
        {"uncheck record", true, true,
         [](GuardTest& t) {
             auto& a = t;
             return CheckCommand(*a.project, {nullptr, a.member}, false);
         }},
        {"check group", true, false,
         [](GuardTest& t) {
             auto& a = t;
             return CheckCommand(*a.project, {a.active, nullptr}, true);
         }},
        {"valid rings", true, false,
         [](GuardTest& t) {
             auto& a = t;
             return ValidRingsCommand(*a.project, {nullptr, a.member}, true);
         }},
        {"re-date sample", true, false,
         [](GuardTest& t) {
             auto& a = t;
             return RedateSample(*a.project, {nullptr, a.sample}, 1900);
         }},
    };
    return cases;
}

TEST_F(GuardTest, EveryGuardedCommandRefusesAFixedOrLockedActiveGroup) {
    const QString fixedText = LoadText(513) + QStringLiteral("\r\n") + LoadText(514);
    const QString lockedText = LoadText(543) + QStringLiteral("\r\n") + LoadText(544);
    for (const bool locked : {false, true}) {
        for (const TGuardCase& command : GuardCases()) {
            if (!(locked ? command.LockedRefuses : command.FixedRefuses)) {
                continue;
            }
            SCOPED_TRACE(std::string(command.Name) + (locked ? " (locked)" : " (fixed)"));
            active->Fixed = !locked;
            active->Locked = locked;
            dialogs.Log.clear();
            dialogs.Answers = {TAnswer::Yes, TAnswer::Yes};
            const QString before = Snapshot();

            EXPECT_FALSE(command.Run(*this));

            EXPECT_EQ(Snapshot(), before);
            EXPECT_FALSE(project->Modified);
            ASSERT_EQ(dialogs.Log.size(), 1);
            EXPECT_TRUE(dialogs.Log.front().contains(locked ? lockedText : fixedText));
        }
    }
}

TEST_F(GuardTest, UnguardedGroupRunsTheCommand) {
    dialogs.Answers = {TAnswer::Yes};
    EXPECT_TRUE(MoveRecordsToGroup(*project, other, 1));
    EXPECT_EQ(member->Owner, other);
    EXPECT_TRUE(project->Modified);
}

// ---------------------------------------------------------------------------------------------
// Roles and check marks

TEST_F(RecordListTest, RolesAndCheckMarksExcludeEachOther) {
    TGroup* group = AddGroup(QStringLiteral("G"));
    TRecord* first = AddRecord(QStringLiteral("r1"), group);
    TRecord* second = AddRecord(QStringLiteral("r2"), group);
    group->HasMeanValue = true;
    RebuildAllMeans(*project, true, MeanOptionsFromSettings());

    // Setting a checked record as reference clears its check mark.
    ASSERT_TRUE(ReferenceCommand(*project, {nullptr, first}));
    EXPECT_EQ(project->Reference, first);
    EXPECT_FALSE(first->Checked);

    // The reference taken as sample gives up the reference.
    ASSERT_TRUE(SampleCommand(*project, {nullptr, first}));
    EXPECT_EQ(project->Sample, first);
    EXPECT_EQ(project->Reference, nullptr);

    // Checking the sample clears the sample.
    ASSERT_TRUE(CheckCommand(*project, {nullptr, first}, true));
    EXPECT_TRUE(first->Checked);
    EXPECT_EQ(project->Sample, nullptr);

    // A group's mean value as sample clears the group's check mark; checking the mean value
    // gives the role up and toggles the group's mark, never its own.
    group->Checked = true;
    ASSERT_TRUE(SampleCommand(*project, {group, nullptr}));
    EXPECT_EQ(project->Sample, group->MeanValue.get());
    EXPECT_FALSE(group->Checked);
    ASSERT_TRUE(CheckCommand(*project, {nullptr, group->MeanValue.get()}, true));
    EXPECT_EQ(project->Sample, nullptr);
    EXPECT_TRUE(group->Checked);
    EXPECT_FALSE(group->MeanValue->Checked);

    // The same button again takes a record's role back.
    ASSERT_TRUE(ReferenceCommand(*project, {nullptr, second}));
    ASSERT_TRUE(ReferenceCommand(*project, {nullptr, second}));
    EXPECT_EQ(project->Reference, nullptr);
}

TEST_F(RecordListTest, AGroupsButtonKeepsTheRoleItsMeanValueHolds) {
    TGroup* group = AddGroup(QStringLiteral("G"));
    AddRecord(QStringLiteral("r1"), group);
    AddRecord(QStringLiteral("r2"), group);
    group->HasMeanValue = true;
    RebuildAllMeans(*project, true, MeanOptionsFromSettings());
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(ReferenceCommand(*project, {group, nullptr}));
        EXPECT_EQ(project->Reference, group->MeanValue.get());
    }
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(SampleCommand(*project, {group, nullptr}));
        EXPECT_EQ(project->Sample, group->MeanValue.get());
        EXPECT_EQ(project->Reference, nullptr);
    }
}

TEST_F(RecordListTest, CheckingRebuildsTheMeanAndTheLastUncheckSwitchesItOff) {
    TGroup* group = AddGroup(QStringLiteral("G"));
    TRecord* early = AddRecord(QStringLiteral("r1"), group, 1800, 20);
    TRecord* late = AddRecord(QStringLiteral("r2"), group, 1810, 20, false);
    group->HasMeanValue = true;
    RebuildAllMeans(*project, true, MeanOptionsFromSettings());
    ASSERT_EQ(group->MeanValue->Length(), 20);

    ASSERT_TRUE(CheckCommand(*project, {nullptr, late}, true));
    EXPECT_EQ(group->MeanValue->Offset, 1800);
    EXPECT_EQ(group->MeanValue->Length(), 30);

    late->Selected = true;
    ASSERT_TRUE(CheckCommand(*project, {nullptr, early}, false));
    EXPECT_FALSE(early->Checked);
    EXPECT_FALSE(late->Checked);
    EXPECT_FALSE(group->HasMeanValue);
}

// ---------------------------------------------------------------------------------------------
// Moves within the lists

TEST_F(RecordListTest, MovesWithinTheGroupList) {
    struct TCase {
        TMove Move;
        int Index;
        bool Moves;
        QString Order;
    };
    const std::vector<TCase> cases = {
        {TMove::Top, 2, true, QStringLiteral("3 2 1 4 5")},
        {TMove::Bottom, 1, true, QStringLiteral("1 5 3 4 2")},
        {TMove::Up, 0, false, QStringLiteral("1 2 3 4 5")},
        {TMove::Up, 3, true, QStringLiteral("1 2 4 3 5")},
        {TMove::Down, 4, false, QStringLiteral("1 2 3 4 5")},
        {TMove::Down, 3, true, QStringLiteral("1 2 3 5 4")},
    };
    for (const TCase& test : cases) {
        project->Clear();
        for (int i = 1; i <= 5; ++i) {
            AddGroup(QString::number(i));
        }
        EXPECT_EQ(MoveGroup(*project, project->GroupAt(test.Index), test.Move), test.Moves);
        QStringList order;
        for (const auto& group : project->Groups) {
            order.append(group->Name);
        }
        EXPECT_EQ(order.join(QLatin1Char(' ')), test.Order);
    }
}

TEST_F(RecordListTest, RecordMovesToTheTopByExchange) {
    TGroup* group = AddGroup(QStringLiteral("G"));
    for (int i = 1; i <= 5; ++i) {
        AddRecord(QString::number(i), group);
    }
    ASSERT_TRUE(MoveRecord(*project, project->RecordAt(2), TMove::Top));
    EXPECT_EQ(Keycodes().join(QLatin1Char(' ')), QStringLiteral("3 2 1 4 5"));
}

// ---------------------------------------------------------------------------------------------
// Sorting

TEST_F(RecordListTest, SortScopesDecideWhichPositionsTakePart) {
    TGroup* first = AddGroup(QStringLiteral("A"));
    TGroup* second = AddGroup(QStringLiteral("B"));
    AddRecord(QStringLiteral("d"), first, 1800, 30);
    AddRecord(QStringLiteral("z"), second, 1800, 10);
    AddRecord(QStringLiteral("b"), first, 1800, 10);
    AddRecord(QStringLiteral("a"), second, 1800, 20);
    AddRecord(QStringLiteral("c"), first, 1800, 20);

    project->ActiveGroup = first;
    ASSERT_TRUE(SortObjects(*project, TSortKey::Keycode, TSortScope::CurrentGroup, true));
    EXPECT_EQ(Keycodes().join(QLatin1Char(' ')), QStringLiteral("b z c a d"));

    ASSERT_TRUE(SortObjects(*project, TSortKey::Length, TSortScope::AllGroups, false));
    EXPECT_EQ(project->RecordAt(0)->Length(), 30);
    EXPECT_EQ(project->RecordAt(4)->Length(), 10);

    ASSERT_TRUE(SortObjects(*project, TSortKey::Keycode, TSortScope::AllGroups, true));
    EXPECT_EQ(Keycodes().join(QLatin1Char(' ')), QStringLiteral("a b c d z"));
    EXPECT_TRUE(project->Modified);
}

TEST_F(RecordListTest, SortingMeanValuesMovesOnlyGroupsWithOne) {
    TGroup* plain = AddGroup(QStringLiteral("plain"));
    TGroup* longMean = AddGroup(QStringLiteral("long"));
    TGroup* shortMean = AddGroup(QStringLiteral("short"));
    AddRecord(QStringLiteral("l"), longMean, 1800, 40);
    AddRecord(QStringLiteral("s"), shortMean, 1800, 10);
    longMean->HasMeanValue = true;
    shortMean->HasMeanValue = true;
    RebuildAllMeans(*project, true, MeanOptionsFromSettings());

    ASSERT_TRUE(SortObjects(*project, TSortKey::Length, TSortScope::MeanValues, true));
    EXPECT_EQ(project->GroupAt(0), plain);
    EXPECT_EQ(project->GroupAt(1), shortMean);
    EXPECT_EQ(project->GroupAt(2), longMean);
}

TEST_F(RecordListTest, DescendingSortExchangesEqualKeys) {
    TGroup* group = AddGroup(QStringLiteral("G"));
    TRecord* shorter = AddRecord(QStringLiteral("X"), group, 1800, 10);
    TRecord* longer = AddRecord(QStringLiteral("X"), group, 1800, 20);
    ASSERT_TRUE(SortObjects(*project, TSortKey::Keycode, TSortScope::AllGroups, false));
    EXPECT_EQ(project->RecordAt(0), longer);
    EXPECT_EQ(project->RecordAt(1), shorter);
}

// ---------------------------------------------------------------------------------------------
// Locking

TEST_F(RecordListTest, LockingIsRefusedWhileTheDifferencesHoldAnError) {
    struct TCase {
        quint32 Differences;
        bool Locks;
    };
    for (const TCase test :
         {TCase{DifferenceWaneyEdgeYear, false}, TCase{DifferenceWaneyEdgeText, false},
          TCase{DifferenceSpecies, true}, TCase{0, true}}) {
        project->Clear();
        TGroup* group = AddGroup(QStringLiteral("G"));
        TRecord* record = AddRecord(QStringLiteral("r"), group);
        group->HasMeanValue = true;
        RebuildAllMeans(*project, true, MeanOptionsFromSettings());
        group->Differences = test.Differences;
        group->Selected = true;
        project->Sample = record;
        dialogs.Log.clear();

        ASSERT_TRUE(LockSelectedGroups(*project));
        EXPECT_EQ(group->Locked, test.Locks);
        EXPECT_EQ(group->Expanded, !test.Locks);
        EXPECT_EQ(project->Sample, test.Locks ? nullptr : record);
        EXPECT_EQ(dialogs.Log.size(), test.Differences ? 1 : 0);
        // The single-group Lock command obeys the same rule.
        group->Locked = false;
        group->Selected = false;
        EXPECT_EQ(ToggleLocked(*project, group), test.Locks);
        EXPECT_EQ(group->Locked, test.Locks);
    }
}

TEST_F(RecordListTest, LockingAGroupWithoutMeanValueSaysSo) {
    TGroup* group = AddGroup(QStringLiteral("G"));
    group->Selected = true;
    ASSERT_TRUE(LockSelectedGroups(*project));
    EXPECT_FALSE(group->Locked);
    ASSERT_EQ(dialogs.Log.size(), 1);
    EXPECT_TRUE(dialogs.Log.front().endsWith(LoadText(3649)));
}

// ---------------------------------------------------------------------------------------------
// Re-dating the sample

TEST_F(RecordListTest, RedatingAPlainSampleKeepsItsLength) {
    TGroup* group = AddGroup(QStringLiteral("G"));
    TRecord* record = AddRecord(QStringLiteral("s"), group, 1800, 20, false);
    project->Sample = record;
    ASSERT_TRUE(RedateSample(*project, {nullptr, record}, 1850));
    EXPECT_EQ(record->Offset, 1831);
    EXPECT_EQ(record->EndYear(), 1850);

    TRecord* other = AddRecord(QStringLiteral("o"), group, 1800, 20, false);
    EXPECT_FALSE(RedateSample(*project, {nullptr, other}, 1850));
    EXPECT_EQ(other->Offset, 1800);
}

TEST_F(RecordListTest, RedatingAGroupMeanMovesOnlyItsCheckedMembers) {
    TGroup* group = AddGroup(QStringLiteral("G"));
    TGroup* checkedSub = AddGroup(QStringLiteral("S"), group);
    TGroup* uncheckedSub = AddGroup(QStringLiteral("U"), group);
    TRecord* first = AddRecord(QStringLiteral("m1"), group, 1800, 20);
    TRecord* second = AddRecord(QStringLiteral("m2"), group, 1805, 20);
    TRecord* unchecked = AddRecord(QStringLiteral("m3"), group, 1800, 20, false);
    TRecord* subMember = AddRecord(QStringLiteral("s1"), checkedSub, 1810, 20);
    TRecord* outside = AddRecord(QStringLiteral("u1"), uncheckedSub, 1810, 20);
    for (TGroup* each : {group, checkedSub, uncheckedSub}) {
        each->HasMeanValue = true;
    }
    checkedSub->Checked = true;
    RebuildAllMeans(*project, true, MeanOptionsFromSettings());
    TRecord* mean = group->MeanValue.get();
    ASSERT_EQ(mean->EndYear(), 1829);
    project->Sample = mean;

    ASSERT_TRUE(RedateSample(*project, {nullptr, mean}, 1832));
    EXPECT_EQ(first->Offset, 1803);
    EXPECT_EQ(second->Offset, 1808);
    EXPECT_EQ(subMember->Offset, 1813);
    EXPECT_EQ(unchecked->Offset, 1800);
    EXPECT_EQ(outside->Offset, 1810);
    EXPECT_EQ(mean->EndYear(), 1832);
}

// ---------------------------------------------------------------------------------------------
// Multiple header edit

TEST_F(RecordListTest, MultipleHeaderEditWritesOnlyWhatTheUserChanged) {
    TGroup* group = AddGroup(QStringLiteral("G"));
    TRecord* first = AddRecord(QStringLiteral("r1"), group);
    TRecord* second = AddRecord(QStringLiteral("r2"), group);
    for (TRecord* record : {first, second}) {
        record->Selected = true;
        record->Location = QStringLiteral("Lake");
        record->Species = QStringLiteral("PCAB");
        record->Pith = true;
        record->SapWood = 7;
        record->Header = QStringList{QStringLiteral("Site=North"), QStringLiteral("note")};
    }
    TRecord untouched;
    untouched.Keycode = MultipleEditKeycode();
    TRecord edited;
    CopyRecord(&untouched, &edited);
    edited.Species = QStringLiteral("QUSP");
    edited.Header = QStringList{QStringLiteral("Site=")};

    ASSERT_TRUE(ApplyMultipleHeaderEdit(*project, untouched, edited));
    EXPECT_TRUE(dialogs.Log.isEmpty()); // nothing to overwrite, so no question
    for (TRecord* record : {first, second}) {
        EXPECT_EQ(record->Species, QStringLiteral("QUSP"));
        EXPECT_EQ(record->Location, QStringLiteral("Lake"));
        EXPECT_TRUE(record->Pith);
        EXPECT_EQ(record->SapWood, 7);
        EXPECT_EQ(record->Header.join(QLatin1Char('|')), QStringLiteral("Site=North|note"));
    }
}

TEST_F(RecordListTest, MultipleHeaderEditOverwritesOrAppendsKeyFieldValues) {
    struct TCase {
        TAnswer Answer;
        QString Header;
    };
    for (const TCase& test :
         {TCase{TAnswer::Yes, QStringLiteral("Site=South|note|Dated=yes")},
          TCase{TAnswer::No, QStringLiteral("Site=North|note|Site=South|Dated=yes")}}) {
        project->Clear();
        TRecord* record = AddRecord(QStringLiteral("r"), AddGroup(QStringLiteral("G")));
        record->Selected = true;
        record->Header = QStringList{QStringLiteral("Site=North"), QStringLiteral("note")};
        TRecord untouched;
        TRecord edited;
        edited.Header = QStringList{QStringLiteral("Site=South"), QStringLiteral("Dated=yes"),
                                    QStringLiteral("Empty=")};
        dialogs.Answers = {test.Answer};
        ASSERT_TRUE(ApplyMultipleHeaderEdit(*project, untouched, edited));
        EXPECT_EQ(record->Header.join(QLatin1Char('|')), test.Header);
    }
}

// ---------------------------------------------------------------------------------------------
// Groups and members

TEST_F(RecordListTest, MovingRecordsToAGroupRebuildsBothMeanValues) {
    TGroup* from = AddGroup(QStringLiteral("From"));
    TGroup* to = AddGroup(QStringLiteral("To"));
    AddRecord(QStringLiteral("stay"), from, 1800, 20);
    TRecord* moving = AddRecord(QStringLiteral("move"), from, 1810, 20);
    AddRecord(QStringLiteral("there"), to, 1815, 20);
    from->HasMeanValue = true;
    to->HasMeanValue = true;
    RebuildAllMeans(*project, true, MeanOptionsFromSettings());
    ASSERT_EQ(from->MeanValue->EndYear(), 1829);
    moving->Selected = true;
    project->ActiveGroup = from;
    dialogs.Answers = {TAnswer::Yes};

    ASSERT_TRUE(MoveRecordsToGroup(*project, to, 1));
    EXPECT_EQ(moving->Owner, to);
    EXPECT_EQ(from->MeanValue->EndYear(), 1819);
    EXPECT_EQ(to->MeanValue->Offset, 1810);
    EXPECT_EQ(to->MeanValue->GetYear(1815).Depth, 2);

    to->Locked = true;
    EXPECT_FALSE(MoveRecordsToGroup(*project, to, 1));
    EXPECT_TRUE(TargetGroups(*project, nullptr) == std::vector<TGroup*>{from});
}

TEST_F(RecordListTest, MovingAGroupOffersNeitherItselfNorItsSubgroups) {
    TGroup* top = AddGroup(QStringLiteral("Top"));
    TGroup* child = AddGroup(QStringLiteral("Child"), top);
    TGroup* grandChild = AddGroup(QStringLiteral("Grand"), child);
    TGroup* other = AddGroup(QStringLiteral("Other"));
    EXPECT_TRUE(TargetGroups(*project, top) == std::vector<TGroup*>{other});
    EXPECT_TRUE((TargetGroups(*project, child) == std::vector<TGroup*>{top, other}));
    dialogs.Answers = {TAnswer::Yes};
    EXPECT_FALSE(MoveGroupToGroup(*project, top, grandChild, 1));
    EXPECT_TRUE(MoveGroupToGroup(*project, top, other, 1));
    EXPECT_EQ(top->Parent, other);
}

TEST_F(RecordListTest, MovingAGroupRebuildsTheMeanValuesOfBothTrees) {
    TGroup* oldParent = AddGroup(QStringLiteral("Old"));
    TGroup* moved = AddGroup(QStringLiteral("Moved"), oldParent);
    TGroup* newParent = AddGroup(QStringLiteral("New"));
    AddRecord(QStringLiteral("stays"), oldParent, 1800, 20);
    AddRecord(QStringLiteral("goes"), moved, 1810, 20);
    AddRecord(QStringLiteral("there"), newParent, 1815, 20);
    for (TGroup* group : {oldParent, moved, newParent}) {
        group->HasMeanValue = true;
    }
    moved->Checked = true;
    RebuildAllMeans(*project, true, MeanOptionsFromSettings());
    ASSERT_EQ(oldParent->MeanValue->EndYear(), 1829);
    dialogs.Answers = {TAnswer::Yes};

    ASSERT_TRUE(MoveGroupToGroup(*project, moved, newParent, 1));
    EXPECT_EQ(oldParent->MeanValue->EndYear(), 1819);
    EXPECT_EQ(newParent->MeanValue->Offset, 1810);
    EXPECT_EQ(newParent->MeanValue->GetYear(1815).Depth, 2);
}

TEST_F(RecordListTest, DeletingGroupsClearsRolesAndKeepsOneGroup) {
    TGroup* top = AddGroup(QStringLiteral("Top"));
    TGroup* child = AddGroup(QStringLiteral("Child"), top);
    project->Sample = AddRecord(QStringLiteral("s"), child);
    dialogs.Answers = {TAnswer::No, TAnswer::Yes};
    EXPECT_FALSE(DeleteGroupCommand(*project, top));
    EXPECT_EQ(project->Groups.size(), 2u);
    ASSERT_TRUE(DeleteGroupCommand(*project, top));
    EXPECT_EQ(project->Sample, nullptr);
    ASSERT_EQ(project->Groups.size(), 1u);
    EXPECT_EQ(project->ActiveGroup, project->GroupAt(0));
    EXPECT_TRUE(project->Records.empty());
}

TEST_F(RecordListTest, DropIsRefusedOntoBarredOrDraggedGroups) {
    TGroup* dragged = AddGroup(QStringLiteral("Dragged"));
    TGroup* below = AddGroup(QStringLiteral("Below"), dragged);
    TGroup* target = AddGroup(QStringLiteral("Target"));
    TRecord* record = AddRecord(QStringLiteral("r"), below);
    dragged->Selected = true;
    record->Selected = true;
    EXPECT_FALSE(CanDropOnto(*project, dragged));
    EXPECT_FALSE(CanDropOnto(*project, below));
    target->Fixed = true;
    EXPECT_FALSE(DropOnto(*project, target));
    target->Fixed = false;
    target->HasMeanValue = true;
    ASSERT_TRUE(DropOnto(*project, target));
    EXPECT_EQ(dragged->Parent, target);
    EXPECT_EQ(record->Owner, target);
    EXPECT_EQ(project->ActiveGroup, target);
    EXPECT_EQ(target->MeanValue->Length(), record->Length());
}

TEST_F(RecordListTest, ComparisonLeavesTheMemberOutOfTheReferenceAndRestoresIt) {
    TGroup* group = AddGroup(QStringLiteral("G"));
    TRecord* first = AddRecord(QStringLiteral("a"), group, 1800, 40);
    AddRecord(QStringLiteral("b"), group, 1800, 40);
    for (int i = 0; i < 40; ++i) {
        first->Values.Set(i, 100 + (i * 37) % 23);
    }
    group->HasMeanValue = true;
    RebuildAllMeans(*project, true, MeanOptionsFromSettings());
    project->Reference = group->MeanValue.get();
    const double meanBefore = group->MeanValue->Values[5];

    const TStatisticsPanel panel = CompareWithReference(*project, *first);
    EXPECT_TRUE(panel.Overlap.startsWith(QStringLiteral("40")));
    EXPECT_NE(panel.Gleichlauf, QStringLiteral("---"));
    EXPECT_TRUE(first->Checked);
    EXPECT_EQ(group->MeanValue->Values[5], meanBefore);
}

TEST_F(RecordListTest, ConvertingAMeanValueAppendsAPlainRecord) {
    TGroup* group = AddGroup(QStringLiteral("G"));
    AddRecord(QStringLiteral("r"), group);
    group->HasMeanValue = true;
    RebuildAllMeans(*project, true, MeanOptionsFromSettings());
    dialogs.Answers = {TAnswer::Yes};
    TRecord* converted = ConvertMeanToRecord(*project, group);
    ASSERT_NE(converted, nullptr);
    EXPECT_FALSE(converted->IsMeanValue);
    EXPECT_EQ(converted->Owner, group);
    EXPECT_EQ(converted->Keycode, group->MeanValue->Keycode);
    EXPECT_EQ(project->Records.back().get(), converted);
}

} // namespace
