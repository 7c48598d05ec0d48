#pragma once

#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

/// The value encodings of the program's XML files (project file, vocabularies, layouts).
/// Booleans are "TRUE"/"FALSE"; reals use the locale's decimal separator and are read with
/// either separator; every reader falls back to a default for absent or unreadable text.
namespace R4Xml {

QString FormatBool(bool value);
/// Shortest general form with 15 significant digits, with the locale's decimal separator.
QString FormatReal(double value);
/// The longest text RealChars and WriteReal produce.
constexpr int RealTextMax = 32;
/// FormatReal's text with "." as separator into buffer; returns its length.
int RealChars(char (&buffer)[RealTextMax], double value);
/// FormatReal's text with decimalPoint as separator, written at out (room for RealTextMax
/// units); returns the end. For loops that build long texts without temporary strings.
char16_t* WriteReal(char16_t* out, double value, char16_t decimalPoint);

/// True for "TRUE" (any case) or "1", false for "FALSE" (any case) or "0", else fallback.
bool ReadBool(QStringView text, bool fallback);
/// A decimal integer (blanks around it allowed), else fallback.
qint64 ReadInteger(QStringView text, qint64 fallback);
int ReadInt(QStringView text, int fallback);
/// A real with "." or "," as decimal separator (blanks around it allowed), else fallback.
double ReadReal(QStringView text, double fallback);
/// ReadInteger/ReadReal that report success; value is untouched on failure.
bool ParseInteger(QStringView text, qint64& value);
bool ParseReal(QStringView text, double& value);

/// text without the characters that XML 1.0 cannot carry (control characters other than
/// TAB, CR and LF, unpaired surrogates, U+FFFE and U+FFFF). Returns text itself (no copy)
/// when it is clean.
QString XmlSafe(const QString& text);

/// A document or its internal subset would make the reader expand entities: files with a
/// DOCTYPE or an entity reference are refused rather than processed.
bool IsRefusedToken(QXmlStreamReader::TokenType token);

} // namespace R4Xml

/// QXmlStreamWriter with the program's rules: every element gets a start and an end tag
/// (never <X/>), text is made XML-safe, and values use the encodings above.
class TXmlWriter {
public:
    explicit TXmlWriter(QIODevice* device);

    void StartDocument();
    void EndDocument();
    void StartElement(const QString& name);
    /// Ends the innermost element, writing an empty text first so that it keeps its end tag.
    void EndElement();
    void Text(const QString& name, const QString& value);
    void Bool(const QString& name, bool value);
    void Integer(const QString& name, qint64 value);
    void Real(const QString& name, double value);
    /// One CDATA section (a text containing "]]>" is split into several by the writer).
    void CData(const QString& text);
    bool HasError() const { return Writer.hasError(); }

    QXmlStreamWriter Writer;
};
