// Tucson files: ring-width files (decade lines "identifier year values", a series ending with
// the stop marker 999 for 1/100 mm or -9999 for 1/1000 mm) and chronology files (three header
// lines, then decade lines of ten entries: a 4-digit index and a 3-digit sample depth).
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"

#include <QFileInfo>
#include <QSet>
#include <array>
#include <climits>
#include <cmath>
#include <optional>
#include <span>

namespace {

constexpr int MaxHeaderLines = 20;
constexpr int EmptyIndex = 9990;

/// The lines of a file as the readers parse them: views into the decoded text.
using TLines = std::span<const QStringView>;

int LineCount(TLines lines) {
    return static_cast<int>(lines.size());
}

bool IsAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

/// A fixed-width field read the way TextToInt reads it trimmed (blanks around an optional sign
/// and digits), any field at all.
std::optional<int> ReadAnyFixedField(QStringView field, std::optional<int> blankValue) {
    const QStringView text = field.trimmed();
    if (text.isEmpty()) {
        return blankValue;
    }
    bool ok = false;
    const int number = TextToInt(text, &ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

/// The number of a fixed-width field: blankValue for a blank field, nothing for a field that
/// holds anything but blanks around an optional sign and digits.
std::optional<int> FieldNumber(QStringView field, std::optional<int> blankValue = std::nullopt) {
    // Nearly every field is blanks and then digits up to its last column, and every line of a
    // file passes through here dozens of times. The numbers of blanks and digits vary from
    // field to field, so the characters are classified without branching on them and the
    // pattern is checked once at the end.
    if (field.size() > 9) {
        return ReadAnyFixedField(field, blankValue);
    }
    unsigned blanks = 0;
    unsigned digits = 0;
    int number = 0;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const unsigned digit = field[i].unicode() - unsigned{u'0'};
        const bool isDigit = digit < 10;
        number = isDigit ? number * 10 + static_cast<int>(digit) : number;
        digits |= unsigned{isDigit} << i;
        blanks |= unsigned{field[i] == u' '} << i;
    }
    const unsigned all = (1u << field.size()) - 1;
    // Blanks, if any, fill the first columns; digits all the others, and there are some.
    const bool blanksThenDigits = (blanks & (blanks + 1)) == 0 && digits == (all & ~blanks);
    if (blanksThenDigits && digits != 0) {
        return number;
    }
    return ReadAnyFixedField(field, blankValue);
}

// ---------------------------------------------------------------------------------------------
// Ring-width lines

/// The fixed fields of a ring-width line. The identifier is columns 1-8 and the year columns
/// 9-12, or columns 1-7 and 8-12 when column 8 holds "-"; the values start at column 13.
struct TRingLine {
    QStringView Id;
    int Year = 0;
    bool HasYear = false;
    QStringView Values;
};

TRingLine SplitRingLine(QStringView line) {
    TRingLine fields;
    const bool negativeWide = line.size() > 7 && line[7] == QLatin1Char('-');
    const qsizetype idSize = negativeWide ? 7 : 8;
    fields.Id = line.left(idSize);
    while (!fields.Id.isEmpty() && fields.Id.back().isSpace()) {
        fields.Id.chop(1);
    }
    const std::optional<int> year = FieldNumber(line.mid(idSize, 12 - idSize));
    fields.HasYear = year.has_value();
    fields.Year = year.value_or(0);
    fields.Values = line.size() > 12 ? line.mid(12) : QStringView();
    return fields;
}

/// One token of the value part: a number with an optional leading "-", or anything else.
struct TToken {
    int Number = 0;
    bool IsNumber = false;
};

/// Splits the value part into numbers (with an optional leading "-"), words and single other
/// characters, so "200-9999" gives 200 and -9999. A number too large for an int is not one.
template <typename Visit> void ForEachToken(QStringView text, Visit visit) {
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const bool negative = c == QLatin1Char('-') && i + 1 < size && IsAsciiDigit(text[i + 1]);
        if (IsAsciiDigit(c) || negative) {
            i += negative ? 1 : 0;
            qint64 number = 0;
            for (; i < size && IsAsciiDigit(text[i]); ++i) {
                // Past the int range the digits are still read, but the number is not kept.
                number =
                    std::min<qint64>(number * 10 + (text[i].unicode() - u'0'), qint64(INT_MAX) + 1);
            }
            TToken token;
            token.IsNumber = number <= INT_MAX;
            token.Number = token.IsNumber ? static_cast<int>(negative ? -number : number) : 0;
            visit(token);
        } else if (c.isLetter()) {
            while (i < size && text[i].isLetterOrNumber()) {
                ++i;
            }
            visit(TToken());
        } else {
            ++i;
            visit(TToken());
        }
    }
}

bool IsRingLine(QStringView line) {
    const TRingLine fields = SplitRingLine(line);
    if (!fields.HasYear || fields.Id.isEmpty()) {
        return false;
    }
    bool allNumbers = true;
    ForEachToken(fields.Values,
                 [&allNumbers](const TToken& token) { allNumbers = allNumbers && token.IsNumber; });
    return allNumbers;
}

bool IsBlank(QStringView line) {
    return line.trimmed().isEmpty();
}

/// One value of a series with the line it came from.
struct TRingValue {
    int Number = 0;
    int Line = 0;
};

/// A series as found in the file, before it becomes a record.
struct TRingSeries {
    QString Id;
    int FirstYear = 0;
    std::vector<TRingValue> Values;
    bool Precision1000 = false;
    bool HasMarker = false;
    TReadResult Result;
};

class TRingFileReader {
public:
    TRingFileReader(TLines lines, const QString& fileName, int headerLines)
        : Lines(lines), FileName(fileName), HeaderLines(headerLines) {}

