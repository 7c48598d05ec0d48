/*
 * Converts between file bytes and text for the exchange formats, in both directions. Reading goes
 * from bytes through DecodeBytes, which picks UTF-8, Latin-1 or Windows-1252, and then through
 * SplitLines, which cuts the text into views. TTextLines keeps those views together with the text
 * they point into. Writing encodes each line into a buffer sized up front, at one byte per UTF-16
 * unit plus CR LF, and then hands it to QSaveFile. TextToInt and the TFieldLine digit helpers are
 * fast paths for parsing and building the fixed-width fields of those formats.
 */
#include "formats/R4_TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <array>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; 0 marks the five unused bytes, which
// are read as the control characters of the same number.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code page 437 from 0x80 on: letters with accents, box drawing, Greek and mathematical signs.
constexpr std::array<char16_t, 128> Cp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

} // namespace

// Each byte becomes exactly one UTF-16 unit, so the string is sized to the byte count. Bytes
// outside 0x80..0x9F keep their own value as in Latin-1, and so do the table's 0 entries.
QString DecodeCodePage1252(const char* data, qsizetype size) {
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        char16_t unit = byte;
        if (byte >= 0x80 && byte < 0xA0 && Cp1252High[byte - 0x80] != 0) {
            unit = Cp1252High[byte - 0x80];
        }
        out[i] = QChar(unit);
    }
    return text;
}

namespace {

// ASCII and 0xA0..0xFF are their own byte; other units are searched in the 32-entry table. A C1
// control such as U+0081 matches no entry and comes out as "?", even though decoding produced it.
char EncodeCp1252(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return static_cast<char>(unit);
    }
    for (size_t i = 0; i < Cp1252High.size(); ++i) {
        if (Cp1252High[i] == unit && unit != 0) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

// The OR of all bytes has bit 7 set exactly when some byte is 0x80 or above; an empty array gives
// false.
bool HasNonAscii(const QByteArray& bytes) {
    // One pass over all bytes without an early exit, which the compiler vectorises.
    unsigned char any = 0;
    for (char byte : bytes) {
        any |= static_cast<unsigned char>(byte);
    }
    return any >= 0x80;
}

// The order matters. A BOM forces UTF-8 without any fallback; pure ASCII skips the decoder;
// otherwise any invalid UTF-8 sequence sends the whole file to Windows-1252. For example, a lone
// byte 0xE9 is invalid UTF-8 and is read as é.
QString DecodeBytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    }
    if (!HasNonAscii(bytes)) {
        return QString::fromLatin1(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    return DecodeCodePage1252(bytes.constData(), bytes.size());
}

/// Splits at LF and then each piece at CR; both searches are Qt's vectorised ones, which
/// matters for files of a million characters.
std::vector<QStringView> SplitLines(QStringView text) {
    std::vector<QStringView> lines;
    // The reservation guesses about 40 characters per line; it only saves reallocations.
    lines.reserve(static_cast<size_t>(text.size() / 40 + 1));
    const qsizetype size = text.size();
    for (qsizetype start = 0; start < size;) {
        qsizetype lineFeed = text.indexOf(u'\n', start);
        if (lineFeed < 0) {
            lineFeed = size;
        }
        qsizetype from = start;
        // The CR search is limited to the stretch before the next LF, and each CR found ends a
        // line.
        for (qsizetype cr; (cr = text.sliced(from, lineFeed - from).indexOf(u'\r')) >= 0;) {
            lines.push_back(text.sliced(from, cr));
            from += cr + 1;
        }
        // A CR right before the LF has ended the line already.
        const bool endedByReturn = from == lineFeed && from > start;
        // A stretch ended by LF is kept even when empty, unless a CR has just ended it. The last
        // stretch, with no LF after it, is kept only if it has characters. So "a\r\nb" gives "a"
        // and "b", "a\n" gives only "a", and "\n\n" gives two empty lines.
        if (lineFeed < size ? !endedByReturn : from < size) {
            lines.push_back(text.sliced(from, lineFeed - from));
        }
        start = lineFeed + 1;
    }
    return lines;
}

/// Writes one line's characters from out on; returns the end of what was written.
char* EncodeLine(const QString& line, char* out) {
    // At most one byte is written per UTF-16 unit, because a surrogate pair gives a single "?".
    // Callers size their buffers on that bound.
    const QChar* data = line.constData();
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = data[i].unicode();
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (data[i].isHighSurrogate() && i + 1 < size && data[i + 1].isLowSurrogate()) {
            // A character outside the basic plane is one "?", not two.
            ++i;
            *out++ = '?';
        } else {
            *out++ = EncodeCp1252(unit);
        }
    }
    return out;
}

} // namespace

QByteArray EncodeCodePage1252(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    // The buffer may be longer than what was written, because surrogate pairs shrink to one byte;
    // truncating drops the excess.
    bytes.truncate(EncodeLine(text, bytes.data()) - bytes.data());
    return bytes;
}

TTextLines DecodeText(const QByteArray& bytes) {
    TTextLines text;
    // The views in Lines point into text.Text, so Text must be set first and never be modified
    // afterwards.
    text.Text = DecodeBytes(bytes);
    text.Lines = SplitLines(text.Text);
    return text;
}

