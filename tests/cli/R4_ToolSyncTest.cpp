/*
 * Saves the project built by the SyncTest fixture to a temporary file, runs r4tool sync on it for
 * one group, and parses the tab-separated standard output. The test expects a reference line, a
 * header line, then one 11-field line per member, with field 2 holding an end year. A group name
 * not found in the project gives exit code 1.
 */
#include "analysis/R4_SyncFixture.h"
#include "model/R4_ProjectFile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST_F(SyncTest, ToolReportsTheBestPositionOfEveryGroupMember) {
    AddCopy(QStringLiteral("A"), 10, 60, 31);
    AddCopy(QStringLiteral("B"), 200, 80, 32);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("site.r4p"));
    ASSERT_EQ(SaveProjectFile(*project, fileName), 0);

    QProcess tool;
    tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"),
               {QStringLiteral("sync"), fileName, QStringLiteral("Site")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    // Standard error is printed with the failure so the tool's reason shows up.
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    const QStringList lines =
        QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Split on newline may leave a trailing empty element, so the test requires at least four
    // lines: reference, header and two members.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("#reference REF"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("#keycode\trows\tEnd Year\tTBP")));
    const QStringList a = lines[2].split(QLatin1Char('\t'));
    const QStringList b = lines[3].split(QLatin1Char('\t'));
    ASSERT_EQ(a.size(), 11);
    ASSERT_EQ(b.size(), 11);
    EXPECT_EQ(a[0], QStringLiteral("A"));
    // The expected end years are ReferenceStart plus AddCopy's second and third arguments minus
    // one: 10 + 60 − 1 = 69 for A and 200 + 80 − 1 = 279 for B.
    EXPECT_EQ(a[2], QString::number(ReferenceStart + 69));
    EXPECT_EQ(b[0], QStringLiteral("B"));
    EXPECT_EQ(b[2], QString::number(ReferenceStart + 279));

    // The same QProcess is started again only after the first run has finished.
    tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"),
               {QStringLiteral("sync"), fileName, QStringLiteral("Nowhere")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 1);
}

} // namespace