    std::vector<TRingSeries> ReadAll();

private:
    TRingSeries ReadSeries(int& index);
    bool EndsWithMarker(const TRingLine& fields, int index, int slotsBefore) const;
    int SkipRun(int index, QStringView id) const;

    const TLines Lines;
    const QString& FileName;
    const int HeaderLines;
    std::vector<TToken> Tokens; ///< the tokens of the line being read, kept to save allocations
};

/// Whether a 999 that is the last token of line index ends the series: it does unless the next
/// line carries the same identifier and continues the years (then it is a 1/1000 mm value).
bool TRingFileReader::EndsWithMarker(const TRingLine& fields, int index, int slotsBefore) const {
    if (index + 1 >= LineCount(Lines)) {
        return true;
    }
    const TRingLine next = SplitRingLine(Lines[index + 1]);
    return next.Id != fields.Id || !next.HasYear || next.Year != fields.Year + slotsBefore + 1;
}

int TRingFileReader::SkipRun(int index, QStringView id) const {
    while (index < LineCount(Lines) && SplitRingLine(Lines[index]).Id == id) {
        ++index;
    }
    return index;
}

TRingSeries TRingFileReader::ReadSeries(int& index) {
    TRingSeries series;
    const TRingLine first = SplitRingLine(Lines[index]);
    series.Id = first.Id.toString();
    series.FirstYear = first.Year;
    series.Result.FileName = FileName;
    int expectedYear = first.Year;
    bool badTokens = false;
    while (index < LineCount(Lines) && !series.HasMarker) {
        const TRingLine fields = SplitRingLine(Lines[index]);
        if (fields.Id != first.Id) {
            break;
        }
        if (!fields.HasYear || fields.Year != expectedYear) {
            series.Result = TReadResult::Failure(
                TucsonBadYear, FileName, index + 1,
                QStringLiteral("series %1: the line's year is not %2, the year after the line "
                               "before")
                    .arg(series.Id)
                    .arg(expectedYear));
            index = SkipRun(index, first.Id);
            return series;
        }
        std::vector<TToken>& tokens = Tokens;
        tokens.clear();
        ForEachToken(fields.Values, [&tokens](const TToken& token) { tokens.push_back(token); });
        int valueCount = 0;
        for (size_t t = 0; t < tokens.size() && !series.HasMarker; ++t) {
            const TToken& token = tokens[t];
            if (!token.IsNumber) {
                badTokens = true;
                continue;
            }
            const bool lastOnLine = t + 1 == tokens.size();
            if (token.Number == -9999 ||
                (token.Number == 999 && lastOnLine && EndsWithMarker(fields, index, valueCount))) {
                series.HasMarker = true;
                series.Precision1000 = token.Number == -9999;
                break;
            }
            series.Values.push_back({token.Number, index + 1});
            ++valueCount;
        }
        expectedYear = fields.Year + valueCount;
        ++index;
    }
    if (badTokens) {
        series.Result.Warnings.append(FileProblemText(
            FileName, series.Values.empty() ? 0 : series.Values.front().Line,
            QStringLiteral("series %1: text that is not a number was skipped").arg(series.Id)));
    }
    if (!series.HasMarker) {
        series.Result.Warnings.append(FileProblemText(
            FileName, index, QStringLiteral("series %1 has no stop marker").arg(series.Id)));
    }
    return series;
}

std::vector<TRingSeries> TRingFileReader::ReadAll() {
    std::vector<TRingSeries> all;
    int index = HeaderLines;
    while (index < LineCount(Lines)) {
        if (IsBlank(Lines[index])) {
            ++index;
            continue;
        }
        const TRingLine fields = SplitRingLine(Lines[index]);
        if (!fields.HasYear) {
            TRingSeries stray;
            stray.Id = fields.Id.toString();
            stray.Result = TReadResult::Failure(TucsonBadYear, FileName, index + 1,
                                                QStringLiteral("not a ring-width line"));
            all.push_back(std::move(stray));
            ++index;
            continue;
        }
        all.push_back(ReadSeries(index));
    }
    return all;
}

QString HeaderField(TLines header, int line, int firstColumn, int lastColumn) {
    if (line >= LineCount(header)) {
        return QString();
    }
    return header[line].mid(firstColumn - 1, lastColumn - firstColumn + 1).toString();
}

QString TrimRight(const QString& text) {
    qsizetype size = text.size();
    while (size > 0 && text[size - 1].isSpace()) {
        --size;
    }
    return text.left(size);
}

void ApplyRingHeader(TRecord& record, TLines header) {
    const QString location = TrimRight(HeaderField(header, 0, 10, 60));
    if (!location.isEmpty()) {
        record.Location = location;
    }
    const QString investigator = TrimRight(HeaderField(header, 2, 10, 81));
    if (!investigator.isEmpty()) {
        record.Header.append(QStringLiteral("Lead Investigator=") + investigator);
    }
    record.Species = TrimRight(HeaderField(header, 0, 62, 65));
    const QString country = HeaderField(header, 1, 10, 19);
    if (!IsBlank(country)) {
        record.Header.append(QStringLiteral("Country=") + country);
    }
}

TReadResult StoreRingSeries(const TRingSeries& series, TRecord& record, double missing,
                            TRingInsertedText& ringInserted) {
    record.ClearRings();
    record.Keycode = series.Id;
    record.ReserveRings(static_cast<int>(series.Values.size()));
    for (const TRingValue& value : series.Values) {
        try {
            // Below 1 (including -1) is a missing ring, so later years keep their places.
            if (value.Number < 1) {
                record.AppendRing(missing, missing, ringInserted.Get());
            } else {
                const double width = series.Precision1000 ? value.Number / 10.0 : value.Number;
                record.AppendRing(width, width);
            }
        } catch (const ERangeError&) {
            record.ClearRings();
            return TReadResult::Failure(
                TucsonBadValue, series.Result.FileName, value.Line,
                QStringLiteral("series %1: value %2 outside the range a record can hold")
                    .arg(series.Id)
                    .arg(value.Number));
        }
    }
    record.SetOffset(series.FirstYear);
    UpdateStatistics(record);
    TReadResult result = series.Result;
    return result;
}

TReadResult LoadLines(const QString& fileName, TTextLines& lines) {
    QString error;
    if (!QFileInfo(fileName).isFile()) {
        return TReadResult::Failure(TucsonFileMissing, fileName, 0,
                                    QStringLiteral("the file does not exist"));
    }
    if (!ReadText(fileName, lines, &error)) {
        return TReadResult::Failure(TucsonFileMissing, fileName, 0, error);
    }
    return TReadResult();
}

void MergeFailure(TReadResult& total, const TReadResult& one) {
    total.Warnings.append(one.Warnings);
    if (one.Ok()) {
        return;
    }
    if (total.Ok()) {
        total.Code = one.Code;
        total.Line = one.Line;
        total.Message = one.Message;
    }
    total.Warnings.append(one.Text());
}

// ---------------------------------------------------------------------------------------------
// Chronology lines

/// One entry of a decade line: a 4-digit index and a 3-digit sample depth.
struct TChronologyEntry {
    int Index = EmptyIndex;
    int Depth = 0;
};

/// A decade line of a chronology: identifier columns 1-6, year columns 7-10, then ten entries
/// of a 4-digit index (columns 11+7j to 14+7j) and a 3-digit depth (15+7j to 17+7j). Entries
/// blank or past the line's end are empty.
struct TDecadeLine {
    QStringView Id;
    int Year = 0;
    std::array<TChronologyEntry, 10> Entries;
};

std::optional<TDecadeLine> ParseDecadeLine(QStringView line) {
    if (line.size() < 14) {
        return std::nullopt;
    }
    TDecadeLine decade;
    decade.Id = line.left(6);
    const std::optional<int> year = FieldNumber(line.mid(6, 4));
    if (!year) {
        return std::nullopt;
    }
    decade.Year = *year;
    for (int j = 0; j < 10 && 10 + 7 * j < line.size(); ++j) {
        const std::optional<int> index = FieldNumber(line.mid(10 + 7 * j, 4), EmptyIndex);
        const std::optional<int> depth = FieldNumber(line.mid(14 + 7 * j, 3), 0);
        if (!index || !depth) {
            return std::nullopt;
        }
        decade.Entries[j] = {*index, *depth};
    }
    return decade;
}

int DecadeOf(int year) {
    return static_cast<int>(std::floor(year / 10.0)) * 10;
}

class TChronologyReader {
public:
    TChronologyReader(TLines lines, const QString& fileName, bool useHeader,
                      const TReadOptions& options)
        : Lines(lines), FileName(fileName), UseHeader(useHeader), Missing(options.MissingRingValue),
          SignatureMinDepth(options.SignatureMinDepth) {
        const int mean = options.TucsonMeanValue;
        Scale = (mean > 0 ? mean : 1000) / 1000.0;
    }

