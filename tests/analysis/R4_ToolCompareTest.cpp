// r4tool compare and scan on a project file written for the test.
#include "analysis/R4_Scan.h"
#include "analysis/R4_StatxLiteral.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ToolCompareTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        ASSERT_TRUE(folder.isValid());
        std::mt19937 random(9);
        auto reference = statx_test::RandomSeries(random, 200, 1700, false);
        reference->Keycode = QStringLiteral("REF");
        reference->UseValidRingsOnly = false;
        auto sample = statx_test::RandomSeries(random, 60, 1790, false);
        sample->Keycode = QStringLiteral("S1");
        sample->UseValidRingsOnly = false;
        // The sample copies the reference's rings 1750 .. 1809 with a little noise.
        for (int i = 0; i < 60; ++i) {
            sample->Values.Set(
                i, std::nearbyint(reference->Values[50 + i] * (1 + 0.05 * ((i * 7) % 3 - 1))));
        }
        project.AddGroup(NewGroup(project));
        sample->Owner = reference->Owner = project.GroupAt(0);
        this->sample = project.AddRecord(std::move(sample));
        this->reference = project.AddRecord(std::move(reference));
        fileName = folder.filePath(QStringLiteral("pair.r4p"));
        ASSERT_EQ(SaveProjectFile(project, fileName), 0);
    }

    /// Runs r4tool; returns its exit code and the lines of its standard output.
    int Run(const QStringList& arguments, QStringList& lines) {
        QProcess tool;
        tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"), arguments);
        EXPECT_TRUE(tool.waitForFinished(60000));
        lines = QString::fromUtf8(tool.readAllStandardOutput())
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return tool.exitCode();
    }

    QTemporaryDir folder;
    TProject project;
    TRecord* sample = nullptr;
    TRecord* reference = nullptr;
    QString fileName;
};

TEST_F(ToolCompareTest, CompareWritesEveryStatisticInFullPrecision) {
    QStringList lines;
    ASSERT_EQ(Run({QStringLiteral("compare"), fileName, QStringLiteral("S1"), fileName,
                   QStringLiteral("#2"), QStringLiteral("--exact")},
                  lines),
              0);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QLatin1Char('#')));
    EXPECT_EQ(lines[0].split(QLatin1Char('\t')).size(), 13);
    const QStringList values = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(values.size(), 13);
    Settings().ExactTTest = true;
    TTTestResult t;
    TGleichlaufResult g;
    CalcTTest(*sample, *reference, t);
    CalcGleichlauf(*sample, *reference, g);
    EXPECT_EQ(values[0].toInt(), 60);
    EXPECT_EQ(values[1].toDouble(), g.Gleichlauf);
    EXPECT_EQ(values[2], g.Significance);
    EXPECT_EQ(values[5].toDouble(), t.TBP);
    EXPECT_EQ(values[6].toDouble(), t.THO);
    Settings().SlotTest = 4;
    EXPECT_EQ(values[11].toDouble(), CalcSlotTest(*sample, *reference, t, g));
}

TEST_F(ToolCompareTest, ScanListsTheTruePositionFirst) {
    QStringList lines;
    ASSERT_EQ(Run({QStringLiteral("scan"), fileName, QStringLiteral("#1"), fileName,
                   QStringLiteral("REF"), QStringLiteral("--top"), QStringLiteral("3")},
                  lines),
              0);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QLatin1Char('#')));
    const QStringList best = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(best.size(), 9);
    EXPECT_EQ(best[0], QStringLiteral("1809"));
    EXPECT_EQ(best[8], QStringLiteral("60"));
    EXPECT_GT(best[1].toDouble(), lines[2].split(QLatin1Char('\t'))[1].toDouble());
}

TEST_F(ToolCompareTest, ScanTakesTheRangeOfTheEndYear) {
    QStringList lines;
    ASSERT_EQ(Run({QStringLiteral("scan"), fileName, QStringLiteral("#1"), fileName,
                   QStringLiteral("REF"), QStringLiteral("--start"), QStringLiteral("1780"),
                   QStringLiteral("--end"), QStringLiteral("1800")},
                  lines),
              0);
    ASSERT_EQ(lines.size(), 1 + 21);
    for (const QString& line : lines.mid(1)) {
        const int endYear = line.split(QLatin1Char('\t'))[0].toInt();
        EXPECT_TRUE(endYear >= 1780 && endYear <= 1800) << line.toStdString();
    }
    EXPECT_EQ(Run({QStringLiteral("scan"), fileName, QStringLiteral("#1"), fileName,
                   QStringLiteral("REF"), QStringLiteral("--end"), QStringLiteral("soon")},
                  lines),
              2);
}

TEST_F(ToolCompareTest, UnknownRecordOrFileFails) {
    QStringList lines;
    EXPECT_EQ(Run({QStringLiteral("compare"), fileName, QStringLiteral("NONE"), fileName,
                   QStringLiteral("REF")},
                  lines),
              1);
    EXPECT_EQ(Run({QStringLiteral("scan"), folder.filePath(QStringLiteral("missing.r4p")),
                   QStringLiteral("#1"), fileName, QStringLiteral("REF")},
                  lines),
              1);
    EXPECT_EQ(Run({QStringLiteral("scan"), fileName, QStringLiteral("#1")}, lines), 2);
}

} // namespace
