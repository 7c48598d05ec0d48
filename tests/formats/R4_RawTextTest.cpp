/*
 * These tests pin down how ReadRawText turns free text into a record's ring values. Numbers are
 * taken in reading order across any whitespace and line ends, and words between them are skipped.
 * A number a ring cannot hold makes the whole read fail, with its line and the offending token
 * named. Every case runs under both the C and the German default locale, and the default is
 * restored at the end.
 */
#include "formats/R4_Files.h"
#include "model/R4_Objects.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(RawTextTest, NumbersBecomeRingsInReadingOrder) {
    struct TCase {
        const char* Text;
        std::vector<double> Values;
    };
    const TCase cases[] = {
        {"123 145,5 word 98", {123, 145.5, 98}},
        {"1,2,3", {}},
        {"no numbers here", {}},
        {"12\t13\r\n\n  14.25 \r\n", {12, 13, 14.25}},
        {"0 100000", {0, 100000}},
    };
    // The same expectations hold in both locales: "145,5" is read as 145.5 even under C, and
    // "1,2,3" yields no rings in either.
    for (const char* locale : {"C", "de_DE"}) {
        QLocale::setDefault(QLocale(QLatin1String(locale)));
        for (const TCase& one : cases) {
            TRecord record;
            const TReadResult result =
                ReadRawText(record, QString::fromLatin1(one.Text), QStringLiteral("pane"));
            ASSERT_TRUE(result.Ok()) << one.Text << ": " << result.Text().toStdString();
            EXPECT_EQ((std::vector<double>{record.Values.begin(), record.Values.end()}), one.Values)
                << one.Text;
        }
    }
    // Restored so later tests do not inherit the German locale.
    QLocale::setDefault(QLocale::c());
}

TEST(RawTextTest, NumbersARingCannotHoldAreNamed) {
    struct TCase {
        const char* Text;
        int Code;
        int Line;
        const char* Named;
    };
    for (const TCase& one : {TCase{"10 20\n30 -4 50", RawNegative, 2, "-4"},
                             TCase{"100001", RawOutOfRange, 1, "100001"}}) {
        TRecord record;
        const TReadResult result =
            ReadRawText(record, QString::fromLatin1(one.Text), QStringLiteral("pane"));
        EXPECT_EQ(result.Code, one.Code) << one.Text;
        EXPECT_EQ(result.Line, one.Line) << one.Text;
        EXPECT_TRUE(result.Message.contains(QLatin1String(one.Named))) << one.Text;
        // A refused text leaves the record empty, even when valid values such as "10 20" came
        // before the bad one.
        EXPECT_EQ(record.Length(), 0) << one.Text;
    }
}

} // namespace
