#include "formats/R4_Merge.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TRecord* AddRecord(TProject& project, TGroup* owner, const QString& keycode, int firstYear,
                   int length) {
    auto record = std::make_unique<TRecord>();
    record->Keycode = keycode;
    record->Owner = owner;
    record->Offset = firstYear;
    record->Checked = true;
    for (int i = 0; i < length; ++i) {
        record->AppendRing(100 + i, 100 + i);
    }
    return project.AddRecord(std::move(record));
}

TGroup* AddGroup(TProject& project, const QString& name, TGroup* parent) {
    auto group = std::make_unique<TGroup>();
    group->Name = name;
    group->Parent = parent;
    return project.AddGroup(std::move(group));
}

class MergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        // The other project: Oaks (with a mean value) > Hill, and Pines.
        TProject other;
        other.Name = QStringLiteral("Other");
        other.PersID = QStringLiteral("P7");
        other.Description = {QStringLiteral("From the valley")};
        other.CreationDate = QStringLiteral("01.02.2020");
        other.Locked = true;
        ASSERT_TRUE(SetPassword(other, QStringLiteral("secret")));
        other.Settings.BarGraphBarHeight = 17;
        TGroup* oaks = AddGroup(other, QStringLiteral("Oaks"), nullptr);
        oaks->HasMeanValue = true;
        oaks->Checked = true;
        TGroup* hill = AddGroup(other, QStringLiteral("Hill"), oaks);
        TGroup* pines = AddGroup(other, QStringLiteral("Pines"), nullptr);
        TRecord* oak1 = AddRecord(other, oaks, QStringLiteral("OAK1"), 1900, 30);
        oak1->SapWood = 12;
        oak1->VShift = 4;
        oak1->UseValidRingsOnly = true;
        oak1->LastValidRing = 29;
        AddRecord(other, oaks, QStringLiteral("OAK2"), 1910, 30);
        AddRecord(other, hill, QStringLiteral("HILL1"), 1920, 10);
        AddRecord(other, pines, QStringLiteral("PINE1"), 1800, 10);
        OtherFile = Folder.filePath(QStringLiteral("other.r4p"));
        ASSERT_EQ(SaveProjectFile(other, OtherFile), 0);

        Active = AddGroup(Target, QStringLiteral("Mine"), nullptr);
        Target.ActiveGroup = Active;
        Target.Name = QStringLiteral("Mine");
        AddRecord(Target, Active, QStringLiteral("MINE1"), 1950, 5);
        ASSERT_EQ(ReadMergeSource(OtherFile, Source), TMergeReadResult::Read);
    }

    const TGroup* SourceGroup(const QString& name) const {
        for (const auto& group : Source.Project->Groups) {
            if (group->Name == name) {
                return group.get();
            }
        }
        return nullptr;
    }
    const TRecord* SourceRecord(const QString& keycode) const {
        for (const auto& record : Source.Project->Records) {
            if (record->Keycode == keycode) {
                return record.get();
            }
        }
        return nullptr;
    }
    const TRecord* TargetRecord(const QString& keycode) const {
        for (const auto& record : Target.Records) {
            if (record->Keycode == keycode) {
                return record.get();
            }
        }
        return nullptr;
    }
    const TGroup* TargetGroup(const QString& name) const {
        for (const auto& group : Target.Groups) {
            if (group->Name == name) {
                return group.get();
            }
        }
        return nullptr;
    }

    QTemporaryDir Folder;
    QString OtherFile;
    TMergeSource Source;
    TProject Target;
    TGroup* Active = nullptr;
};

TEST_F(MergeTest, TickedRecordWithoutItsGroupLandsInTheActiveGroup) {
    TMergeChoice choice;
    choice.Ticked.insert(SourceRecord(QStringLiteral("OAK1")));
    MergeProject(Target, Source, choice);
    ASSERT_EQ(Target.Groups.size(), 1u);
    ASSERT_EQ(Target.Records.size(), 2u);
    const TRecord* oak = TargetRecord(QStringLiteral("OAK1"));
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(oak->Owner, Active);
    // The record's own settings come along.
    EXPECT_EQ(oak->SapWood, 12);
    EXPECT_EQ(oak->VShift, 4);
    EXPECT_TRUE(oak->UseValidRingsOnly);
    EXPECT_EQ(oak->Length(), 30);
    EXPECT_TRUE(Target.Modified);
    EXPECT_EQ(Target.Name, QStringLiteral("Mine"));
    // What was not merged stays with the source until it is cleared.
    EXPECT_EQ(Source.Project->Records.size(), 3u);
    Source.Clear();
    EXPECT_EQ(oak->Keycode, QStringLiteral("OAK1"));
}

