// r4tool info and convert on exchange files, run as the program itself.
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString SharedData = QStringLiteral(ROVA_SHARED_DATA);

struct TRun {
    int Status = -1;
    QString Out;
    QString Err;
};

TRun RunTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"), arguments);
    TRun run;
    if (tool.waitForFinished(120000)) {
        run.Status = tool.exitCode();
    }
    run.Out = QString::fromUtf8(tool.readAllStandardOutput());
    run.Err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

TEST(ToolConvertTest, InfoOnExchangeFiles) {
    if (!QDir(SharedData).exists()) {
        GTEST_SKIP() << "no shared data folder";
    }
    const TRun set01 =
        RunTool({QStringLiteral("info"), SharedData + QLatin1String("/heidelberg/SET01.FH")});
    EXPECT_EQ(set01.Status, 0) << set01.Err.toStdString();
    EXPECT_EQ(set01.Out.count(QLatin1Char('\n')), 17); // the column line and 16 records
    EXPECT_TRUE(set01.Out.contains(QLatin1String("\t0\t271017\t-168\t-66\t103\t")));

    const QString broken = SharedData + QLatin1String("/tucson/cana326_error.rwl");
    const TRun cana = RunTool({QStringLiteral("info"), broken});
    EXPECT_EQ(cana.Status, 1);
    EXPECT_TRUE(cana.Err.contains(broken + QLatin1String(", line 3118"))) << cana.Err.toStdString();
    EXPECT_EQ(cana.Out.count(QLatin1Char('\n')), 220);

    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("note.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some words\n");
    file.close();
    const TRun unknown = RunTool({QStringLiteral("info"), text});
    EXPECT_EQ(unknown.Status, 1);
    EXPECT_EQ(unknown.Err.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(unknown.Err.contains(text));
}

TEST(ToolConvertTest, ExchangeFileThroughProjectFileAndBack) {
    if (!QDir(SharedData).exists()) {
        GTEST_SKIP() << "no shared data folder";
    }
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("p.r4p"));
    struct TCase {
        const char* File;
        const char* Back;
    };
    for (const TCase& one :
         {TCase{"/heidelberg/SET01CHR.FH", "back.fh"}, TCase{"/tucson/ca533.rwl", "back.rwl"}}) {
        SCOPED_TRACE(one.File);
        const QString input = SharedData + QLatin1String(one.File);
        const TRun toProject = RunTool({QStringLiteral("convert"), input, project});
        ASSERT_EQ(toProject.Status, 0) << toProject.Err.toStdString();
        const QString back = folder.filePath(QLatin1String(one.Back));
        const TRun toExchange = RunTool({QStringLiteral("convert"), project, back});
        ASSERT_EQ(toExchange.Status, 0) << toExchange.Err.toStdString();
        TRecordList original;
        TRecordList again;
        ASSERT_TRUE(ReadRecordFile(input, TReadOptions(), original).Ok());
        ASSERT_TRUE(ReadRecordFile(back, TReadOptions(), again).Ok());
        ASSERT_EQ(again.size(), original.size());
        for (size_t i = 0; i < original.size(); ++i) {
            EXPECT_EQ(again[i]->Offset, original[i]->Offset);
            EXPECT_EQ(again[i]->Values.items(), original[i]->Values.items());
            EXPECT_EQ(again[i]->Depths.items(), original[i]->Depths.items());
        }
    }
    const TRun missing =
        RunTool({QStringLiteral("convert"), folder.filePath(QStringLiteral("none.fh")),
                 folder.filePath(QStringLiteral("out.rwl"))});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err.count(QLatin1Char('\n')), 1);
}

TEST(ToolConvertTest, WrittenProjectsHoldTheFactorySettings) {
    QTemporaryDir folder;
    const QString rings = folder.filePath(QStringLiteral("one.rwl"));
    ASSERT_TRUE(WriteTextLines(rings, {QStringLiteral("ONE001  1990   100   200   999")}));
    const QString converted = folder.filePath(QStringLiteral("converted.r4p"));
    const QString demo = folder.filePath(QStringLiteral("demo.r4p"));
    ASSERT_EQ(RunTool({QStringLiteral("convert"), rings, converted, QStringLiteral("--to"),
                       QStringLiteral("project")})
                  .Status,
              0);
    ASSERT_EQ(RunTool({QStringLiteral("demo"), demo}).Status, 0);
    TProgramSetting factory;
    ProgramSettingsToProject(FactorySettings(), factory);
    for (const QString& fileName : {converted, demo}) {
        SCOPED_TRACE(fileName.toStdString());
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TProject project;
        ASSERT_EQ(ReadProject(project, file), LoadOk);
        EXPECT_EQ(project.Settings.StatisticsThresholdBP, factory.StatisticsThresholdBP);
        EXPECT_EQ(project.Settings.YTGraphFontName, factory.YTGraphFontName);
        EXPECT_EQ(project.Settings.Colors, factory.Colors);
    }
}

