#include "cli/R4_ToolInfo.h"
#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString InfoLine(int offset, std::vector<double> values, bool useYearZero) {
    Settings() = FactorySettings();
    Settings().UseYearZero = useYearZero;
    TRecord record;
    record.Keycode = QStringLiteral("K1");
    record.Offset = offset;
    for (double value : values) {
        record.AppendRing(value, value);
    }
    QString text;
    QTextStream out(&text);
    PrintRecordInfo(out, QStringLiteral("A/B"), 4, record);
    out.flush();
    Settings() = FactorySettings();
    return text;
}

TEST(ToolInfoTest, RecordLinesShowYearsByTheYearZeroRule) {
    struct TCase {
        int Offset;
        std::vector<double> Values;
        bool UseYearZero;
        const char* Line;
    };
    const TCase cases[] = {
        {1950, {1, 2, 4}, false, "A/B\t4\tK1\t1950\t1952\t3\t2.333333\n"},
        {-2, {1, 2, 3}, false, "A/B\t4\tK1\t-3\t-1\t3\t2.000000\n"},
        {-1, {1, 2, 3}, false, "A/B\t4\tK1\t-2\t1\t3\t2.000000\n"},
        {-2, {1, 2, 3}, true, "A/B\t4\tK1\t-2\t0\t3\t2.000000\n"},
        {1950, {}, false, "A/B\t4\tK1\t\t\t0\t\n"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(InfoLine(c.Offset, c.Values, c.UseYearZero), QString::fromLatin1(c.Line));
    }
}

TEST(ToolInfoTest, PrintsEveryRecordAndFailsOnUnreadableFiles) {
    QTemporaryDir folder;
    TProject project;
    TGroup* top = project.AddGroup(std::make_unique<TGroup>());
    top->Name = QStringLiteral("Site");
    TGroup* inner = project.AddGroup(std::make_unique<TGroup>());
    inner->Name = QStringLiteral("Tree 1");
    inner->Parent = top;
    for (TGroup* owner : {top, inner}) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = owner->Name + QStringLiteral("x");
        record->Owner = owner;
        record->Offset = 1800;
        record->AppendRing(10.5, 10.5);
        project.AddRecord(std::move(record));
    }
    const QString good = folder.filePath(QStringLiteral("good.r4p"));
    ASSERT_EQ(SaveProjectFile(project, good), 0);
    const QString bad = folder.filePath(QStringLiteral("bad.r4p"));
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write("<ROVA_4_PROJECT_FILE><PROJECT>");
    badFile.close();

    QProcess tool;
    tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"), {QStringLiteral("info"), good});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()),
              QStringLiteral("#group path\tindex\tkeycode\tfirst year\tlast year\tlength\tmean\n"
                             "Site\t0\tSitex\t1800\t1800\t1\t10.500000\n"
                             "Site/Tree 1\t1\tTree 1x\t1800\t1800\t1\t10.500000\n"));

    tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"), {QStringLiteral("info"), bad, good});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_NE(tool.exitCode(), 0);
    const QStringList messages =
        QString::fromUtf8(tool.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.value(0).contains(bad));
    EXPECT_TRUE(tool.readAllStandardOutput().contains("Site/Tree 1\t1\t"))
        << "the readable file is still listed";
}

TEST(ToolInfoTest, PrintsNothingButItsOwnOutputWithoutADisplay) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("one.rwl"));
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("ONE001  1990   100   200   999\r\n");
    text.close();
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        bare.remove(QString::fromLatin1(name));
    }
    QProcess tool;
    tool.setProcessEnvironment(bare);
    tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"), {QStringLiteral("info"), file});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardError()), QString());
    EXPECT_TRUE(tool.readAllStandardOutput().contains("ONE001\t1990\t1991\t2\t150.000000"));
}

} // namespace
