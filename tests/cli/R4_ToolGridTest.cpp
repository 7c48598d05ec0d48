// r4tool grid, run as the program itself, on a real exchange file.
#include "analysis/R4_GridReport.h"
#include "formats/R4_Files.h"
#include "formats/R4_Sheet.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "support/WorkbookParts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString SharedData = QStringLiteral(ROVA_SHARED_DATA);

struct TRun {
    int Status = -1;
    QByteArray Out;
    QString Err;
};

TRun RunGrid(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"),
               QStringList{QStringLiteral("grid")} + arguments);
    TRun run;
    if (tool.waitForFinished(120000)) {
        run.Status = tool.exitCode();
    }
    run.Out = tool.readAllStandardOutput();
    run.Err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

TEST(ToolGridTest, WritesTheTriangleOfAFilesRecords) {
    if (!QDir(SharedData).exists()) {
        GTEST_SKIP() << "no shared data folder";
    }
    const QString file = SharedData + QLatin1String("/heidelberg/SET01.FH");
    const TRun run = RunGrid({file});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();

    // The rows the program's own grid gives for the same records.
    Settings() = FactorySettings();
    TRecordList read;
    ReadRecordFile(file, TReadOptions(), read);
    std::vector<const TRecord*> records;
    for (const auto& record : read) {
        records.push_back(record.get());
    }
    ASSERT_EQ(records.size(), 16u);
    TGridReport report;
    ASSERT_TRUE(ComputeGridReport(records, report));
    TSheet sheet;
    FillGridSheet(report, {}, sheet);
    const QString out = QString::fromUtf8(run.Out);
    EXPECT_EQ(out, SheetTabLines(sheet).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const QString header = out.section(QLatin1Char('\n'), 0, 0);
    EXPECT_EQ(header.count(QLatin1Char('\t')), 16) << "a heading for every record";
    EXPECT_TRUE(header.startsWith(QLatin1Char('\t') + records[0]->Keycode + QLatin1Char('\t')));
    EXPECT_TRUE(out.contains(QStringLiteral("\"TBP: "))) << "overlapping pairs have statistics";

    QTemporaryDir folder;
    const QString workbook = folder.filePath(QStringLiteral("grid.xlsx"));
    const TRun saved = RunGrid({file, QStringLiteral("--out"), workbook});
    EXPECT_EQ(saved.Status, 0) << saved.Err.toStdString();
    EXPECT_TRUE(saved.Out.isEmpty());
    const QString strings = WorkbookPart(workbook, QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_TRUE(strings.contains(records[15]->Keycode) ||
                WorkbookSheetXml(workbook).contains(records[15]->Keycode));
}

TEST(ToolGridTest, RefusesWrongArgumentsAndUnreadableFiles) {
    EXPECT_EQ(RunGrid({}).Status, 2);
    EXPECT_EQ(RunGrid({QStringLiteral("--thresholds")}).Status, 2);
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing.fh"));
    const TRun run = RunGrid({missing});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(run.Err.startsWith(QStringLiteral("r4tool grid: "))) << run.Err.toStdString();
}

} // namespace