    /// Reads the next chronology from line index on; false when the file has no more.
    bool ReadNext(int& index, TRecord& record, TReadResult& result);

private:
    TReadResult ReadDecades(int& index, TRecord& record);
    /// The first line from index on that is not a decade line of the chronology id.
    int SkipDecadeRun(int index, QStringView id) const;
    void ApplyHeader(TRecord& record, TLines header) const;

    const TLines Lines;
    const QString& FileName;
    const bool UseHeader;
    const double Missing;
    const int SignatureMinDepth;
    TRingInsertedText RingInserted;
    double Scale = 0.1;
};

void TChronologyReader::ApplyHeader(TRecord& record, TLines header) const {
    record.Keycode = TrimRight(record.Keycode + HeaderField(header, 0, 81, 100000));
    if (!UseHeader) {
        return;
    }
    record.Species = TrimRight(HeaderField(header, 0, 62, 65));
    record.Header.append(QStringLiteral("Country=") + HeaderField(header, 1, 10, 19));
    const QString investigator = TrimRight(HeaderField(header, 2, 10, 81));
    if (!investigator.isEmpty()) {
        record.Header.append(QStringLiteral("Lead Investigator=") + investigator);
    }
}

int TChronologyReader::SkipDecadeRun(int index, QStringView id) const {
    for (; index < LineCount(Lines); ++index) {
        const std::optional<TDecadeLine> decade = ParseDecadeLine(Lines[index]);
        if (!decade || decade->Id != id) {
            break;
        }
    }
    return index;
}

TReadResult TChronologyReader::ReadDecades(int& index, TRecord& record) {
    const TDecadeLine first = *ParseDecadeLine(Lines[index]);
    const QString id = first.Id.toString();
    bool started = false;
    bool ended = false;
    int expectedDecade = DecadeOf(first.Year);
    TReadResult result;
    result.FileName = FileName;
    for (; index < LineCount(Lines); ++index) {
        const std::optional<TDecadeLine> decade = ParseDecadeLine(Lines[index]);
        if (!decade || decade->Id != first.Id) {
            break;
        }
        if (ended) {
            continue;
        }
        if (DecadeOf(decade->Year) != expectedDecade) {
            return TReadResult::Failure(TucsonBadYear, FileName, index + 1,
                                        QStringLiteral("chronology %1: decade %2 where %3 was due")
                                            .arg(id)
                                            .arg(decade->Year)
                                            .arg(expectedDecade));
        }
        for (int j = 0; j < 10 && !ended; ++j) {
            const TChronologyEntry& entry = decade->Entries[j];
            if (entry.Index == EmptyIndex) {
                ended = started;
                continue;
            }
            if (!started) {
                started = true;
                record.SetOffset(expectedDecade + j);
            }
            const bool missing = entry.Index <= 0;
            const double value = missing ? Missing : entry.Index * Scale;
            try {
                record.AppendRing(value, value, missing ? RingInserted.Get() : QString(),
                                  entry.Depth, entry.Depth / 2);
            } catch (const ERangeError&) {
                const int badLine = index + 1;
                // The rest of this chronology goes with it; the next one starts after it.
                index = SkipDecadeRun(index, first.Id);
                return TReadResult::Failure(TucsonBadValue, FileName, badLine,
                                            QStringLiteral("chronology %1: value or depth out of "
                                                           "range")
                                                .arg(id));
            }
        }
        expectedDecade += 10;
    }
    return result;
}

bool TChronologyReader::ReadNext(int& index, TRecord& record, TReadResult& result) {
    std::vector<QStringView> header;
    while (index < LineCount(Lines) && !ParseDecadeLine(Lines[index])) {
        if (!IsBlank(Lines[index])) {
            header.push_back(Lines[index]);
        }
        ++index;
    }
    if (index >= LineCount(Lines)) {
        return false;
    }
    // The three lines before the decade lines are this chronology's header.
    const TLines lastThree = TLines(header).last(std::min<size_t>(header.size(), 3));
    record.Keycode = Lines[index].left(6).toString();
    const int firstLine = index + 1;
    result = ReadDecades(index, record);
    if (result.Ok() && record.Length() == 0) {
        result = TReadResult::Failure(TucsonNoSuchSeries, FileName, firstLine,
                                      QStringLiteral("the chronology has no values"));
    }
    ApplyHeader(record, lastThree);
    record.Chrono = true;
    UpdateSignatures(record, SignatureMinDepth);
    UpdateStatistics(record);
    return true;
}

QString IdField(const QString& identifier) {
    // Trailing blanks would be lost on reading, so they are not part of the identifier.
    return TrimRight(identifier.left(6)).rightJustified(6, QLatin1Char('0'));
}

/// The year field: a sign column ("-" or blank) and at least four digits.
void AppendYearField(TFieldLine& line, int year) {
    line.Append(year < 0 ? u'-' : u' ');
    line.Digits(static_cast<quint64>(std::abs(static_cast<qint64>(year))), 4);
}

/// How many values a line starting at year holds: to the end of its decade.
int ValuesOnLine(int year) {
    const int digit = std::abs(year) % 10;
    if (year >= 0) {
        return 10 - digit;
    }
    return digit == 0 ? 10 : digit;
}

} // namespace

