#include "shell/R4_RecordClipboard.h"
#include "model/ProjectFixtures.h"
#include "model/R4_Objects.h"

#include <gtest/gtest.h>

namespace {

class RecordClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Project.Groups.clear();
        Site = AddGroup(QStringLiteral("Site"), nullptr);
        Project.ActiveGroup = Site;
        ModelHooks().ObjectDestroyed = [this](const TDendroObject* o) { Clipboard.Forget(o); };
    }
    void TearDown() override { ModelHooks().ObjectDestroyed = nullptr; }

    TGroup* AddGroup(const QString& name, TGroup* parent) {
        auto group = std::make_unique<TGroup>();
        group->Name = name;
        group->Parent = parent;
        return Project.AddGroup(std::move(group));
    }
    TRecord* AddRecord(const QString& keycode, TGroup* owner) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = owner;
        record->AppendRing(120, 120);
        record->AppendRing(80, 80);
        return Project.AddRecord(std::move(record));
    }
    QStringList Keycodes() const { return RecordKeycodes(Project); }

    TProject Project;
    TRecordClipboard Clipboard;
    TGroup* Site = nullptr;
};

} // namespace

TEST_F(RecordClipboardTest, PastedRecordTakesTheFirstFreeCopyName) {
    TRecord* a1 = AddRecord(QStringLiteral("A1"), Site);
    AddRecord(QStringLiteral("Copy (1) of A1"), Site);
    a1->Selected = true;
    Clipboard.Copy(Project);
    ASSERT_EQ(Clipboard.Paste(Project), TRecordClipboard::TPasteResult::Pasted);
    // A record pasted on its own stays in the clipboard: a second paste copies it again.
    ASSERT_EQ(Clipboard.Paste(Project), TRecordClipboard::TPasteResult::Pasted);
    EXPECT_EQ(Keycodes(),
              (QStringList{QStringLiteral("A1"), QStringLiteral("Copy (1) of A1"),
                           QStringLiteral("Copy (2) of A1"), QStringLiteral("Copy (3) of A1")}));
    const TRecord& copy = *Project.Records[2];
    EXPECT_EQ(copy.Owner, Site);
    EXPECT_EQ(copy.Length(), 2);
    EXPECT_DOUBLE_EQ(copy.Values[0], 120);
    EXPECT_FALSE(a1->Selected);
    EXPECT_TRUE(Project.Records.back()->Selected);
    EXPECT_TRUE(Project.Modified);
}

TEST_F(RecordClipboardTest, GroupIsPastedOnceWithItsRecordsAndSubgroup) {
    TGroup* oak = AddGroup(QStringLiteral("Oak"), Site);
    TGroup* tree = AddGroup(QStringLiteral("Tree 1"), oak);
    AddRecord(QStringLiteral("O1"), oak);
    AddRecord(QStringLiteral("O2"), oak);
    AddRecord(QStringLiteral("T1"), tree);
    oak->Selected = true;
    Clipboard.Copy(Project);
    ASSERT_EQ(Clipboard.Entries.size(), 5u);

    ASSERT_EQ(Clipboard.Paste(Project), TRecordClipboard::TPasteResult::Pasted);
    ASSERT_EQ(Project.Groups.size(), 5u);
    const TGroup* oakCopy = Project.Groups[3].get();
    const TGroup* treeCopy = Project.Groups[4].get();
    EXPECT_EQ(oakCopy->Name, QStringLiteral("Copy (1) of Oak"));
    EXPECT_EQ(oakCopy->Parent, Site);
    EXPECT_EQ(treeCopy->Name, QStringLiteral("Copy (1) of Tree 1"));
    EXPECT_EQ(treeCopy->Parent, oakCopy);
    EXPECT_EQ(Project.CountRecords(oakCopy), 2);
    EXPECT_EQ(Project.CountRecords(treeCopy), 1);
    EXPECT_TRUE(Clipboard.IsEmpty());

    // The clipboard no longer holds the group: a second paste adds nothing.
    ASSERT_EQ(Clipboard.Paste(Project), TRecordClipboard::TPasteResult::Pasted);
    EXPECT_EQ(Project.Groups.size(), 5u);
    EXPECT_EQ(Project.Records.size(), 6u);
}

TEST_F(RecordClipboardTest, PasteIsRefusedWithoutAChangeableTarget) {
    AddRecord(QStringLiteral("A1"), Site)->Selected = true;
    Clipboard.Copy(Project);
    struct TCase {
        bool Fixed;
        bool Locked;
        bool NoTarget;
        TRecordClipboard::TPasteResult Expected;
    };
    for (const TCase& c : {TCase{true, false, false, TRecordClipboard::TPasteResult::TargetFixed},
                           TCase{false, true, false, TRecordClipboard::TPasteResult::TargetLocked},
                           TCase{false, false, true, TRecordClipboard::TPasteResult::NoTarget}}) {
        Site->Fixed = c.Fixed;
        Site->Locked = c.Locked;
        Project.ActiveGroup = c.NoTarget ? nullptr : Site;
        EXPECT_EQ(Clipboard.Paste(Project), c.Expected);
        EXPECT_EQ(Project.Records.size(), 1u);
        EXPECT_TRUE(Project.Records[0]->Selected);
        EXPECT_FALSE(Project.Modified);
    }
}

TEST_F(RecordClipboardTest, DestroyedRecordLeavesTheClipboard) {
    TRecord* a1 = AddRecord(QStringLiteral("A1"), Site);
    TRecord* a2 = AddRecord(QStringLiteral("A2"), Site);
    a1->Selected = a2->Selected = true;
    Project.Name = QStringLiteral("Oaks");
    Clipboard.Copy(Project);
    Project.DeleteRecord(a1);
    ASSERT_EQ(Clipboard.Entries.size(), 1u);
    EXPECT_EQ(Clipboard.Entries[0], a2);
    EXPECT_TRUE(Clipboard.Description().startsWith(
        QStringLiteral("The ROVA 4 Clipboard contains 1 records\r\n from Project Oaks\r\n")));
    EXPECT_TRUE(Clipboard.Description().endsWith(QStringLiteral("\r\n\r\nRecord A2\r\n")));
}
