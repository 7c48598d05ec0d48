#include "shell/R4_Text.h"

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

TEST_F(TextTest, LoadsTheLanguageOfTheSettingsOnFirstUse) {
    EXPECT_EQ(LoadText(508), QStringLiteral(" was not saved yet."));
}

} // namespace
