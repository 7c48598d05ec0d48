/*
 * Tests the reading of group files and the loading of the records they list. Each member is
 * described by a file path, keycode, record number, mark and end year. ReadGroupLines parses
 * either of two group layouts, chosen by the first line. ReadGroupMembers loads each listed member
 * whose file exists, MovedMemberFile puts a member's file name into another folder, and
 * MemberFileExists admits only regular files. WalkFolders is checked on its own: it must not
 * follow links and must stop when its callback returns false.
 */
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class GroupFileTest : public ::testing::Test {
protected:
    // Settings() is shared global state, so restoring the factory values keeps one test's changes
    // out of the next.
    void SetUp() override { Settings() = FactorySettings(); }

    /// A Heidelberg file of one record ending in 1990.
    QString MemberFile(const QString& folderPath, const QString& name, const QString& keycode) {
        // mkpath creates missing parents too, so a nested folder such as new/place can be given
        // directly.
        QDir().mkpath(folderPath);
        const QString file = QDir(folderPath).filePath(name);
        // One Heidelberg block of three values; a failed write is flagged, but the path is still
        // returned.
        EXPECT_TRUE(WriteTextLines(
            file, {QStringLiteral("HEADER:"), QStringLiteral("Keycode=") + keycode,
                   QStringLiteral("DateEnd=1990"), QStringLiteral("Length=3"),
                   QStringLiteral("DATA:Tree"), QStringLiteral("   100   110   120")}));
        return file;
    }

    // Deleted with its contents when the fixture ends, so each test starts from an empty folder.
    QTemporaryDir folder;
};

TEST_F(GroupFileTest, Version20Members) {
    // After four header lines (marker, description, extra, one ignored line) each member takes six
    // lines: file name, keycode, a line the checks don't read, record number, end year and mark.
    const QStringList lines = {QStringLiteral("ROVA 2.0 Group file"),
                               QStringLiteral("Oaks"),
                               QStringLiteral("extra"),
                               QStringLiteral("ignored"),
                               QStringLiteral("C:\\data\\a.fh"),
                               QStringLiteral("A1"),
                               QStringLiteral("-"),
                               QStringLiteral("2"),
                               QStringLiteral("1995"),
                               QStringLiteral("X"),
                               QStringLiteral("/data/b.fh"),
                               QStringLiteral("B1"),
                               QStringLiteral("-"),
                               QStringLiteral("x1"),
                               QStringLiteral("1990"),
                               QStringLiteral("x")};
    const TGroupInfo info = ReadGroupLines(lines, QStringLiteral("/groups/oaks.grp"));
    EXPECT_EQ(info.Status, 0);
    EXPECT_EQ(info.Kind, QLatin1String("ROVA v2.0 Group file"));
    // The group is named like the file itself, extension included.
    EXPECT_EQ(info.Name, QLatin1String("oaks.grp"));
    EXPECT_EQ(info.Description, QLatin1String("Oaks"));
    EXPECT_EQ(info.Extra, QLatin1String("extra"));
    ASSERT_EQ(info.Entries.size(), 2u);
    EXPECT_EQ(info.Entries[0].FileName, QLatin1String("C:\\data\\a.fh"));
    EXPECT_EQ(info.Entries[0].Keycode, QLatin1String("A1"));
    // RecordNumber 2 and EndYear 1995 come from the fourth and fifth lines of the first member.
    EXPECT_EQ(info.Entries[0].RecordNumber, 2);
    EXPECT_EQ(info.Entries[0].EndYear, 1995);
    EXPECT_EQ(info.Entries[0].Mark, 1);
    // Only "X" marks; numbers that are not integers read as 0.
    EXPECT_EQ(info.Entries[1].Mark, 0);
    EXPECT_EQ(info.Entries[1].RecordNumber, 0);
    // A file that ends after its four header lines still lists one member, with empty fields.
    const TGroupInfo bare = ReadGroupLines(lines.mid(0, 4), QStringLiteral("bare.grp"));
    ASSERT_EQ(bare.Entries.size(), 1u);
    EXPECT_TRUE(bare.Entries[0].FileName.isEmpty());
    // An empty file name never counts as an existing member.
    EXPECT_FALSE(MemberFileExists(bare.Entries[0].FileName));
}

TEST_F(GroupFileTest, Rova32MembersAndDescription) {
    // Here the header has five lines and the name is its second line. The member's six lines
    // follow, then the dashed line, and every line after it joins the description.
    QStringList lines = {QStringLiteral("ROVA32 Group file. Version 1"),
                         QStringLiteral("Pines"),
                         QStringLiteral("extra"),
                         QString(),
                         QString(),
                         QStringLiteral("a.fh"),
                         QStringLiteral("P1"),
                         QString(),
                         QStringLiteral("1"),
                         QStringLiteral("2001"),
                         QStringLiteral("1"),
                         QStringLiteral("----------"),
                         QStringLiteral("first"),
                         QStringLiteral("second")};
    TGroupInfo info = ReadGroupLines(lines, QStringLiteral("p.grp"));
    EXPECT_EQ(info.Kind, QLatin1String("ROVA32 group file"));
    EXPECT_EQ(info.Name, QLatin1String("Pines"));
    ASSERT_EQ(info.Entries.size(), 1u);
    EXPECT_EQ(info.Entries[0].Mark, 1);
    EXPECT_EQ(info.Entries[0].EndYear, 2001);
    // Each description line is followed by "\r\n", the last one included.
    EXPECT_EQ(info.Description, QLatin1String("first\r\nsecond\r\n"));
    // Without the closing line the members run to the end and there is no description.
    info = ReadGroupLines(lines.mid(0, 11), QStringLiteral("p.grp"));
    EXPECT_EQ(info.Entries.size(), 1u);
    EXPECT_TRUE(info.Description.isEmpty());
    // Neither marker: nothing read.
    info = ReadGroupLines({QStringLiteral("HEADER:")}, QStringLiteral("x.grp"));
    // An unrecognised first line is not an error: Status stays 0 and nothing is filled in.
    EXPECT_EQ(info.Status, 0);
    EXPECT_TRUE(info.Kind.isEmpty());
    EXPECT_TRUE(info.Entries.empty());
    // A file that cannot be read gives Status 1.
    EXPECT_EQ(ReadGroupFile(folder.filePath(QStringLiteral("none.grp"))).Status, 1);
}