bool IsTucsonRingLine(QStringView line) {
    return IsRingLine(line);
}

namespace {

int CountHeaderLines(TLines lines) {
    int count = 0;
    while (count < LineCount(lines) && count < MaxHeaderLines &&
           (IsBlank(lines[count]) || !IsRingLine(lines[count]))) {
        ++count;
    }
    return count < LineCount(lines) ? count : 0;
}

/// A field of a decade line: a number right-aligned in its columns. Chronology entries always
/// fill their last column, which the six-column values of ring-width lines do not do there.
bool IsRightAlignedNumber(QStringView field) {
    // Digits up to the last column, an optional sign before them, nothing but blanks before
    // that; read from the end, as the kind of a file is judged from every line of it.
    qsizetype i = field.size();
    while (i > 0 && IsAsciiDigit(field[i - 1])) {
        --i;
    }
    if (i == field.size()) {
        return false;
    }
    if (i > 0 && (field[i - 1] == u'-' || field[i - 1] == u'+')) {
        --i;
    }
    while (i > 0 && field[i - 1].isSpace()) {
        --i;
    }
    return i == 0;
}

/// Whether a line has the chronology layout: a year in columns 7-10, then whole entries of a
/// right-aligned 4-digit index and a right-aligned 3-digit depth, nothing but blanks after the
/// last entry. A ring-width line whose columns 7-10 happen to read as a year does not.
bool HasDecadeLayout(QStringView line) {
    constexpr int FirstEntry = 10;
    constexpr int EntryWidth = 7;
    if (line.size() < FirstEntry + EntryWidth || !IsRightAlignedNumber(line.mid(6, 4))) {
        return false;
    }
    qsizetype column = FirstEntry;
    for (int j = 0; j < 10 && column + EntryWidth <= line.size(); ++j, column += EntryWidth) {
        if (!IsRightAlignedNumber(line.mid(column, 4)) ||
            !IsRightAlignedNumber(line.mid(column + 4, 3))) {
            return false;
        }
    }
    return IsBlank(line.mid(column).left(EntryWidth));
}

/// The number tokens of a ring-width line's value part and its last token.
struct TRingLineTokens {
    int Numbers = 0;
    std::optional<int> Last;
};

TRingLineTokens TokensOf(const TRingLine& fields) {
    TRingLineTokens tokens;
    ForEachToken(fields.Values, [&tokens](const TToken& token) {
        tokens.Numbers += token.IsNumber ? 1 : 0;
        tokens.Last = token.IsNumber ? std::optional<int>(token.Number) : std::nullopt;
    });
    return tokens;
}

bool IsStopMarker(std::optional<int> token) {
    return token == 999 || token == -9999;
}

/// Whether a line shows the ring-width pattern: the next line of its series (next, when the
/// file has one) starts at the year after its last value, or a stop marker ends its series.
bool ShowsRingPattern(const TRingLine& fields, const TRingLine* next) {
    if (!fields.HasYear || fields.Id.isEmpty()) {
        return false;
    }
    const TRingLineTokens tokens = TokensOf(fields);
    if (next && next->Id == fields.Id) {
        return next->HasYear && next->Year == fields.Year + tokens.Numbers;
    }
    return IsStopMarker(tokens.Last);
}

bool IsChronology(TLines lines) {
    // Evidence from every line of the file: chronology decade lines against ring-width lines,
    // so that a stretch of look-alike lines does not decide the kind of the whole file. The
    // count stops once the lines left could no longer change the outcome.
    int decadeLines = 0;
    int ringLines = 0;
    TRingLine next = lines.empty() ? TRingLine() : SplitRingLine(lines.front());
    for (int index = 0; index < LineCount(lines); ++index) {
        const int linesLeft = LineCount(lines) - index;
        if (decadeLines > ringLines + linesLeft || ringLines >= decadeLines + linesLeft) {
            break;
        }
        const TRingLine fields = next;
        const bool last = index + 1 == LineCount(lines);
        if (!last) {
            next = SplitRingLine(lines[index + 1]);
        }
        decadeLines += HasDecadeLayout(lines[index]) ? 1 : 0;
        ringLines += ShowsRingPattern(fields, last ? nullptr : &next) ? 1 : 0;
    }
    return decadeLines > ringLines;
}

int HeaderLinesOf(TLines lines, const TTucsonOptions& options) {
    return options.HeaderLines < 0 ? CountHeaderLines(lines)
                                   : std::min(options.HeaderLines, LineCount(lines));
}

/// A ring-width file as parsed, before its series become records. It holds no view of the
/// text, so the text can be freed first and the records reuse its memory.
struct TParsedRingFile {
    std::vector<TRingSeries> Series;
    QStringList Header; ///< the first three of the header lines
    int HeaderLines = 0;
};

TParsedRingFile ParseRingLines(TLines lines, const QString& fileName,
                               const TTucsonOptions& options) {
    TParsedRingFile parsed;
    parsed.HeaderLines = HeaderLinesOf(lines, options);
    for (QStringView line : lines.first(static_cast<size_t>(std::min(parsed.HeaderLines, 3)))) {
        parsed.Header.append(line.toString());
    }
    parsed.Series = TRingFileReader(lines, fileName, parsed.HeaderLines).ReadAll();
    return parsed;
}

TParsedRingFile ParseRingFile(const QString& fileName, const TTucsonOptions& options,
                              TReadResult& loaded) {
    TTextLines text;
    loaded = LoadLines(fileName, text);
    return loaded.Ok() ? ParseRingLines(text.Lines, fileName, options) : TParsedRingFile();
}

TReadResult StoreRingFile(TParsedRingFile& parsed, const QString& fileName,
                          const TTucsonOptions& options, const TReadOptions& readOptions,
                          TRecordList& records, std::vector<TTucsonSeriesInfo>* series) {
    const std::vector<QStringView> header = LineViews(parsed.Header);
    TReadResult total;
    total.FileName = fileName;
    TRingInsertedText ringInserted;
    for (TRingSeries& found : parsed.Series) {
        TReadResult one = found.Result;
        auto record = std::make_unique<TRecord>();
        if (one.Ok()) {
            one = StoreRingSeries(found, *record, readOptions.MissingRingValue, ringInserted);
        }
        if (one.Ok()) {
            if (options.UseHeader && parsed.HeaderLines > 0) {
                ApplyRingHeader(*record, header);
            }
            records.push_back(std::move(record));
        }
        if (series) {
            series->push_back(
                {found.Id, static_cast<int>(found.Values.size()), found.Precision1000, one});
        }
        // The values are in the record now; the next records can take their memory.
        std::vector<TRingValue>().swap(found.Values);
        MergeFailure(total, one);
    }
    return total;
}

TReadResult ReadChronologyLines(TLines lines, const QString& fileName, bool useHeader,
                                const TReadOptions& options, TRecordList& records) {
    TChronologyReader reader(lines, fileName, useHeader, options);
    TReadResult total;
    total.FileName = fileName;
    int index = 0;
    while (true) {
        auto record = std::make_unique<TRecord>();
        TReadResult one;
        if (!reader.ReadNext(index, *record, one)) {
            break;
        }
        if (one.Ok()) {
            records.push_back(std::move(record));
        }
        MergeFailure(total, one);
    }
    if (records.empty() && total.Ok()) {
        return TReadResult::Failure(TucsonNoSuchSeries, fileName, 0,
                                    QStringLiteral("no chronology in the file"));
    }
    return total;
}

} // namespace

