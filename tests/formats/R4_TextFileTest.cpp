#include "formats/R4_TextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TextFileTest, EveryLineEndEndsALine) {
    const QStringList expected = {QStringLiteral("a"), QStringLiteral("b"), QString(),
                                  QStringLiteral("c")};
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
    EXPECT_EQ(DecodeTextLines(QByteArray("\xEF\xBB\xBFKeycode=x")).first(),
              QStringLiteral("Keycode=x"));
    // A byte that cannot start UTF-8 makes the whole file code page text.
    EXPECT_EQ(DecodeTextLines(QByteArray("K\xC3\xB6ln \xE4")).first(),
              QStringLiteral(u"K\u00C3\u00B6ln \u00E4"));
}

TEST(TextFileTest, WritesCodePageWithCrLfAndQuestionMarks) {
    const QStringList lines = {QStringLiteral(u"\u20AC\u00E4\u4E2D"),
                               QStringLiteral(u"x\U0001F600y")};
    EXPECT_EQ(EncodeTextLines(lines), QByteArray("\x80\xE4?\r\nx?y\r\n"));
}

TEST(TextFileTest, WriteAndAppendKeepEveryLine) {
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("a.txt"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old"); // no line end at the end
    file.close();
    ASSERT_TRUE(WriteTextLines(name, {QStringLiteral("new")}, true));
    QStringList lines;
    ASSERT_TRUE(ReadTextLines(name, lines));
    EXPECT_EQ(lines, QStringList({QStringLiteral("old"), QStringLiteral("new")}));
    ASSERT_TRUE(WriteTextLines(name, {QStringLiteral("only")}));
    ASSERT_TRUE(ReadTextLines(name, lines));
    EXPECT_EQ(lines, QStringList({QStringLiteral("only")}));
    QString error;
    EXPECT_FALSE(ReadTextLines(folder.filePath(QStringLiteral("none")), lines, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
