#include "language/R4_Language.h"
#include "language/R4_LanguageBuffer.h"
#include "language/R4_TextTable.h"

#include <QLibrary>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray BufferText(const unsigned char* buffer) {
    return QByteArray(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
}

QByteArray Written(const QString& text) {
    unsigned char buffer[LanguageBufferSize];
    WriteLanguageBuffer(text, buffer);
    return BufferText(buffer);
}

TEST(LanguageBuffer, KeepsUpTo255BytesAndCutsLongerTexts) {
    const QString exact(255, u'x');
    EXPECT_EQ(Written(exact), QByteArray(255, 'x'));
    EXPECT_EQ(Written(exact + QStringLiteral("yz")), QByteArray(255, 'x'));
    EXPECT_EQ(Written(QString()), QByteArray());
}

TEST(LanguageBuffer, WritesWindows1252AndQuestionMarkOutsideTheCodePage) {
    EXPECT_EQ(Written(QStringLiteral(u"Größe 5 €")), QByteArray("Gr\xF6\xDF"
                                                                "e 5 \x80"));
    EXPECT_EQ(Written(QStringLiteral(u"a\u4E2Db\U0001F600c")), QByteArray("a?b?c"));
}

/// Writes a table file with the given content and reads it back.
TTextTable ReadTable(const QByteArray& content) {
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("table.txt"));
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    return ReadTextTable(fileName);
}

TEST(TextTable, KeepsBlanksAndResolvesEscapes) {
    const TTextTable table =
        ReadTable("# comment\n\n507\tProject \n508\t was not saved yet.\n600\ta\\r\\nb\\\\c\n");
    ASSERT_EQ(table.Error, QString());
    EXPECT_EQ(table.Texts.at(507), QStringLiteral("Project "));
    EXPECT_EQ(table.Texts.at(508), QStringLiteral(" was not saved yet."));
    EXPECT_EQ(table.Texts.at(600), QStringLiteral("a\r\nb\\c"));
}

TEST(TextTable, RejectsFaultyLinesWithTheirLineNumber) {
    const struct {
        QByteArray Content;
        QString ErrorEnd;
    } cases[] = {
        {"5 Project\n", QStringLiteral(":1: expected a number, a TAB and the text")},
        {"x\tText\n", QStringLiteral(":1: the number is not 0 to 65535")},
        {"65536\tText\n", QStringLiteral(":1: the number is not 0 to 65535")},
        {"+5\tText\n", QStringLiteral(":1: the number is not 0 to 65535")},
        {"7\tA\n7\tB\n", QStringLiteral(":2: number 7 is not above the previous one")},
        {"7\tA\r\n",
         QStringLiteral(":1: a text holds a control character (write \\r, \\n or \\t)")},
        {"7\tA\\q\n", QStringLiteral(":1: unknown escape (use \\r, \\n, \\t or \\\\)")},
        {"7\t\xFF\n", QStringLiteral(": not UTF-8 text")},
    };
    for (const auto& testCase : cases) {
        const TTextTable table = ReadTable(testCase.Content);
        EXPECT_TRUE(table.Error.endsWith(testCase.ErrorEnd))
            << table.Error.toStdString() << " for " << testCase.Content.toStdString();
    }
}

QString TablePath(const char* name) {
    return QStringLiteral(ROVA_LANGUAGE_DIR "/") + QLatin1String(name);
}

TTextTable ReadTableFile(const QString& fileName) {
    TTextTable table = ReadTextTable(fileName);
    EXPECT_EQ(table.Error, QString());
    return table;
}

TEST(EnglishTable, HoldsEveryQuotedTextWordForWord) {
    const TTextTable english = ReadTableFile(TablePath("english.txt"));
    const TTextTable quoted =
        ReadTableFile(QStringLiteral(ROVA_LANGUAGE_TEST_DIR "/english_quoted_texts.txt"));
    ASSERT_FALSE(quoted.Texts.empty());
    for (const auto& [number, text] : quoted.Texts) {
        const auto found = english.Texts.find(number);
        ASSERT_NE(found, english.Texts.end()) << number;
        EXPECT_EQ(found->second, text) << number;
    }
}