int CountTucsonHeaderLines(const QStringList& lines) {
    return CountHeaderLines(LineViews(lines));
}

bool IsTucsonChronology(const QStringList& lines) {
    return IsChronology(LineViews(lines));
}

bool IsTucsonChronology(const QString& fileName) {
    TTextLines text;
    return QFileInfo(fileName).isFile() && ReadText(fileName, text) && IsChronology(text.Lines);
}

TReadResult ReadTucsonRingLines(const QStringList& lines, const QString& fileName,
                                const TTucsonOptions& options, const TReadOptions& readOptions,
                                TRecordList& records, std::vector<TTucsonSeriesInfo>* series) {
    TParsedRingFile parsed = ParseRingLines(LineViews(lines), fileName, options);
    return StoreRingFile(parsed, fileName, options, readOptions, records, series);
}

TReadResult ReadTucsonRingFile(const QString& fileName, const TTucsonOptions& options,
                               const TReadOptions& readOptions, TRecordList& records,
                               std::vector<TTucsonSeriesInfo>* series) {
    TReadResult loaded;
    TParsedRingFile parsed = ParseRingFile(fileName, options, loaded);
    if (!loaded.Ok()) {
        return loaded;
    }
    return StoreRingFile(parsed, fileName, options, readOptions, records, series);
}

