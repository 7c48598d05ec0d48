#include "language/R4_TextTable.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace {

constexpr int HighestNumber = 65535;

/// Turns the escapes of a table line into the characters they stand for. Returns false for
/// an unknown escape or a backslash at the end of the line.
bool Unescape(const QString& raw, QString& text) {
    text.clear();
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != u'\\') {
            text.append(raw.at(i));
            continue;
        }
        if (++i == raw.size()) {
            return false;
        }
        switch (raw.at(i).unicode()) {
        case u'r':
            text.append(u'\r');
            break;
        case u'n':
            text.append(u'\n');
            break;
        case u't':
            text.append(u'\t');
            break;
        case u'\\':
            text.append(u'\\');
            break;
        default:
            return false;
        }
    }
    return true;
}

bool HasControlCharacter(const QString& raw) {
    for (QChar character : raw) {
        if (character.unicode() < 0x20 || character.unicode() == 0x7F) {
            return true;
        }
    }
    return false;
}

/// Reads one text line into table; returns the reason when the line is faulty.
QString ReadTextLine(const QString& line, int& previousNumber, TTextTable& table) {
    const qsizetype tab = line.indexOf(u'\t');
    if (tab <= 0) {
        return QStringLiteral("expected a number, a TAB and the text");
    }
    const QStringView digits = QStringView(line).left(tab);
    const bool allDigits =
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    bool isNumber = false;
    const int number = digits.toInt(&isNumber);
    if (!allDigits || !isNumber || number > HighestNumber) {
        return QStringLiteral("the number is not 0 to 65535");
    }
    if (number <= previousNumber) {
        return QStringLiteral("number %1 is not above the previous one").arg(number);
    }
    const QString raw = line.mid(tab + 1);
    if (HasControlCharacter(raw)) {
        return QStringLiteral("a text holds a control character (write \\r, \\n or \\t)");
    }
    QString text;
    if (!Unescape(raw, text)) {
        return QStringLiteral("unknown escape (use \\r, \\n, \\t or \\\\)");
    }
    previousNumber = number;
    table.Texts.emplace(number, text);
    return {};
}

} // namespace

TTextTable ReadTextTable(const QString& fileName) {
    TTextTable table;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        table.Error = fileName + QStringLiteral(": ") + file.errorString();
        return table;
    }
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    const QString content = fromUtf8(file.readAll());
    if (fromUtf8.hasError()) {
        table.Error = fileName + QStringLiteral(": not UTF-8 text");
        return table;
    }
    const QStringList lines = content.split(u'\n');
    int previousNumber = -1;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString& line = lines.at(index);
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const QString reason = ReadTextLine(line, previousNumber, table);
        if (!reason.isEmpty()) {
            table.Error = QStringLiteral("%1:%2: %3").arg(fileName).arg(index + 1).arg(reason);
            return table;
        }
    }
    return table;
}