qsizetype LeadingBlanks(const QString& text) {
    qsizetype count = 0;
    while (count < text.size() && text.at(count) == u' ') {
        ++count;
    }
    return count;
}

qsizetype TrailingBlanks(const QString& text) {
    qsizetype count = 0;
    while (count < text.size() && text.at(text.size() - 1 - count) == u' ') {
        ++count;
    }
    return count;
}

/// The file patterns of a dialog filter "description|pattern|description|pattern".
QStringList FilterPatterns(const QString& text) {
    const QStringList parts = text.split(u'|');
    QStringList patterns;
    for (qsizetype index = 1; index < parts.size(); index += 2) {
        patterns.append(parts.at(index));
    }
    return patterns;
}

TEST(TranslatedTables, MatchTheEnglishNumbersBlanksAccessKeysAndFilters) {
    const TTextTable english = ReadTableFile(TablePath("english.txt"));
    for (const char* name : {"german.txt", "french.txt"}) {
        SCOPED_TRACE(name);
        const TTextTable translated = ReadTableFile(TablePath(name));
        ASSERT_EQ(translated.Texts.size(), english.Texts.size());
        for (const auto& [number, englishText] : english.Texts) {
            const auto found = translated.Texts.find(number);
            ASSERT_NE(found, translated.Texts.end()) << number;
            const QString& text = found->second;
            EXPECT_EQ(text.isEmpty(), englishText.isEmpty()) << number;
            EXPECT_EQ(LeadingBlanks(text), LeadingBlanks(englishText)) << number;
            EXPECT_EQ(TrailingBlanks(text), TrailingBlanks(englishText)) << number;
            EXPECT_EQ(text.contains(u'&'), englishText.contains(u'&')) << number;
            EXPECT_EQ(text.count(u'|'), englishText.count(u'|')) << number;
            EXPECT_EQ(FilterPatterns(text), FilterPatterns(englishText)) << number;
        }
    }
}

/// Text `number` from the built library of `language`, through its one export.
QByteArray LibraryText(int language, int number) {
    QLibrary library(QStringLiteral(ROVA_BIN_DIR "/r4l%1.so").arg(language));
    auto getLanguage = reinterpret_cast<TGetLanguage>(library.resolve("GetLanguage"));
    if (!getLanguage) {
        ADD_FAILURE() << library.errorString().toStdString();
        return {};
    }
    unsigned char buffer[LanguageBufferSize];
    buffer[0] = 0xFF;
    getLanguage(number, buffer);
    return BufferText(buffer);
}

TEST(LanguageLibrary, ExportsTheTextsOfItsTable) {
    EXPECT_EQ(LibraryText(2, 0), QByteArray("ROVA4"));
    EXPECT_EQ(LibraryText(2, 507), QByteArray("Project "));
    EXPECT_EQ(LibraryText(2, 508), QByteArray(" was not saved yet."));
    EXPECT_EQ(LibraryText(1, 507), QByteArray("Projekt "));
    EXPECT_EQ(LibraryText(3, 508), QByteArray(" n'a pas encore \xE9t\xE9 enregistr\xE9."));
}

TEST(LanguageLibrary, HoldsEveryTextOfItsTableInTheCodePage) {
    const struct {
        int Language;
        const char* Table;
    } libraries[] = {{1, "german.txt"}, {2, "english.txt"}, {3, "french.txt"}};
    for (const auto& library : libraries) {
        SCOPED_TRACE(library.Table);
        const TTextTable table = ReadTableFile(TablePath(library.Table));
        for (const auto& [number, text] : table.Texts) {
            const QByteArray bytes = LibraryText(library.Language, number);
            QStringDecoder fromCodePage("windows-1252");
            EXPECT_EQ(QString(fromCodePage(bytes)), text) << number;
        }
    }
}

TEST(LanguageLibrary, GivesLengthZeroForANumberWithoutText) {
    for (int number : {-1, 2, 65535, 100000}) {
        EXPECT_EQ(LibraryText(2, number), QByteArray()) << number;
    }
}

} // namespace