TReadResult ReadTucsonRing(TRecord* record, const QString& fileName, int index,
                           const TTucsonOptions& options, const TReadOptions& readOptions,
                           bool* precision1000) {
    TReadResult loaded;
    const TParsedRingFile parsed = ParseRingFile(fileName, options, loaded);
    if (!loaded.Ok() || !record) {
        return loaded.Ok() ? TReadResult::Failure(TucsonNoSuchSeries, fileName, 0,
                                                  QStringLiteral("no record to read into"))
                           : loaded;
    }
    if (index < 0 || static_cast<size_t>(index) >= parsed.Series.size()) {
        return TReadResult::Failure(TucsonNoSuchSeries, fileName, 0,
                                    QStringLiteral("the file holds no series %1").arg(index));
    }
    const TRingSeries& found = parsed.Series[static_cast<size_t>(index)];
    if (precision1000) {
        *precision1000 = found.Precision1000;
    }
    if (!found.Result.Ok()) {
        return found.Result;
    }
    TRingInsertedText ringInserted;
    TReadResult result =
        StoreRingSeries(found, *record, readOptions.MissingRingValue, ringInserted);
    if (result.Ok() && options.UseHeader && parsed.HeaderLines > 0) {
        ApplyRingHeader(*record, LineViews(parsed.Header));
    }
    return result;
}