TEST(ToolConvertTest, CatrasHemmenhofenAndWinDendroFiles) {
    if (!QDir(SharedData).exists()) {
        GTEST_SKIP() << "no shared data folder";
    }
    const TRun catras =
        RunTool({QStringLiteral("info"), SharedData + QLatin1String("/catras/AKK00010.CAT"),
                 SharedData + QLatin1String("/windendro/IRA1-5(Kelcey).TXT")});
    EXPECT_EQ(catras.Status, 0) << catras.Err.toStdString();
    EXPECT_TRUE(catras.Out.contains(QLatin1String("\t0\tAKK00010\t1386\t1465\t80\t")))
        << catras.Out.toStdString();
    EXPECT_TRUE(catras.Out.contains(QLatin1String("\t5\t4\t1954\t1997\t44\t")))
        << catras.Out.toStdString();

    // CATRAS to Hemmenhofen and back through the Hemmenhofen reader.
    QTemporaryDir folder;
    const QString hemmenhofen = folder.filePath(QStringLiteral("out.m"));
    const QString input = SharedData + QLatin1String("/catras/UAKK0530.CAT");
    const TRun toHemmenhofen = RunTool({QStringLiteral("convert"), input, hemmenhofen});
    ASSERT_EQ(toHemmenhofen.Status, 0) << toHemmenhofen.Err.toStdString();
    TRecordList original;
    TRecordList again;
    ASSERT_TRUE(ReadRecordFile(input, TReadOptions(), original).Ok());
    ASSERT_TRUE(ReadRecordFile(hemmenhofen, TReadOptions(), again).Ok());
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->Offset, original[0]->Offset);
    EXPECT_EQ(again[0]->Values.items(), original[0]->Values.items());
    EXPECT_EQ(again[0]->Location, original[0]->Location.left(15).trimmed());
}

TEST(ToolConvertTest, MeasurementAndSkeodaqFiles) {
    const QString corpus = QStringLiteral(ROVA_TEST_DATA "/../fuzz/corpus/");
    const TRun info = RunTool({QStringLiteral("info"), corpus + QLatin1String("lmx/two-paths.lmx"),
                               corpus + QLatin1String("lmx4/three-paths.lmx4"),
                               corpus + QLatin1String("lmxx/two-paths.lmxx"),
                               corpus + QLatin1String("sdaq/density.sdaq")});
    EXPECT_EQ(info.Status, 0) << info.Err.toStdString();
    for (const char* line :
         {"\ttwo-paths\t-1\t7\t8\t174.875000\n", "\tthree-paths_South\t", "\tthree-paths_East\t",
          "\ttwo-paths_B\t", "\tB4N1\t-1\t1\t2\t1.150000\n"}) {
        EXPECT_TRUE(info.Out.contains(QLatin1String(line))) << line << info.Out.toStdString();
    }

    const QString unresolved = corpus + QLatin1String("lmx/no-resolution.lmx");
    const TRun refused = RunTool({QStringLiteral("info"), unresolved});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_TRUE(refused.Err.contains(unresolved + QLatin1String(": no image resolution")))
        << refused.Err.toStdString();

    QTemporaryDir folder;
    // Rounded widths survive the Heidelberg file's whole numbers.
    const QString input = corpus + QLatin1String("lmx4/three-paths.lmx4");
    const QString heidelberg = folder.filePath(QStringLiteral("paths.fh"));
    const TRun convert = RunTool({QStringLiteral("convert"), input, heidelberg});
    ASSERT_EQ(convert.Status, 0) << convert.Err.toStdString();
    TRecordList original;
    TRecordList again;
    ASSERT_TRUE(ReadRecordFile(input, TReadOptions(), original).Ok());
    ASSERT_TRUE(ReadRecordFile(heidelberg, TReadOptions(), again).Ok());
    ASSERT_EQ(again.size(), 3u);
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i]->Keycode, original[i]->Keycode);
        EXPECT_EQ(again[i]->Values.items(), original[i]->Values.items());
    }
}

} // namespace
