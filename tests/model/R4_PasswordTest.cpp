#include "model/R4_Objects.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordTest, StoredFormIsASaltedHashThatMatchesOnlyItsText) {
    TProject project;
    ASSERT_TRUE(SetPassword(project, QStringLiteral("Eiche 1492")));
    EXPECT_TRUE(IsStoredPasswordForm(project.Password));
    EXPECT_FALSE(project.Password.contains(QLatin1String("Eiche")));
    EXPECT_TRUE(PasswordMatches(project, QStringLiteral("Eiche 1492")));
    EXPECT_FALSE(PasswordMatches(project, QStringLiteral("eiche 1492")));
    EXPECT_FALSE(PasswordMatches(project, QString()));

    const QString first = project.Password;
    ASSERT_TRUE(SetPassword(project, QStringLiteral("Eiche 1492")));
    EXPECT_NE(project.Password, first) << "a fresh salt each time";

    ASSERT_TRUE(SetPassword(project, QString()));
    EXPECT_TRUE(project.Password.isEmpty());
}

TEST(PasswordTest, PlainTextFromAnOlderFileMatchesExactlyItself) {
    struct TCase {
        const char* Stored;
        const char* Entered;
        bool Matches;
    };
    const TCase cases[] = {
        {"secret", "secret", true},
        {"secret", "Secret", false},
        {"secret", "secret ", false},
        {"", "", true},
        {"", "x", false},
        // A stored form that names an unbounded cost is refused rather than computed.
        {"$argon2id$v=19$m=4194304000,t=4000000000,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2g", "x", false},
    };
    for (const TCase& c : cases) {
        TProject project;
        project.Password = QString::fromLatin1(c.Stored);
        EXPECT_EQ(PasswordMatches(project, QString::fromLatin1(c.Entered)), c.Matches)
            << c.Stored << " / " << c.Entered;
    }
}

} // namespace
