#include "model/R4_Xml.h"

#include <QLocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

namespace {

QString PrintfGeneral15(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return QString::fromLatin1(buffer);
}

TEST(XmlValuesTest, RealsAreTheShortestGeneralFormWith15Digits) {
    QLocale::setDefault(QLocale::c());
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> widths(0, 100000);
    std::vector<double> values = {0,
                                  -0.0,
                                  1,
                                  12.5,
                                  100000,
                                  1e15,
                                  999999999999999.9,
                                  1e-4,
                                  9.99999999999999e-5,
                                  1e-7,
                                  0.1 + 0.2,
                                  1.0 / 3,
                                  123.45,
                                  2.5e20,
                                  -17.25,
                                  5e-324};
    for (int i = 0; i < 20000; ++i) {
        values.push_back(widths(random));
        values.push_back(std::nearbyint(widths(random) * 100) / 100);
        values.push_back(std::ldexp(widths(random), static_cast<int>(random() % 120) - 60));
    }
    for (double value : values) {
        ASSERT_EQ(R4Xml::FormatReal(value), PrintfGeneral15(value)) << value;
    }
}

TEST(XmlValuesTest, ValuesReadWithEitherSeparatorAndFallBack) {
    for (const char* locale : {"C", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        EXPECT_EQ(R4Xml::ReadReal(u"2.5", -1), 2.5);
        EXPECT_EQ(R4Xml::ReadReal(u"2,5", -1), 2.5);
        EXPECT_EQ(R4Xml::ReadReal(u" 7 ", -1), 7);
        EXPECT_EQ(R4Xml::ReadReal(u"1.234,5", -1), -1);
        EXPECT_EQ(R4Xml::ReadReal(u"", -1), -1);
        EXPECT_EQ(R4Xml::ReadReal(u"12abc", -1), -1);
    }
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(R4Xml::FormatReal(2.5), QStringLiteral("2,5"));
    QLocale::setDefault(QLocale::c());

    EXPECT_TRUE(R4Xml::ReadBool(u"true", false));
    EXPECT_TRUE(R4Xml::ReadBool(u"1", false));
    EXPECT_FALSE(R4Xml::ReadBool(u"False", true));
    EXPECT_FALSE(R4Xml::ReadBool(u"0", true));
    EXPECT_TRUE(R4Xml::ReadBool(u"yes", true));
    EXPECT_FALSE(R4Xml::ReadBool(u"", false));
    EXPECT_EQ(R4Xml::ReadInt(u"-12", 0), -12);
    EXPECT_EQ(R4Xml::ReadInt(u"1.5", 3), 3);
    EXPECT_EQ(R4Xml::ReadInt(u"99999999999", 3), 3);
}

TEST(XmlValuesTest, CharactersXmlCannotCarryAreDropped) {
    const QString clean = QStringLiteral("Eiche\täöü\r\n\U0001F332");
    EXPECT_EQ(R4Xml::XmlSafe(clean), clean);
    QString dirty = QStringLiteral("a\x01"
                                   "b");
    dirty.append(QChar(0xD800)).append(QChar(0xFFFF)).append(QLatin1Char('c'));
    EXPECT_EQ(R4Xml::XmlSafe(dirty), QStringLiteral("abc"));
}

} // namespace
