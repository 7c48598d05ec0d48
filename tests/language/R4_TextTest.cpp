#include "language/R4_Text.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

class TextTest : public ::testing::Test {
protected:
    void TearDown() override { UnloadLanguageLibrary(); }
};

TEST_F(TextTest, WithoutALibraryEveryTextReadsQuestionMarks) {
    EXPECT_FALSE(LoadLanguageLibrary(4));
    EXPECT_EQ(LoadText(507), QStringLiteral("???"));
    EXPECT_EQ(LoadText(5096), QStringLiteral("???"));
    EXPECT_EQ(LoadText(2), QStringLiteral("???"));
}

TEST_F(TextTest, ReadsTextsOfTheLoadedLanguage) {
    ASSERT_TRUE(LoadLanguageLibrary(2));
    EXPECT_EQ(LoadText(507), QStringLiteral("Project "));
    EXPECT_EQ(LoadText(2), QString());
    ASSERT_TRUE(LoadLanguageLibrary(3));
    EXPECT_EQ(LoadText(508), QStringLiteral(u" n'a pas encore été enregistré."));
}

TEST_F(TextTest, LoadsTheChosenLanguageOnFirstUse) {
    const struct {
        int Language;
        QString Text;
    } cases[] = {
        {1, QStringLiteral(" wurde noch nicht gespeichert.")},
        {2, QStringLiteral(" was not saved yet.")},
        {4, QStringLiteral("???")},
        {5, QStringLiteral("???")},
    };
    for (const auto& testCase : cases) {
        UnloadLanguageLibrary();
        SetTextLanguage(testCase.Language);
        EXPECT_EQ(LoadText(508), testCase.Text) << testCase.Language;
    }
    SetTextLanguage(2);
}

/// Runs r4tool with the arguments; returns its exit code and fills the standard output.
int RunTool(const QStringList& arguments, QByteArray& output) {
    QProcess tool;
    tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"), arguments);
    EXPECT_TRUE(tool.waitForFinished(30000));
    output = tool.readAllStandardOutput();
    return tool.exitCode();
}

TEST(ToolText, PrintsTheTextOfTheChosenLanguage) {
    QByteArray output;
    EXPECT_EQ(RunTool({QStringLiteral("text"), QStringLiteral("507")}, output), 0);
    EXPECT_EQ(output, QByteArray("Project \n"));
    EXPECT_EQ(RunTool({QStringLiteral("text"), QStringLiteral("2003"), QStringLiteral("--language"),
                       QStringLiteral("3")},
                      output),
              0);
    EXPECT_EQ(QString::fromUtf8(output), QStringLiteral(u"Grandes icônes\n"));
    EXPECT_EQ(RunTool({QStringLiteral("text"), QStringLiteral("2")}, output), 0);
    EXPECT_EQ(output, QByteArray("\n"));
}

TEST(ToolText, RefusesABadNumberOrLanguage) {
    QByteArray output;
    EXPECT_EQ(RunTool({QStringLiteral("text"), QStringLiteral("x")}, output), 2);
    EXPECT_EQ(RunTool({QStringLiteral("text"), QStringLiteral("507"), QStringLiteral("--language"),
                       QStringLiteral("4")},
                      output),
              2);
    EXPECT_EQ(RunTool({QStringLiteral("text")}, output), 2);
}

} // namespace