TReadResult ReadTucsonChronologyLines(const QStringList& lines, const QString& fileName,
                                      bool useHeader, const TReadOptions& options,
                                      TRecordList& records) {
    return ReadChronologyLines(LineViews(lines), fileName, useHeader, options, records);
}

TReadResult ReadTucsonChronologyFile(const QString& fileName, bool useHeader,
                                     const TReadOptions& options, TRecordList& records) {
    TTextLines text;
    const TReadResult loaded = LoadLines(fileName, text);
    if (!loaded.Ok()) {
        return loaded;
    }
    return ReadChronologyLines(text.Lines, fileName, useHeader, options, records);
}

TReadResult ReadTucsonChronology(TRecord* record, const QString& fileName, int index,
                                 bool useHeader, const TReadOptions& options) {
    TTextLines text;
    const TReadResult loaded = LoadLines(fileName, text);
    if (!loaded.Ok() || !record) {
        return loaded.Ok() ? TReadResult::Failure(TucsonFileMissing, fileName, 0,
                                                  QStringLiteral("no record to read into"))
                           : loaded;
    }
    TChronologyReader reader(text.Lines, fileName, useHeader, options);
    int line = 0;
    for (int number = 0;; ++number) {
        record->ClearRings();
        record->Header.clear();
        TReadResult result;
        if (!reader.ReadNext(line, *record, result)) {
            return TReadResult::Failure(
                TucsonFileMissing, fileName, 0,
                QStringLiteral("the file holds no chronology %1").arg(index));
        }
        if (number == index) {
            return result;
        }
    }
}

