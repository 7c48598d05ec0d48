/*
 * These tests cover the text file helpers. DecodeTextLines splits bytes at any line end and picks
 * UTF-8 or the Windows-1252 code page by content. EncodeTextLines writes the code page with CR LF.
 * TextToInt must match QStringView::toInt on every input. TFieldLine builds right-aligned
 * fixed-width fields. WriteTextLines and ReadTextLines write, append and read whole files.
 */
#include "formats/R4_TextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TextFileTest, EveryLineEndEndsALine) {
    const QStringList expected = {QStringLiteral("a"), QStringLiteral("b"), QString(),
                                  QStringLiteral("c")};
    // CR LF, LF and CR each end one line; "\n\r" counts as two ends, giving the empty line. A
    // final line end adds no empty line, and empty input gives no lines at all.
    for (const char* text : {"a\r\nb\r\n\r\nc", "a\nb\n\nc\n", "a\rb\r\rc\r", "a\r\nb\n\rc"}) {
        EXPECT_EQ(DecodeTextLines(QByteArray(text)), expected) << text;
    }
    EXPECT_TRUE(DecodeTextLines(QByteArray()).isEmpty());
}

TEST(TextFileTest, CodePageOrUtf8ByContent) {
    // Windows-1252: 0x80 is the euro sign, 0xE4 a-umlaut.
    EXPECT_EQ(DecodeTextLines(QByteArray("\x80 \xE4")).first(), QStringLiteral(u"\u20AC \u00E4"));
    // Valid UTF-8 with non-ASCII text, and UTF-8 behind a byte-order mark.
    EXPECT_EQ(DecodeTextLines(QByteArray("K\xC3\xB6ln")).first(), QStringLiteral(u"K\u00F6ln"));
    // The byte-order mark is dropped rather than kept as a character.
    EXPECT_EQ(DecodeTextLines(QByteArray("\xEF\xBB\xBFKeycode=x")).first(),
              QStringLiteral("Keycode=x"));
    // A byte that cannot start UTF-8 makes the whole file code page text.
    EXPECT_EQ(DecodeTextLines(QByteArray("K\xC3\xB6ln \xE4")).first(),
              QStringLiteral(u"K\u00C3\u00B6ln \u00E4"));
}

TEST(TextFileTest, WritesCodePageWithCrLfAndQuestionMarks) {
    const QStringList lines = {QStringLiteral(u"\u20AC\u00E4\u4E2D"),
                               QStringLiteral(u"x\U0001F600y")};
    // Characters outside the code page become '?', and an emoji stored as a surrogate pair becomes
    // one '?', not two.
    EXPECT_EQ(EncodeTextLines(lines), QByteArray("\x80\xE4?\r\nx?y\r\n"));
}

TEST(TextFileTest, NumbersConvertAsTheGeneralConversionDoes) {
    // The fast path takes plain digits only; everything else must come out as toInt gives it.
    for (const char* text : {"0", "007", "123456789", "1234567890", "2147483647", "2147483648",
                             "-45", "+45", " 12", "12 ", "1a", "", "-", "\xB2"}) {
        const QString string = QString::fromLatin1(text);
        bool expectedOk = false;
        const int expected = QStringView(string).toInt(&expectedOk);
        // ok starts as the opposite of the expected value, so the test only passes if TextToInt
        // sets it on every path.
        bool ok = !expectedOk;
        EXPECT_EQ(TextToInt(string, &ok), expected) << text;
        EXPECT_EQ(ok, expectedOk) << text;
    }
}

TEST(TextFileTest, FieldsAreRightAlignedAndNeverRunTogether) {
    struct TCase {
        qint64 Number;
        int Width;
        char16_t Mark;
        const char* Expected;
    };
    // When a number fills its width, a space is put in front so it never touches the field before.
    // For example, 100000 at width 6 gives " 100000", and 1234 with its mark at width 5 gives "
    // *1234".
    for (const TCase& c : {TCase{0, 6, 0, "     0"}, TCase{100000, 6, 0, " 100000"},
                           TCase{-5, 6, 0, "    -5"}, TCase{-12345, 6, 0, " -12345"},
                           TCase{12, 5, u'*', "  *12"}, TCase{1234, 5, u'*', " *1234"}}) {
        TFieldLine line;
        line.Append(u'|');
        line.Field(c.Number, c.Width, c.Mark);
        EXPECT_EQ(line.ToString(), QStringLiteral("|") + QLatin1String(c.Expected)) << c.Number;
    }
    TFieldLine year;
    // Digits pads with zeros to the width but does not cut longer numbers: 7 gives "0007" and
    // 12345 stays "12345".
    year.Digits(7, 4);
    year.Digits(12345, 4);
    EXPECT_EQ(year.ToString(), QStringLiteral("000712345"));
}

TEST(TextFileTest, WriteAndAppendKeepEveryLine) {
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("a.txt"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old"); // no line end at the end
    file.close();
    // Appending to a file without a final line end still starts a new line, so "old" and "new"
    // come back as two lines.
    ASSERT_TRUE(WriteTextLines(name, {QStringLiteral("new")}, true));
    QStringList lines;
    ASSERT_TRUE(ReadTextLines(name, lines));
    EXPECT_EQ(lines, QStringList({QStringLiteral("old"), QStringLiteral("new")}));
    // Without the append flag the file is replaced.
    ASSERT_TRUE(WriteTextLines(name, {QStringLiteral("only")}));
    ASSERT_TRUE(ReadTextLines(name, lines));
    EXPECT_EQ(lines, QStringList({QStringLiteral("only")}));
    QString error;
    // A missing file returns false and fills the error text.
    EXPECT_FALSE(ReadTextLines(folder.filePath(QStringLiteral("none")), lines, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
