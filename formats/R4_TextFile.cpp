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

QString DecodeCp1252(const char* data, qsizetype size) {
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

bool HasNonAscii(const QByteArray& bytes) {
    for (char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80) {
            return true;
        }
    }
    return false;
}

QString DecodeText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    }
    if (HasNonAscii(bytes)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError()) {
            return text;
        }
    }
    return DecodeCp1252(bytes.constData(), bytes.size());
}

} // namespace

QStringList DecodeTextLines(const QByteArray& bytes) {
    const QString text = DecodeText(bytes);
    QStringList lines;
    lines.reserve(text.size() / 40 + 1);
    qsizetype start = 0;
    const qsizetype size = text.size();
    const QChar* data = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = data[i].unicode();
        if (unit != u'\r' && unit != u'\n') {
            continue;
        }
        lines.append(text.mid(start, i - start));
        if (unit == u'\r' && i + 1 < size && data[i + 1] == u'\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < size) {
        lines.append(text.mid(start));
    }
    return lines;
}

QByteArray EncodeTextLines(const QStringList& lines) {
    qsizetype total = 0;
    for (const QString& line : lines) {
        total += line.size() + 2;
    }
    QByteArray bytes;
    bytes.reserve(total);
    for (const QString& line : lines) {
        const QChar* data = line.constData();
        for (qsizetype i = 0; i < line.size(); ++i) {
            // A character outside the basic plane is one "?", not two.
            if (data[i].isHighSurrogate() && i + 1 < line.size() && data[i + 1].isLowSurrogate()) {
                ++i;
                bytes.append('?');
                continue;
            }
            bytes.append(EncodeCp1252(data[i].unicode()));
        }
        bytes.append("\r\n", 2);
    }
    return bytes;
}

bool ReadTextLines(const QString& fileName, QStringList& lines, QString* errorText) {
    lines.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText) {
            *errorText = file.errorString();
        }
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (errorText) {
            *errorText = file.errorString();
        }
        return false;
    }
    lines = DecodeTextLines(bytes);
    return true;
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
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
        return true;
    }
    if (errorText) {
        *errorText = file.errorString();
    }
    return false;
}
