/*
 * Runs r4tool xdate as a child process with references and samples read from two project files and
 * checks the report rows on standard output. RunTool puts the xdate verb first, waits up to 60
 * seconds, and stores the exit code through its pointer, which must not be null. It returns the
 * output lines with empty ones removed. The fixture's project is saved as the reference file
 * before samples S1 and S2 are added, and saved again as the sample file, so the sample file also
 * holds REF.
 */
#include "analysis/R4_SyncFixture.h"
#include "model/R4_ProjectFile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList RunTool(const QStringList& arguments, int* exitCode) {
    QProcess tool;
    tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"),
               QStringList{QStringLiteral("xdate")} + arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    *exitCode = tool.exitCode();
    QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Removes every empty line, including the one after the final newline, so the line counts
    // below see only real rows.
    lines.removeAll(QString());
    return lines;
}

TEST_F(SyncTest, ToolWritesTheReportRowsOfEveryReferenceAgainstEverySample) {
    QTemporaryDir folder;
    const QString references = folder.filePath(QStringLiteral("refs.r4p"));
    // Saved before AddCopy, so refs.r4p holds only the fixture's own records.
    ASSERT_EQ(SaveProjectFile(*project, references), 0);
    AddCopy(QStringLiteral("S1"), 120, 50, 21);
    AddCopy(QStringLiteral("S2"), 40, 80, 22);
    const QString samples = folder.filePath(QStringLiteral("site.r4p"));
    ASSERT_EQ(SaveProjectFile(*project, samples), 0);

    int exitCode = -1;
    QStringList lines = RunTool({QStringLiteral("--refs"), references, QStringLiteral("--samples"),
                                 samples, QStringLiteral("--best"), QStringLiteral("1")},
                                &exitCode);
    EXPECT_EQ(exitCode, 0);
    // Four lines are the header plus one row each for REF, S1 and S2 against the reference REF.
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral("Sample\tReference\tDateS\tDateR\tOl\tGl\tSL\tTBP\tTHO\tDI1"));
    // REF against its own copy gives the same date, 1799, on both sides and an overlap of 300; the
    // SL column reads ###.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("REF\tREF\t1799\t1799\t300\t100\t###\t")));
    // The expected overlaps, 50 for S1 and 80 for S2, equal the second argument each was given to
    // AddCopy.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("S1\tREF\t1669\t1799\t50\t")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("S2\tREF\t1619\t1799\t80\t")));

    // At the current positions the undated samples lie apart from the reference.
    lines = RunTool({QStringLiteral("--refs"), references, QStringLiteral("--samples"), samples,
                     QStringLiteral("--thresholds"), QStringLiteral("and:ol=1")},
                    &exitCode);
    EXPECT_EQ(exitCode, 0);
    // Under the and:ol=1 threshold only the header and the REF-against-REF row are left.
    EXPECT_EQ(lines.size(), 2) << "only the reference against its copy overlaps";

    // This call omits --samples and passes a threshold with no value; the tool refuses it with
    // exit code 2.
    RunTool({QStringLiteral("--refs"), references, QStringLiteral("--thresholds"),
             QStringLiteral("tbp")},
            &exitCode);
    EXPECT_EQ(exitCode, 2);
}

} // namespace