TEST_F(GroupFileTest, MembersFoundMissingAndMoved) {
    const QString moved = folder.filePath(QStringLiteral("new/place"));
    MemberFile(moved, QStringLiteral("a.fh"), QStringLiteral("A1"));
    const QString here = MemberFile(folder.path(), QStringLiteral("b.fh"), QStringLiteral("B1"));
    // Only b.fh exists at its listed path; a.fh is listed under an old Windows folder, and
    // missing.fh exists nowhere.
    std::vector<TGroupEntry> entries = {
        {QStringLiteral("C:\\old\\a.fh"), QStringLiteral("A1"), 1, 1, 1995},
        {here, QStringLiteral("B1"), 1, 0, 1990},
        {QStringLiteral("/old/missing.fh"), QStringLiteral("M1"), 1, 1, 1990}};
    TRecordList records;
    // Members whose file is not found are skipped without stopping the others, so only B1 is
    // loaded.
    ReadGroupMembers(entries, TReadOptions(), records, nullptr);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->Keycode, QLatin1String("B1"));
    // The 0 given for B1 comes back as an unchecked record.
    EXPECT_FALSE(records[0]->Checked);
    // "Change path": the folder part replaced, written with "\" or "/".
    entries[0].FileName = MovedMemberFile(entries[0].FileName, moved);
    EXPECT_EQ(entries[0].FileName, moved + QLatin1String("/a.fh"));
    // The Windows separators are recognised, so only "a.fh" is kept, and the trailing "/" of the
    // new folder is not doubled.
    EXPECT_EQ(MovedMemberFile(QStringLiteral("C:\\old\\a.fh"), QStringLiteral("/x/")),
              QLatin1String("/x/a.fh"));
    records.clear();
    ReadGroupMembers(entries, TReadOptions(), records, nullptr);
    // Records come in entry order, A1 first, and the missing member is still skipped.
    ASSERT_EQ(records.size(), 2u);
    // The group file's end year replaces the Heidelberg file's 1990.
    EXPECT_EQ(records[0]->Keycode, QLatin1String("A1"));
    EXPECT_EQ(records[0]->EndYear(), 1995);
    // A1's mark of 1 gives a checked record.
    EXPECT_TRUE(records[0]->Checked);
    // A member named with "\" between folders is found where that path exists.
    const QString backslashed = QString(moved + QLatin1String("/a.fh")).replace(u'/', u'\\');
    EXPECT_TRUE(MemberFileExists(backslashed));
}

TEST_F(GroupFileTest, OnlyRegularFilesAreOpened) {
    const QString pipe = folder.filePath(QStringLiteral("pipe.fh"));
    // mkfifo makes a named pipe, a file that is not regular; 0600 gives read and write to the
    // owner only.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(MemberFileExists(pipe));
    // A device file and a folder are refused like the pipe.
    EXPECT_FALSE(MemberFileExists(QStringLiteral("/dev/zero")));
    EXPECT_FALSE(MemberFileExists(folder.path()));
    TRecordList records;
    // Would hang reading the pipe were it opened.
    ReadGroupMembers({{pipe, QStringLiteral("P"), 1, 1, 1990}}, TReadOptions(), records, nullptr);
    EXPECT_TRUE(records.empty());
    // The group reader refuses the pipe too and reports it like a missing file, with Status 1.
    EXPECT_EQ(ReadGroupFile(pipe).Status, 1);
}

TEST_F(GroupFileTest, WalkVisitsEveryFolderOnceAndStops) {
    QDir root(folder.path());
    root.mkpath(QStringLiteral("a/b"));
    root.mkpath(QStringLiteral("c"));
    // A link back to the root would trap a walk that followed links.
    ASSERT_TRUE(QFile::link(folder.path(), root.filePath(QStringLiteral("a/b/loop"))));
    QStringList visited;
    WalkFolders(folder.path(), [&visited](const QString& path) {
        visited.append(path);
        return true;
    });
    // Sorted so the check does not depend on the order in which the walk visits folders.
    visited.sort();
    // The loop link is absent: the walk lists four folders, each once.
    EXPECT_EQ(visited, (QStringList{folder.path(), root.filePath(QStringLiteral("a")),
                                    root.filePath(QStringLiteral("a/b")),
                                    root.filePath(QStringLiteral("c"))}));
    int calls = 0;
    // The callback returns false on its second call (calls becomes 2, and 2 < 2 fails), so the
    // walk stops after two of the four folders.
    WalkFolders(folder.path(), [&calls](const QString&) { return ++calls < 2; });
    EXPECT_EQ(calls, 2);
}

} // namespace