TEST_F(MergeTest, TickedGroupWithoutItsParentHangsUnderTheActiveGroup) {
    TMergeChoice choice;
    const TGroup* hill = SourceGroup(QStringLiteral("Hill"));
    choice.Ticked.insert(hill);
    choice.Ticked.insert(SourceRecord(QStringLiteral("HILL1")));
    MergeProject(Target, Source, choice);
    ASSERT_EQ(TargetGroup(QStringLiteral("Hill")), hill);
    EXPECT_EQ(hill->Parent, Active);
    EXPECT_EQ(TargetRecord(QStringLiteral("HILL1"))->Owner, hill);
    EXPECT_EQ(Source.Project->Groups.size(), 2u);

    // With its parent merged too, a group keeps it.
    TProject second;
    TGroup* mine = AddGroup(second, QStringLiteral("Mine"), nullptr);
    second.ActiveGroup = mine;
    TMergeSource again;
    ASSERT_EQ(ReadMergeSource(OtherFile, again), TMergeReadResult::Read);
    TMergeChoice both;
    for (const auto& group : again.Project->Groups) {
        if (group->Name != QLatin1String("Pines")) {
            both.Ticked.insert(group.get());
        }
    }
    MergeProject(second, again, both);
    ASSERT_EQ(second.Groups.size(), 3u);
    EXPECT_EQ(second.Groups[2]->Name, QStringLiteral("Hill"));
    EXPECT_EQ(second.Groups[2]->Parent, second.Groups[1].get());
    EXPECT_EQ(second.Groups[1]->Parent, mine);
    EXPECT_TRUE(second.Records.empty());
}

TEST_F(MergeTest, AllDataMergesEverythingAndRebuildsTheMeans) {
    TMergeChoice choice;
    choice.AllData = true;
    MergeProject(Target, Source, choice);
    EXPECT_EQ(Target.Groups.size(), 4u);
    EXPECT_EQ(Target.Records.size(), 5u);
    EXPECT_TRUE(Source.Project->Groups.empty());
    EXPECT_TRUE(Source.Project->Records.empty());
    const TGroup* oaks = TargetGroup(QStringLiteral("Oaks"));
    ASSERT_NE(oaks, nullptr);
    EXPECT_EQ(TargetGroup(QStringLiteral("Hill"))->Parent, oaks);
    EXPECT_EQ(oaks->Parent, nullptr);
    ASSERT_TRUE(oaks->HasMeanValue);
    EXPECT_EQ(oaks->MeanValue->Offset, 1900);
    EXPECT_EQ(oaks->MeanValue->Length(), 40);
    EXPECT_EQ(Target.Name, QStringLiteral("Mine"));
}

TEST_F(MergeTest, InfoAndSettingsWithoutLockOrPassword) {
    EXPECT_FALSE(Source.InfoLines.isEmpty());
    EXPECT_TRUE(Source.InfoLines.contains(QStringLiteral("Name=Other")));
    EXPECT_TRUE(Source.InfoLines.contains(QStringLiteral("Locked=TRUE")));
    for (const QString& line : Source.InfoLines) {
        EXPECT_FALSE(line.startsWith(QLatin1String("Password"))) << qPrintable(line);
        EXPECT_FALSE(line.contains(QLatin1String("argon2"))) << qPrintable(line);
    }
    EXPECT_TRUE(Source.SettingsLines.contains(QStringLiteral("BarGraphBarHeight=17")));
    QStringList names;
    for (const QString& line : Source.SettingsLines) {
        names << line.section(QLatin1Char('='), 0, 0);
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    TMergeChoice choice;
    choice.Info = true;
    choice.Settings = true;
    MergeProject(Target, Source, choice);
    EXPECT_EQ(Target.Name, QStringLiteral("Other"));
    EXPECT_EQ(Target.PersID, QStringLiteral("P7"));
    EXPECT_EQ(Target.CreationDate, QStringLiteral("01.02.2020"));
    EXPECT_EQ(Target.Description, QStringList{QStringLiteral("From the valley")});
    EXPECT_FALSE(Target.Locked);
    EXPECT_TRUE(Target.Password.isEmpty());
    EXPECT_EQ(Target.Settings.BarGraphBarHeight, 17);
    EXPECT_EQ(Target.Records.size(), 1u);
}

TEST_F(MergeTest, PlainTextPasswordOfAnOldFileIsNotListed) {
    QFile file(OtherFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray xml = file.readAll();
    file.close();
    const qsizetype at = xml.indexOf("Password=\"");
    ASSERT_GE(at, 0);
    const qsizetype end = xml.indexOf('"', at + 10);
    xml.replace(at, end - at + 1, "Password=\"hunter2\"");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml);
    file.close();
    ASSERT_EQ(ReadMergeSource(OtherFile, Source), TMergeReadResult::Read);
    EXPECT_FALSE(Source.InfoLines.join(QLatin1Char('\n')).contains(QLatin1String("hunter2")));
}

TEST_F(MergeTest, UnreadableAndLockedFiles) {
    const QString text = Folder.filePath(QStringLiteral("notes.xml"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><NOTES><PROJECT Name=\"x\"/></NOTES>");
    file.close();
    EXPECT_EQ(ReadMergeSource(text, Source), TMergeReadResult::NotProjectFile);
    EXPECT_FALSE(Source.Read);
    EXPECT_TRUE(Source.InfoLines.isEmpty());
    EXPECT_TRUE(Source.Project->Groups.empty());

    ASSERT_EQ(ReadMergeSource(OtherFile, Source), TMergeReadResult::Read);
    TProject holder;
    ASSERT_TRUE(TakeLock(&holder, OtherFile));
    EXPECT_EQ(ReadMergeSource(OtherFile, Source), TMergeReadResult::Locked);
    EXPECT_TRUE(Source.Project->Records.empty());
    ReleaseLock(&holder);
    EXPECT_EQ(ReadMergeSource(Folder.filePath(QStringLiteral("missing.r4p")), Source),
              TMergeReadResult::Locked);
}

} // namespace
