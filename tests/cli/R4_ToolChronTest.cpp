#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// A project file with one record per series, each a record of the first group.
QString WriteSeries(const QTemporaryDir& folder, const QString& name,
                    const std::vector<std::pair<int, std::vector<double>>>& series) {
    TProject project;
    TGroup* group = project.AddGroup(std::make_unique<TGroup>());
    group->Name = name;
    for (const auto& [offset, values] : series) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = name + QString::number(project.Records.size());
        record->Owner = group;
        record->Offset = offset;
        for (double value : values) {
            record->AppendRing(value, value);
        }
        project.AddRecord(std::move(record));
    }
    const QString fileName = folder.filePath(name + QStringLiteral(".r4p"));
    EXPECT_EQ(SaveProjectFile(project, fileName), 0);
    return fileName;
}

struct TRun {
    int ExitCode;
    QString Out;
    QString Err;
};

TRun Chron(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"),
               QStringList{QStringLiteral("chron")} + arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

TEST(ToolChronTest, MeanOfEverySeriesOfTheFiles) {
    Settings() = FactorySettings();
    QTemporaryDir folder;
    const QString a = WriteSeries(folder, QStringLiteral("A"), {{1000, {10, 20, 30}}});
    const QString b = WriteSeries(folder, QStringLiteral("B"), {{1002, {50, 40}}, {1003, {5}}});

    const TRun printed = Chron({a, b});
    EXPECT_EQ(printed.ExitCode, 0);
    EXPECT_EQ(printed.Out,
              QStringLiteral("#year\tvalue\tdepth\tincreasing\tsignature\tratio\tinfo\n"
                             "1000\t10\t1\t1\t0\t0\t\n"
                             "1001\t20\t1\t1\t0\t0\t\n"
                             "1002\t40\t2\t2\t0\t0\t\n"
                             "1003\t22.5\t2\t2\t0\t0\t\n"));

    const QString out = folder.filePath(QStringLiteral("chron.r4p"));
    EXPECT_EQ(Chron({a, b, QStringLiteral("--out"), out}).ExitCode, 0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TProject project;
    ASSERT_EQ(ReadProject(project, file), LoadOk);
    ASSERT_EQ(project.Records.size(), 3U);
    const TRecord& mean = *project.Groups.front()->MeanValue;
    EXPECT_EQ(mean.Length(), 4);
    EXPECT_DOUBLE_EQ(mean.Values[3], 22.5);
}

TEST(ToolChronTest, GapsAndUnreadableFilesFail) {
    QTemporaryDir folder;
    const QString a = WriteSeries(folder, QStringLiteral("A"), {{1000, {10}}, {1005, {10}}});
    EXPECT_EQ(Chron({a}).ExitCode, 1);
    EXPECT_EQ(Chron({folder.filePath(QStringLiteral("missing.r4p"))}).ExitCode, 1);
    EXPECT_EQ(Chron({}).ExitCode, 2);
}

TEST(ToolChronTest, AGapOfMissingRingsIsNamedWithItsYearAndSeries) {
    QTemporaryDir folder;
    const QString a =
        WriteSeries(folder, QStringLiteral("A"), {{1000, {10, 0, 30}}, {1001, {0, 5}}});
    const TRun run = Chron({a});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains(QLatin1String("1001"))) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String("A0, A1"))) << run.Err.toStdString();
}

} // namespace