QStringList DecodeTextLines(const QByteArray& bytes) {
    const TTextLines text = DecodeText(bytes);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(text.Lines.size()));
    for (QStringView line : text.Lines) {
        lines.append(line.toString());
    }
    return lines;
}

// The views point into the list's strings and are valid only while the list lives unchanged.
std::vector<QStringView> LineViews(const QStringList& lines) {
    return std::vector<QStringView>(lines.begin(), lines.end());
}

QByteArray EncodeTextLines(const QStringList& lines) {
    qsizetype total = 0;
    for (const QString& line : lines) {
        // Two bytes are added per line for CR LF; together with the one-byte-per-unit bound this
        // is an upper limit, trimmed afterwards.
        total += line.size() + 2;
    }
    QByteArray bytes(total, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QString& line : lines) {
        out = EncodeLine(line, out);
        *out++ = '\r';
        *out++ = '\n';
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

namespace {

QByteArray ReadBytes(const QString& fileName, bool& ok, QString* errorText) {
    QFile file(fileName);
    ok = file.open(QIODevice::ReadOnly);
    QByteArray bytes;
    if (ok) {
        bytes = file.readAll();
        // readAll gives no failure flag of its own, so the device's error state is checked after
        // it.
        ok = file.error() == QFileDevice::NoError;
    }
    if (!ok && errorText) {
        *errorText = file.errorString();
    }
    return bytes;
}

} // namespace

bool ReadText(const QString& fileName, TTextLines& text, QString* errorText) {
    bool ok = false;
    const QByteArray bytes = ReadBytes(fileName, ok, errorText);
    text = ok ? DecodeText(bytes) : TTextLines();
    return ok;
}

bool ReadTextLines(const QString& fileName, QStringList& lines, QString* errorText) {
    bool ok = false;
    const QByteArray bytes = ReadBytes(fileName, ok, errorText);
    lines = ok ? DecodeTextLines(bytes) : QStringList();
    return ok;
}

bool WriteTextLines(const QString& fileName, const QStringList& lines, bool append,
                    QString* errorText) {
    QStringList all;
    // Appending rewrites the old lines with the new ones, so a last line without a line end
    // never runs into the first new line, and the file is still replaced atomically.
    if (append && QFile::exists(fileName) && !ReadTextLines(fileName, all, errorText)) {
        return false;
    }
    all.append(lines);
    const QByteArray bytes = EncodeTextLines(all);
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file; the target is replaced only by a successful commit,
    // which is reached only after a complete write.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
        return true;
    }
    if (errorText) {
        *errorText = file.errorString();
    }
    return false;
}

namespace {

// Zero counts as one digit.
int DigitCount(quint64 number) {
    int count = 1;
    for (; number >= 10; number /= 10) {
        ++count;
    }
    return count;
}

} // namespace

int TextToInt(QStringView text, bool* ok) {
    // Nine digits always fit an int; anything else takes the general way.
    const qsizetype size = text.size();
    // Nine digits are at most 999999999, below INT_MAX. Anything with a sign, a blank or more
    // digits goes to toInt.
    if (size == 0 || size > 9) {
        return text.toInt(ok);
    }
    int number = 0;
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < u'0' || unit > u'9') {
            return text.toInt(ok);
        }
        number = number * 10 + (unit - u'0');
    }
    if (ok) {
        *ok = true;
    }
    return number;
}

// Zeros are padded first. For example, Digits(42, 4) gives "0042". The 20-slot array holds the
// longest quint64.
void TFieldLine::Digits(quint64 number, int minDigits) {
    const int count = DigitCount(number);
    for (int i = count; i < minDigits; ++i) {
        Put(u'0');
    }
    std::array<char16_t, 20> digits{};
    for (int i = count - 1; i >= 0; --i, number /= 10) {
        digits[static_cast<size_t>(i)] = static_cast<char16_t>(u'0' + number % 10);
    }
    for (int i = 0; i < count; ++i) {
        Put(digits[static_cast<size_t>(i)]);
    }
}

// The field size counts the mark, the sign and the digits. When that size reaches the width, the
// loop starts at width - 1 and writes exactly one blank. For example, Field(-42, 6) gives "
// -42", while Field(100000, 6) gives " 100000", seven characters.
void TFieldLine::Field(qint64 number, int width, char16_t mark) {
    const bool negative = number < 0;
    // Subtracting in unsigned arithmetic gives the magnitude even for the smallest qint64, which
    // has no positive counterpart.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(number) : number;
    const int size = DigitCount(magnitude) + (negative ? 1 : 0) + (mark ? 1 : 0);
    for (int i = size >= width ? width - 1 : size; i < width; ++i) {
        Put(u' ');
    }
    if (mark) {
        Put(mark);
    }
    if (negative) {
        Put(u'-');
    }
    Digits(magnitude);
}

QString DecodeCodePage437(const char* data, qsizetype size) {
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        // Every byte has a mapping: the low half is ASCII and the high half comes from the
        // 128-entry table.
        out[i] = QChar(byte < 0x80 ? char16_t(byte) : Cp437High[byte - 0x80]);
    }
    return text;
}
