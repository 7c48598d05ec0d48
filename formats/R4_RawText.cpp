// Ring values from free text: every number becomes a ring, in reading order.
#include "formats/R4_Files.h"
#include "model/R4_Objects.h"
#include "model/R4_Xml.h"

#include <cmath>

namespace {

// The largest value accepted; any number above it fails the whole read.
constexpr double LargestRingValue = 100000;

bool IsSeparator(QChar c) {
    return c == u' ' || c == u'\t';
}

} // namespace

TReadResult ReadRawText(TRecord& record, const QString& text, const QString& sourceName) {
    record.ClearRings();
    int lineNumber = 0;
    // Lines count from 1 and include empty ones, because tokenize keeps empty parts by default, so
    // failure line numbers match the text.
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        ++lineNumber;
        qsizetype at = 0;
        while (at < line.size()) {
            while (at < line.size() && IsSeparator(line[at])) {
                ++at;
            }
            qsizetype end = at;
            while (end < line.size() && !IsSeparator(line[end])) {
                ++end;
            }
            // trimmed also drops the carriage return that ends a line of CRLF text.
            const QStringView token = line.mid(at, end - at).trimmed();
            at = end;
            double number = 0;
            if (token.isEmpty() || !R4Xml::ParseReal(token, number) || !std::isfinite(number)) {
                continue; // words and signs are not ring values
            }
            // For example, the line "12 x -3" appends 12, skips x, then fails with RawNegative and
            // clears the rings already read.
            if (number < 0 || number > LargestRingValue) {
                record.ClearRings();
                return TReadResult::Failure(
                    number < 0 ? RawNegative : RawOutOfRange, sourceName, lineNumber,
                    QStringLiteral("the number %1 cannot be a ring value").arg(token));
            }
            record.AppendRing(number, number);
        }
    }
    UpdateStatistics(record);
    return TReadResult();
}
