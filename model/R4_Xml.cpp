#include "model/R4_Xml.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>

namespace R4Xml {

namespace {

constexpr int NumberTextMax = 64;

/// The text between leading and trailing blanks, copied into buffer as Latin-1 with ","
/// turned into "."; false when it is empty, too long or holds other characters.
bool NumberText(QStringView text, char (&buffer)[NumberTextMax], int& length) {
    text = text.trimmed();
    if (text.isEmpty() || text.size() >= NumberTextMax) {
        return false;
    }
    length = static_cast<int>(text.size());
    for (int i = 0; i < length; ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7f) {
            return false;
        }
        buffer[i] = c == u',' ? '.' : static_cast<char>(c);
    }
    return true;
}

int SignificantDigits(const char* begin, const char* end) {
    while (begin != end && (*begin == '-' || *begin == '0' || *begin == '.')) {
        ++begin;
    }
    int digits = 0;
    for (; begin != end; ++begin) {
        digits += *begin >= '0' && *begin <= '9';
    }
    return digits;
}

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

/// Length (1 or 2 code units) of the valid XML character at index, 0 when it is invalid.
int ValidCharLength(const QString& text, qsizetype index) {
    const QChar c = text.at(index);
    if (c.isHighSurrogate()) {
        return index + 1 < text.size() && text.at(index + 1).isLowSurrogate() ? 2 : 0;
    }
    return c.isSurrogate() || !IsXmlChar(c.unicode()) ? 0 : 1;
}

} // namespace

QString FormatBool(bool value) {
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

int RealChars(char (&buffer)[RealTextMax], double value) {
    const double magnitude = std::fabs(value);
    if (value == 0 || (magnitude >= 1e-4 && magnitude < 1e15)) {
        // The shortest text that reads back as value is also its 15-digit form whenever it
        // has at most 15 significant digits, and it is much faster to produce.
        const auto shortest =
            std::to_chars(buffer, buffer + RealTextMax, value, std::chars_format::fixed);
        if (shortest.ec == std::errc() && SignificantDigits(buffer, shortest.ptr) <= 15) {
            return static_cast<int>(shortest.ptr - buffer);
        }
    }
    const auto rounded =
        std::to_chars(buffer, buffer + RealTextMax, value, std::chars_format::general, 15);
    return static_cast<int>(rounded.ptr - buffer);
}

char16_t* WriteReal(char16_t* out, double value, char16_t decimalPoint) {
    char buffer[RealTextMax];
    const int length = RealChars(buffer, value);
    for (int i = 0; i < length; ++i) {
        *out++ = buffer[i] == '.' ? decimalPoint : static_cast<char16_t>(buffer[i]);
    }
    return out;
}

QString FormatReal(double value) {
    char16_t buffer[RealTextMax];
    const char16_t* end = WriteReal(buffer, value, QLocale().decimalPoint().at(0).unicode());
    return QString(reinterpret_cast<const QChar*>(buffer), end - buffer);
}

bool ReadBool(QStringView text, bool fallback) {
    if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
        text == QLatin1String("1")) {
        return true;
    }
    if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 ||
        text == QLatin1String("0")) {
        return false;
    }
    return fallback;
}

bool ParseInteger(QStringView text, qint64& value) {
    char buffer[NumberTextMax];
    int length = 0;
    if (!NumberText(text, buffer, length)) {
        return false;
    }
    qint64 parsed = 0;
    const auto result = std::from_chars(buffer, buffer + length, parsed);
    if (result.ec != std::errc() || result.ptr != buffer + length) {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseReal(QStringView text, double& value) {
    char buffer[NumberTextMax];
    int length = 0;
    if (!NumberText(text, buffer, length)) {
        return false;
    }
    double parsed = 0;
    const auto result = std::from_chars(buffer, buffer + length, parsed);
    if (result.ec != std::errc() || result.ptr != buffer + length) {
        return false;
    }
    value = parsed;
    return true;
}

qint64 ReadInteger(QStringView text, qint64 fallback) {
    ParseInteger(text, fallback);
    return fallback;
}

int ReadInt(QStringView text, int fallback) {
    const qint64 value = ReadInteger(text, fallback);
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
               ? static_cast<int>(value)
               : fallback;
}

double ReadReal(QStringView text, double fallback) {
    ParseReal(text, fallback);
    return fallback;
}

QString XmlSafe(const QString& text) {
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype clean = 0;
    while (clean < text.size()) {
        const char16_t unit = units[clean];
        if ((unit >= 0x20 && unit < 0xD800) || unit == u'\t' || unit == u'\n' || unit == u'\r') {
            ++clean; // the common case, without the full check
            continue;
        }
        const int length = ValidCharLength(text, clean);
        if (length == 0) {
            break;
        }
        clean += length;
    }
    if (clean == text.size()) {
        return text;
    }
    QString safe = text.left(clean);
    for (qsizetype i = clean; i < text.size();) {
        const int length = ValidCharLength(text, i);
        if (length > 0) {
            safe.append(QStringView(text).mid(i, length));
        }
        i += length > 0 ? length : 1;
    }
    return safe;
}

bool IsRefusedToken(QXmlStreamReader::TokenType token) {
    return token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference;
}

} // namespace R4Xml

TXmlWriter::TXmlWriter(QIODevice* device) : Writer(device) {
    Writer.setAutoFormatting(true);
}

void TXmlWriter::StartDocument() {
    Writer.writeStartDocument();
}

void TXmlWriter::EndDocument() {
    Writer.writeEndDocument();
}

void TXmlWriter::StartElement(const QString& name) {
    Writer.writeStartElement(name);
}

void TXmlWriter::EndElement() {
    Writer.writeCharacters(QString());
    Writer.writeEndElement();
}

void TXmlWriter::Text(const QString& name, const QString& value) {
    Writer.writeAttribute(name, R4Xml::XmlSafe(value));
}

void TXmlWriter::Bool(const QString& name, bool value) {
    Writer.writeAttribute(name, R4Xml::FormatBool(value));
}

void TXmlWriter::Integer(const QString& name, qint64 value) {
    Writer.writeAttribute(name, QString::number(value));
}

void TXmlWriter::Real(const QString& name, double value) {
    Writer.writeAttribute(name, R4Xml::FormatReal(value));
}

void TXmlWriter::CData(const QString& text) {
    Writer.writeCDATA(R4Xml::XmlSafe(text));
}
