/*
 * Runs the r4tool export-sheet command as a separate process against a small project saved in a
 * temporary folder, then checks the files it writes and its exit codes. WriteProject builds and
 * saves the project. ExportSheet puts the export-sheet verb before the given arguments, waits for
 * the tool, optionally captures its standard error, and returns the exit code. FileBytes reads a
 * result back, giving an empty array when the file cannot be opened. One test checks tab-separated
 * and workbook output; the other expects code 2 for bad arguments and code 1 for an unreadable
 * input or an unwritable output.
 */
#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"
#include "support/WorkbookParts.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// A project with two records of one group.
QString WriteProject(const QTemporaryDir& folder) {
    TProject project;
    TGroup* group = project.AddGroup(std::make_unique<TGroup>());
    group->Name = QStringLiteral("G");
    // The first record starts in 1950 with two rings and the second in 1951 with three, so with
    // dates the sheet covers 1950 to 1953. The fractional values 10.4, 20.5 and 40.25 let the
    // tests tell rounded output from unrounded output.
    const std::pair<int, std::vector<double>> series[] = {{1950, {10.4, 20.5}},
                                                          {1951, {30, 40.25, 50}}};
    for (const auto& [offset, values] : series) {
        auto record = std::make_unique<TRecord>();
        // The number comes from the record count before this record is added, so the first record
        // is K1 and the second is K2.
        record->Keycode = QStringLiteral("K%1").arg(project.Records.size() + 1);
        record->Owner = group;
        record->Offset = offset;
        for (double value : values) {
            record->AppendRing(value, value);
        }
        project.AddRecord(std::move(record));
    }
    const QString fileName = folder.filePath(QStringLiteral("p.r4p"));
    // This is EXPECT, not ASSERT, so a failed save is reported but the path is still returned; the
    // later tool runs then fail on the missing file.
    EXPECT_EQ(SaveProjectFile(project, fileName), 0);
    return fileName;
}

int ExportSheet(const QStringList& arguments, QString* err = nullptr) {
    QProcess tool;
    tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"),
               QStringList{QStringLiteral("export-sheet")} + arguments);
    // If the 60-second wait times out, the test fails but the exit code is still read.
    EXPECT_TRUE(tool.waitForFinished(60000));
    if (err) {
        *err = QString::fromUtf8(tool.readAllStandardError());
    }
    return tool.exitCode();
}

QByteArray FileBytes(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ToolSheetTest, WritesTabTextAndWorkbook) {
    // Resets the process-wide settings to factory values before the project is built and saved.
    Settings() = FactorySettings();
    QTemporaryDir folder;
    const QString project = WriteProject(folder);
    const QString text = folder.filePath(QStringLiteral("out.tsv"));
    EXPECT_EQ(ExportSheet({project, text, QStringLiteral("--use-dates"),
                           QStringLiteral("--year-numbers"), QStringLiteral("--fill-zeros"),
                           QStringLiteral("--fields"), QStringLiteral("keycode,start")}),
              0);
    // Expected rows are an empty corner with the keycodes, the start-year fields, then one row per
    // year. Values are rounded half to even (10.4 to 10, 20.5 to 20, 40.25 to 40), and
    // --fill-zeros writes 0 for years a record lacks. Every line ends in CRLF.
    EXPECT_EQ(FileBytes(text), QByteArray("\tK1\tK2\r\n"
                                          "\tStart: 1950\tStart: 1951\r\n"
                                          "1950\t10\t0\r\n"
                                          "1951\t20\t30\r\n"
                                          "1952\t0\t40\r\n"
                                          "1953\t0\t50\r\n"));

    const QString workbook = folder.filePath(QStringLiteral("out.xlsx"));
    // With no --use-dates and no fields, values start in row 1 with K1 in column A and K2 in
    // column B. Because --no-round keeps fractions, A2 holds 20.5 and B2 holds 40.25. K1 has only
    // two rings, so no A3 cell is written.
    EXPECT_EQ(ExportSheet({project, workbook, QStringLiteral("--no-round"),
                           QStringLiteral("--zoom"), QStringLiteral("80")}),
              0);
    const QString xml = WorkbookSheetXml(workbook);
    EXPECT_TRUE(xml.contains(QStringLiteral("zoomScale=\"80\""))) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"A2\"><v>20.5</v></c>"))) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"B2\"><v>40.25</v></c>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("r=\"A3\"")));
}

TEST(ToolSheetTest, RefusesWhatItCannotDo) {
    QTemporaryDir folder;
    const QString project = WriteProject(folder);
    const QString out = folder.filePath(QStringLiteral("out.xlsx"));
    // Code 2 is expected for argument errors: no output path, an unknown field name, and a zoom of
    // 500.
    EXPECT_EQ(ExportSheet({project}), 2);
    EXPECT_EQ(ExportSheet({project, out, QStringLiteral("--fields"), QStringLiteral("colour")}), 2);
    EXPECT_EQ(ExportSheet({project, out, QStringLiteral("--zoom"), QStringLiteral("500")}), 2);
    // Code 1 is expected when the project file does not exist or the output folder does not exist.
    // In the second case standard error must name the output path.
    EXPECT_EQ(ExportSheet({folder.filePath(QStringLiteral("missing.r4p")), out}), 1);
    QString err;
    EXPECT_EQ(ExportSheet({project, folder.filePath(QStringLiteral("no/folder/out.xlsx"))}, &err),
              1);
    EXPECT_TRUE(err.contains(QStringLiteral("no/folder/out.xlsx"))) << qPrintable(err);
    // None of the refused runs may leave out.xlsx behind.
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