void WriteTucsonRecord(const TRecord& record, const QString& identifier, QStringList& lines) {
    const QString id = IdField(identifier);
    const int length = record.Length();
    int year = record.Offset;
    int index = 0;
    TFieldLine line;
    while (true) {
        line.Clear();
        line.Append(id);
        line.Append(u' ');
        AppendYearField(line, year);
        const int capacity = ValuesOnLine(year);
        int written = 0;
        for (; written < capacity && index < length; ++written, ++index) {
            // 100000 fills the field of six and gets a blank in front.
            line.Field(static_cast<qint64>(std::nearbyint(record.Values[index])), 6);
        }
        if (index >= length && written < capacity) {
            line.Field(999, 6);
            lines.append(line.ToString());
            return;
        }
        lines.append(line.ToString());
        year += written;
    }
}

QString MakeTucsonId(const QString& abbreviation, qint64 number) {
    QString digits = QString::number(number);
    const qsizetype width = std::max<qsizetype>(digits.size(), 6 - abbreviation.size());
    digits = digits.rightJustified(width, QLatin1Char('0'));
    const QString id = abbreviation + digits;
    return id.size() > 6 ? id.right(6) : id;
}

QStringList UniqueTucsonIds(const QStringList& wanted, QStringList* notes) {
    QSet<QString> reserved;
    for (const QString& id : wanted) {
        reserved.insert(IdField(id));
    }
    QSet<QString> taken;
    QStringList result;
    for (const QString& original : wanted) {
        QString id = IdField(original);
        if (taken.contains(id)) {
            const QString first = id;
            for (int number = 1; taken.contains(id) || reserved.contains(id); ++number) {
                const QString digits = QString::number(number);
                id = first.left(6 - digits.size()) + digits;
            }
            if (notes) {
                notes->append(QStringLiteral("%1 written as %2: %3 was already used")
                                  .arg(original, id, first));
            }
        }
        taken.insert(id);
        result.append(id);
    }
    return result;
}

QStringList TucsonExportLines(const TProject& project, bool all, bool generateIds,
                              const QString& abbreviation, qint64 firstNumber, QStringList* notes) {
    std::vector<TRecord*> records;
    project.CollectSelected(&records, all);
    QStringList wanted;
    qint64 number = firstNumber;
    for (const TRecord* record : records) {
        wanted.append(generateIds ? MakeTucsonId(abbreviation, number++) : record->Keycode);
    }
    const QStringList ids = UniqueTucsonIds(wanted, notes);
    QStringList lines;
    for (size_t i = 0; i < records.size(); ++i) {
        WriteTucsonRecord(*records[i], ids[static_cast<qsizetype>(i)], lines);
    }
    return lines;
}
