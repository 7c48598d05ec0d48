// Heidelberg files: one record per block of "HEADER:" lines, key=value header lines and a
// "DATA:" section in one of the layouts Tree/Single (one number a ring), HalfChrono/Double
// (value and sample depth) or Chrono/Quadro (value, depth, increasing, decreasing), either ten
// numbers a line or one "value;flags;comment" line per ring.
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"
#include "model/R4_Years.h"

#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <optional>
#include <span>

namespace {

// Reads Heidelberg text files into records and writes records back in that format. LoadLines reads
// the file into strings, LineViews turns them into views, and BlockStarts cuts them into blocks
// that run from one "HEADER:" line to the next. A TBlockReader reads one block: header fields
// until "DATA:", then the rings through ReadTreeData or ReadEntryData, StoreRings, statistics,
// signatures and finally the years. ReadBlocks reads every block, ReadHeidelberg a single block
// chosen by number, and ListHeidelbergRecords only each block's keycode and length.
// WriteHeidelbergRecord writes the header keys, the kept key fields and a Tree or Chrono data
// block.
constexpr int AbsentYear = -100000;
// SetYears refuses any first or end year beyond plus or minus MaxYear.
constexpr int MaxYear = 1000000;

/// The lines of a file as the reader parses them: views into the decoded text.
using TLines = std::span<const QStringView>;

int LineCount(TLines lines) {
    return static_cast<int>(lines.size());
}

bool StartsWithKey(QStringView line, QLatin1String key) {
    return line.startsWith(key, Qt::CaseInsensitive);
}

bool IsHeaderLine(QStringView line) {
    return StartsWithKey(line, QLatin1String("HEADER:"));
}
bool IsDataLine(QStringView line) {
    return StartsWithKey(line, QLatin1String("DATA:"));
}

int IntOrZero(QStringView text) {
    bool ok = false;
    // Text that is not a number counts as 0.
    const int value = TextToInt(text.trimmed(), &ok);
    return ok ? value : 0;
}

/// A year of the header; one that is out of any range becomes the nearest bound, which the
/// year check then refuses.
int YearOrZero(QStringView text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // Clamping to twice MaxYear keeps the cast to int in range while still failing the year check:
    // "5000000" becomes 2000000 and is refused.
    return ok ? static_cast<int>(std::clamp<qlonglong>(value, -2 * MaxYear, 2 * MaxYear)) : 0;
}

/// Numbers per ring of a data layout; 0 for a layout this reader does not know.
int NumbersPerRing(QStringView layout) {
    // Blanks around the name and its case do not count.
    const QString name = layout.trimmed().toString().toUpper();
    if (name == QLatin1String("TREE") || name == QLatin1String("SINGLE")) {
        return 1;
    }
    if (name == QLatin1String("HALFCHRONO") || name == QLatin1String("DOUBLE")) {
        return 2;
    }
    if (name == QLatin1String("CHRONO") || name == QLatin1String("QUADRO")) {
        return 4;
    }
    return 0;
}

/// The factor from a "Unit=" text to hundredths of a millimetre; nullopt when unknown. Blanks
/// and case do not count: "1/100 mm", "0.01 mm", "mm", "1/1000 mm", "0.001 mm", "micron" and
/// "µm" are all understood.
std::optional<double> UnitFactor(QStringView unit) {
    QString text = unit.trimmed().toString().toLower();
    text.remove(QLatin1Char(' '));
    if (text.isEmpty()) {
        // An empty unit leaves the values unchanged (factor 1).
        return 1.0;
    }
    // The micro sign of the 8-bit code page and the Greek mu look alike.
    for (const char16_t* micron :
         {u"\u00b5m", u"\u03bcm", u"um", u"micron", u"microns", u"micrometer", u"micrometre"}) {
        if (text == QStringView(micron)) {
            return 0.1;
        }
    }
    if (!text.endsWith(QLatin1String("mm"))) {
        return std::nullopt;
    }
    // Examples after lowering and removing blanks: "1/100mm" gives 100 / 100 = 1, "1/1000mm" gives
    // 0.1, "0,01mm" gives 0.01 × 100 = 1, "mm" gives 100, and "cm" is unknown.
    const QString size = text.chopped(2);
    if (size.isEmpty()) {
        return 100.0;
    }
    bool ok = false;
    if (size.startsWith(QLatin1String("1/"))) {
        const int divisor = size.mid(2).toInt(&ok);
        // A divisor that is zero, negative or not a number makes the unit unknown.
        return ok && divisor > 0 ? std::optional<double>(100.0 / divisor) : std::nullopt;
    }
    // A decimal comma is accepted as well as a point.
    const double millimetres = QLocale::c().toDouble(QString(size).replace(u',', u'.'), &ok);
    return ok && millimetres > 0 ? std::optional<double>(millimetres * 100) : std::nullopt;
}

bool PithValue(QStringView value) {
    // Only "1", "+", "Y", "YES" and "TRUE", in any case, mean a pith; anything else means none.
    const QString text = value.trimmed().toString().toUpper();
    return text == QLatin1String("1") || text == QLatin1String("+") || text == QLatin1String("Y") ||
           text == QLatin1String("YES") || text == QLatin1String("TRUE");
}

/// The ring information of a "value;flags;comment" remainder (rest starts at the first ";").
QString RingInfoOf(QStringView rest) {
    // The writer puts ";;" before a comment, so "12;;broken" gives rest ";;broken", empty flags
    // and the info "broken"; when both parts are present the info is "flags;comment".
    const QStringView afterValue = rest.mid(1);
    const qsizetype split = afterValue.indexOf(QLatin1Char(';'));
    // Without a second ";" the whole remainder is the info.
    if (split < 0) {
        return afterValue.toString();
    }
    const QStringView flags = afterValue.left(split);
    const QStringView comment = afterValue.mid(split + 1);
    if (flags.isEmpty()) {
        return comment.toString();
    }
    if (comment.isEmpty()) {
        return flags.toString();
    }
    return afterValue.toString();
}

/// The header of one block as read.
struct TBlockHeader {
    // AbsentYear marks a year field the header did not give.
    int EndYear = AbsentYear;
    int EndYearRel = AbsentYear;
    int BeginYear = AbsentYear;
    // StoreRings multiplies every raw value by this factor.
    double UnitFactor = 1;
    // Set from "DataFormat=" when that layout has more than one number a ring; Read uses it for
    // the chronology flag.
    bool ChronoFormat = false;
    // Kept as text and compared with the count of values after reading, only to warn.
    QString LengthText;
};

/// One ring as the data section gives it, before it becomes part of the record.
struct TRingEntry {
    double Value = 0;
    // Depth and Increasing stay 1 for Tree data, which has no counts.
    qint32 Depth = 1;
    qint32 Increasing = 1;
    QString Info;
    // Zero-based line index of the ring's first number, used in messages.
    int Line = 0;
};

// Reads one block, from its "HEADER:" line (Begin) up to but not including End. FileName and
// Options are held as references and Lines as views, so they must outlive the reader; header,
// rings and warnings accumulate in members, so each reader serves one Read.
class TBlockReader {
public:
    TBlockReader(TLines lines, int begin, int end, const QString& fileName,
                 const TReadOptions& options)
        : Lines(lines), Begin(begin), End(end), FileName(fileName), Options(options) {}

    TReadResult Read(TRecord& record);

private:
    TReadResult Fail(int code, int lineIndex, const QString& message) const {
        // Messages count lines from 1, the indexes from 0.
        return TReadResult::Failure(code, FileName, lineIndex + 1, message);
    }
    std::optional<TReadResult> ReadHeaderLine(QStringView line, int index, TRecord& record);
    void ReadTreeData(int first);
    void ReadEntryData(int first, int numbersPerRing);
    TReadResult StoreRings(TRecord& record);
    /// False when the years lie beyond what the program can show.
    bool SetYears(TRecord& record) const;

    const TLines Lines;
    const int Begin;
    const int End;
    const QString& FileName;
    const TReadOptions& Options;
    // Supplies the info for rings whose value equals the missing-ring value.
    TRingInsertedText RingInserted;
    TBlockHeader Header;
    std::vector<TRingEntry> Rings;
    // Non-fatal notes, returned with the result.
    QStringList Warnings;
};

std::optional<TReadResult> TBlockReader::ReadHeaderLine(QStringView line, int index,
                                                        TRecord& record) {
    // The block's own "HEADER:" line carries no field.
    if (IsHeaderLine(line)) {
        return std::nullopt;
    }
    // A field is its key up to the first "=" and its value after it; a line without one
    // is kept as header text.
    const qsizetype valueStart = line.indexOf(QLatin1Char('=')) + 1;
    // The key keeps its "=" and is not trimmed, so "Keycode =" does not match and is kept as
    // header text; text values keep their blanks.
    const QStringView key = line.left(valueStart);
    const QStringView value = line.mid(valueStart);
    const auto is = [key](const char* name) {
        return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("KEYCODE=")) {
        record.Keycode = value.toString();
    } else if (is("LENGTH=")) {
        Header.LengthText = value.toString();
    } else if (is("LOCATION=")) {
        record.Location = value.toString();
    } else if (is("SPECIES=")) {
        record.Species = value.toString();
    } else if (is("WALDKANTE=")) {
        record.Waldkante = value.toString();
    } else if (is("DATEENDREL=")) {
        Header.EndYearRel = YearOrZero(value);
    } else if (is("DATEEND=")) {
        // DateEnd wins over DateEndRel in SetYears, whatever their order in the header.
        Header.EndYear = YearOrZero(value);
    } else if (is("DATEBEGIN=")) {
        Header.BeginYear = YearOrZero(value);
    } else if (is("FIRSTVALIDRING=")) {
        record.FirstValidRing = IntOrZero(value);
    } else if (is("LASTVALIDRING=")) {
        record.LastValidRing = IntOrZero(value);
    } else if (is("SAPWOODRINGS=")) {
        record.SapWood = IntOrZero(value);
    } else if (is("PITH=")) {
        record.Pith = PithValue(value);
    } else if (is("DATAFORMAT=")) {
        Header.ChronoFormat = NumbersPerRing(value.trimmed()) > 1;
    } else if (is("UNIT=")) {
        const std::optional<double> factor = UnitFactor(value);
        if (!factor) {
            // An unknown unit is the only header failure, and it ends the block's reading at once.
            return Fail(FHUnknownLayout, index, QStringLiteral("unknown unit \"%1\"").arg(line));
        }
        Header.UnitFactor = *factor;
    } else {
        // Unknown fields and lines without "=" stay in record.Header, from where WriteKeyFields
        // can write them out again.
        record.Header.append(line.toString());
    }
    return std::nullopt;
}

void TBlockReader::ReadTreeData(int first) {
    for (int index = first; index < End; ++index) {
        // Tokens end at a blank or ";": "  12  15;;bark" gives 12, then 15 with the info "bark".
        QStringView rest = Lines[index];
        QStringView token;
        while (true) {
            SplitToken(rest, token, rest);
            // An empty token means the line is used up, or what remains starts with ";".
            if (token.isEmpty()) {
                break;
            }
            TRingEntry ring;
            if (rest.startsWith(QLatin1Char(';'))) {
                ring.Info = RingInfoOf(rest);
                rest = QStringView(); // the information runs to the end of the line
            }
            bool ok = false;
            const int number = TextToInt(token, &ok);
            if (!ok || number < 0) {
                // A token that is not a whole number, or is negative, is dropped together with any
                // info it carried.
                continue;
            }
            ring.Value = number;
            ring.Line = index;
            Rings.push_back(std::move(ring));
        }
    }
}

void TBlockReader::ReadEntryData(int first, int numbersPerRing) {
    int numbers[4] = {0, 0, 0, 0};
    int count = 0;
    // ring and count persist across lines, so one ring's numbers may span lines; its Line is where
    // its first number stands.
    TRingEntry ring;
    for (int index = first; index < End; ++index) {
        QStringView rest = Lines[index];
        QStringView token;
        while (true) {
            SplitToken(rest, token, rest);
            if (token.isEmpty()) {
                break;
            }
            if (count == 0) {
                ring = TRingEntry();
                ring.Line = index;
            }
            if (rest.startsWith(QLatin1Char(';'))) {
                ring.Info = RingInfoOf(rest);
                rest = QStringView();
            }
            // Here text that is not a number counts as 0 instead of being dropped, so the numbers
            // of each ring stay aligned.
            numbers[count++] = IntOrZero(token);
            if (count < numbersPerRing) {
                continue;
            }
            count = 0;
            // Chrono "120 5 3 2" gives value 120, depth 5 and increasing 3; Double "120 6" gives
            // increasing 6 / 2 = 3.
            ring.Value = numbers[0];
            // A depth of 0 is read as 1.
            ring.Depth = numbers[1] == 0 ? 1 : numbers[1];
            // Without counts of their own (two numbers a ring) half the series are taken as
            // increasing, which marks no year as a pointer year.
            ring.Increasing = numbersPerRing == 4 ? numbers[2] : ring.Depth / 2;
            if (Rings.empty()) {
                // The first ring has no year before it, so its whole depth counts as increasing.
                ring.Increasing = ring.Depth;
            }
            Rings.push_back(std::move(ring));
        }
    }
    // In a two-number layout "120 6 130" leaves count at 1, and the half entry for 130 is dropped
    // with this warning.
    if (count != 0) {
        Warnings.append(FileProblemText(FileName, ring.Line + 1,
                                        QStringLiteral("incomplete last entry left out")));
    }
}

TReadResult TBlockReader::StoreRings(TRecord& record) {
    // Zeros at the end are the padding of the last line; a zero inside is a ring of its own.
    while (!Rings.empty() && Rings.back().Value == 0) {
        Rings.pop_back();
    }
    const double missing = Options.MissingRingValue;
    record.ReserveRings(static_cast<int>(Rings.size()));
    for (TRingEntry& ring : Rings) {
        // Example: raw 125 with "Unit=1/1000 mm" (factor 0.1) is stored as 12.5.
        const double value = ring.Value * Header.UnitFactor;
        if (value == missing && ring.Info.isEmpty()) {
            // A ring equal to the missing-ring value gets the inserted-ring text, unless the file
            // gave its own info.
            ring.Info = RingInserted.Get();
        }
        try {
            record.AppendRing(value, value, ring.Info, ring.Depth, ring.Increasing);
        } catch (const ERangeError&) {
            // A value out of range discards every ring stored so far, leaving the record empty.
            record.ClearRings();
            return Fail(FHBadValue, ring.Line, QStringLiteral("value or depth outside 0..100000"));
        }
    }
    return TReadResult();
}

bool TBlockReader::SetYears(TRecord& record) const {
    const int length = record.Length();
    int endYear = AbsentYear;
    // DateEnd overrides DateEndRel; DateBegin is used only when neither is given.
    if (Header.EndYearRel != AbsentYear) {
        endYear = Header.EndYearRel;
    }
    if (Header.EndYear != AbsentYear) {
        endYear = Header.EndYear;
    }
    int firstYear = 0;
    if (endYear != AbsentYear) {
        // DateEnd=1990 with 50 rings gives first year 1941; DateBegin=1941 with 50 rings gives end
        // year 1990.
        firstYear = endYear - length + 1;
    } else if (Header.BeginYear != AbsentYear) {
        firstYear = Header.BeginYear;
        endYear = firstYear + length - 1;
    } else {
        // Without any year the offset is left as it was and the block still reads.
        return true;
    }
    if (std::abs(endYear) > MaxYear || std::abs(firstYear) > MaxYear) {
        return false;
    }
    // Without a year zero the file's year -1 is the year before 1, internally year 0.
    if (!Options.UseYearZero && endYear <= -1) {
        // Example: DateEnd=-1 with 10 rings covers the file's years -10..-1, which become internal
        // years -9..0.
        ++firstYear;
    }
    record.SetOffset(firstYear);
    return true;
}

TReadResult TBlockReader::Read(TRecord& record) {
    int dataLine = -1;
    // Everything before the "DATA:" line is header, starting with the block's "HEADER:" line
    // itself.
    for (int index = Begin; index < End; ++index) {
        if (IsDataLine(Lines[index])) {
            dataLine = index;
            break;
        }
        if (auto failure = ReadHeaderLine(Lines[index], index, record)) {
            return *failure;
        }
    }
    // A block without a "DATA:" line, or with it as the block's last line, has no data.
    if (dataLine < 0 || dataLine + 1 >= End) {
        return Fail(FHNoData, Begin, QStringLiteral("the record has no data"));
    }
    // The layout name follows the five characters of "DATA:", as in "DATA:Tree".
    const int numbersPerRing = NumbersPerRing(Lines[dataLine].mid(5));
    if (numbersPerRing == 0) {
        return Fail(FHUnknownLayout, dataLine,
                    QStringLiteral("unknown data layout \"%1\"").arg(Lines[dataLine]));
    }
    if (numbersPerRing == 1) {
        ReadTreeData(dataLine + 1);
    } else {
        ReadEntryData(dataLine + 1, numbersPerRing);
    }
    TReadResult result = StoreRings(record);
    if (!result.Ok()) {
        return result;
    }
    // Every value may have been a trailing zero, or every token dropped as not a number.
    if (record.Length() == 0) {
        return Fail(FHNoData, dataLine, QStringLiteral("the record has no values"));
    }
    // The valid-ring range applies when either bound is set.
    record.UseValidRingsOnly = record.FirstValidRing > 0 || record.LastValidRing > 0;
    UpdateStatistics(record);
    const bool deep = UpdateSignatures(record, Options.SignatureMinDepth);
    // The record counts as a chronology when UpdateSignatures reports so for the option's minimum
    // depth, or when both the data and the "DataFormat=" header give more than one number a ring.
    record.Chrono = deep || (numbersPerRing > 1 && Header.ChronoFormat);
    // Statistics and signatures come first; SetYears uses only the record length, and a year
    // failure clears the rings again.
    if (!SetYears(record)) {
        record.ClearRings();
        return Fail(FHBadValue, Begin, QStringLiteral("the years lie out of range"));
    }
    bool lengthOk = false;
    const int length = Header.LengthText.trimmed().toInt(&lengthOk);
    // A Length that is absent or not a number is not checked, and a mismatch is only a warning.
    if (lengthOk && length != record.Length()) {
        Warnings.append(FileProblemText(FileName, Begin + 1,
                                        QStringLiteral("%1: Length=%2 but %3 values")
                                            .arg(record.Keycode)
                                            .arg(length)
                                            .arg(record.Length())));
    }
    // result is the success from StoreRings; the warnings gathered while reading go out with it.
    result.FileName = FileName;
    result.Warnings = Warnings;
    return result;
}

/// Line indexes of the "HEADER:" lines, in file order.
std::vector<int> BlockStarts(TLines lines) {
    std::vector<int> starts;
    for (int index = 0; index < LineCount(lines); ++index) {
        // Lines before the first "HEADER:" belong to no block and are never read.
        if (IsHeaderLine(lines[index])) {
            starts.push_back(index);
        }
    }
    return starts;
}

int BlockEnd(const std::vector<int>& starts, size_t block, TLines lines) {
    // A block ends where the next one begins, the last one at the end of the file.
    return block + 1 < starts.size() ? starts[block + 1] : LineCount(lines);
}

/// The lines of a file as strings of their own: the decoded text is freed before the records
/// are built, so that they reuse its memory (fresh memory costs a page fault per page).
TReadResult LoadLines(const QString& fileName, QStringList& lines) {
    QString error;
    // A missing file and a failed read both report FHFileMissing; the latter carries
    // ReadTextLines' error text.
    if (!QFileInfo(fileName).isFile()) {
        return TReadResult::Failure(FHFileMissing, fileName, 0,
                                    QStringLiteral("the file does not exist"));
    }
    if (!ReadTextLines(fileName, lines, &error)) {
        return TReadResult::Failure(FHFileMissing, fileName, 0, error);
    }
    return TReadResult();
}

/// A ring's value in its field, marked "*" as a pointer year when asked.
void AppendValueField(TFieldLine& line, const TRecord& record, int index, int width,
                      std::optional<int> markFrom) {
    // The value is rounded to the nearest integer, and the field gets the "*" mark when the ring's
    // signature reaches markFrom.
    const bool pointerYear = markFrom && record.Signatures[index] >= *markFrom;
    line.Field(static_cast<qint64>(std::nearbyint(record.Values[index])), width,
               pointerYear ? u'*' : 0);
}

QString FieldText(const TRecord& record, int index, int width) {
    TFieldLine line;
    AppendValueField(line, record, index, width, std::nullopt);
    return line.ToString();
}

QString NumberField(qint64 number, int width) {
    TFieldLine line;
    line.Field(number, width);
    return line.ToString();
}

QString OneLineInfo(const QString& info) {
    QString text = info;
    // Line breaks become blanks so that a text cannot split one header or data line into two.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

/// The four-entry lines of a chronology. They have no place for ring information, which
/// other readers of the format would not expect there: it is left out.
void WriteChronoBlock(const TRecord& record, QStringList& lines, std::optional<int> markFrom,
                      int width) {
    const int length = record.Length();
    TFieldLine line;
    // Four rings a line with four fields each: 6 rings give two lines, the second padded with two
    // rings of four zeros, which the reader drops again as trailing zero values.
    for (int first = 0; first < length; first += 4) {
        line.Clear();
        for (int h = first; h < first + 4; ++h) {
            if (h >= length) {
                for (int k = 0; k < 4; ++k) {
                    line.Field(0, width);
                }
                continue;
            }
            // The first ring's increasing and decreasing counts are written as 0; later rings
            // write the depth minus the increasing count as decreasing.
            const qint32 increasing = h == 0 ? 0 : record.Increasing[h];
            const qint32 decreasing = h == 0 ? 0 : record.Depths[h] - record.Increasing[h];
            AppendValueField(line, record, h, width, markFrom);
            line.Field(record.Depths[h], width);
            line.Field(increasing, width);
            line.Field(decreasing, width);
        }
        lines.append(line.ToString());
    }
}

void WriteTreeBlock(const TRecord& record, QStringList& lines, int width, bool addRingInfo) {
    const int length = record.Length();
    TFieldLine line;
    for (int first = 0; first < length; first += 10) {
        bool groupHasInfo = false;
        // The info check covers only the existing rings of this group of ten, and only when
        // addRingInfo is set.
        for (int i = first; i < std::min(first + 10, length) && addRingInfo; ++i) {
            groupHasInfo = groupHasInfo || !record.RingInfos[i].isEmpty();
        }
        line.Clear();
        for (int i = first; i < first + 10; ++i) {
            if (i >= length) {
                // A group with any info is written one value a line, as "value;;info" where a ring
                // has info, and its padding zeros get a line each; 12 rings with info on ring 11
                // give one line of ten values, then ten single lines for rings 11 and 12 and eight
                // zeros.
                if (groupHasInfo) {
                    lines.append(NumberField(0, width));
                } else {
                    line.Field(0, width);
                }
                continue;
            }
            if (!groupHasInfo) {
                AppendValueField(line, record, i, width, std::nullopt);
                continue;
            }
            const QString field = FieldText(record, i, width);
            const QString& info = record.RingInfos[i];
            lines.append(info.isEmpty() ? field : field + QLatin1String(";;") + OneLineInfo(info));
        }
        if (!groupHasInfo) {
            lines.append(line.ToString());
        }
    }
}

/// Keys the writer writes itself; header lines of these names are not written again.
bool IsWrittenKey(const QString& name) {
    // Compared without case, so a header line "dateend=..." is skipped like "DateEnd=...".
    static const QStringList keys = {
        QStringLiteral("KEYCODE"),        QStringLiteral("LENGTH"),
        QStringLiteral("DATEEND"),        QStringLiteral("DATEENDREL"),
        QStringLiteral("DATEBEGIN"),      QStringLiteral("SPECIES"),
        QStringLiteral("LOCATION"),       QStringLiteral("PITH"),
        QStringLiteral("WALDKANTE"),      QStringLiteral("SAPWOODRINGS"),
        QStringLiteral("FIRSTVALIDRING"), QStringLiteral("LASTVALIDRING"),
        QStringLiteral("UNIT"),           QStringLiteral("DATAFORMAT")};
    return keys.contains(name.toUpper());
}

void WriteKeyFields(const TRecord& record, QStringList& lines, const QStringList* keyFieldNames) {
    if (keyFieldNames) {
        // With a name list only those names are written, each as "name=value" taken from the
        // header, and only when the value is not empty.
        for (const QString& name : *keyFieldNames) {
            const QString value = GetHeaderValue(name, record.Header);
            if (!value.isEmpty()) {
                lines.append(name + QLatin1Char('=') + value);
            }
        }
        return;
    }
    for (const QString& line : record.Header) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Without a list every header line with a key before "=" is copied unless the writer
        // writes that key itself; lines with no "=" or starting with it are left out.
        if (equals > 0 && !IsWrittenKey(line.left(equals))) {
            lines.append(OneLineInfo(line));
        }
    }
}

} // namespace

void SplitToken(QStringView text, QStringView& token, QStringView& rest) {
    qsizetype start = 0;
    // Only blanks separate tokens; a tab stays part of a token.
    while (start < text.size() && text[start] == QLatin1Char(' ')) {
        ++start;
    }
    qsizetype stop = start;
    // A token holds at most 255 characters; a longer run is split, the remainder coming back as
    // the next token.
    while (stop < text.size() && stop - start < 255 && text[stop] != QLatin1Char(' ') &&
           text[stop] != QLatin1Char(';')) {
        ++stop;
    }
    token = text.mid(start, stop - start);
    // rest starts at the stopping character, so a following ";" stays visible to the caller.
    rest = text.mid(stop);
}

bool IsHeidelbergFile(const QString& fileName) {
    QStringList lines;
    if (!QFileInfo(fileName).isFile() || !ReadTextLines(fileName, lines)) {
        return false;
    }
    // Only the first line is checked, in any case.
    return !lines.isEmpty() && IsHeaderLine(lines.first());
}

TReadResult ListHeidelbergRecords(const QString& fileName, QStringList& list) {
    QStringList fileLines;
    TReadResult result = LoadLines(fileName, fileLines);
    if (!result.Ok()) {
        return result;
    }
    const std::vector<QStringView> views = LineViews(fileLines);
    const TLines lines = views;
    // Listing demands "HEADER:" on the first line, unlike reading, and reports code 2 otherwise.
    if (lines.empty() || !IsHeaderLine(lines.front())) {
        return TReadResult::Failure(2, fileName, 1, QStringLiteral("not a Heidelberg file"));
    }
    // The list is cleared only once the file is known to be Heidelberg; on failure it keeps its
    // old contents.
    list.clear();
    const std::vector<int> starts = BlockStarts(lines);
    for (size_t block = 0; block < starts.size(); ++block) {
        // Each block names itself; nothing carries over from the block before.
        QStringView keycode;
        QStringView length;
        for (int index = starts[block]; index < BlockEnd(starts, block, lines); ++index) {
            const QStringView line = lines[index];
            if (IsDataLine(line)) {
                break;
            }
            if (StartsWithKey(line, QLatin1String("KEYCODE="))) {
                keycode = line.mid(8);
            } else if (StartsWithKey(line, QLatin1String("LENGTH="))) {
                length = line.mid(7);
            }
        }
        // Each entry is "keycode [length]" with the raw text after each "=", such as "ABC01
        // [120]"; a missing key leaves its part empty.
        QString entry = keycode.toString();
        entry += QLatin1String(" [");
        entry += length;
        entry += QLatin1Char(']');
        list.append(entry);
    }
    result.FileName = fileName;
    return result;
}

TReadResult ReadHeidelberg(TRecord* record, const QString& fileName, int recordNumber,
                           const TReadOptions& options) {
    if (!record) {
        return TReadResult::Failure(FHNoRecordObject, fileName, 0,
                                    QStringLiteral("no record to read into"));
    }
    QStringList fileLines;
    TReadResult result = LoadLines(fileName, fileLines);
    if (!result.Ok()) {
        return result;
    }
    const std::vector<QStringView> views = LineViews(fileLines);
    const TLines lines = views;
    const std::vector<int> starts = BlockStarts(lines);
    // recordNumber counts blocks from 1 in file order; lines before the first "HEADER:" do not
    // count.
    if (recordNumber < 1 || static_cast<size_t>(recordNumber) > starts.size()) {
        return TReadResult::Failure(
            FHNoSuchRecord, fileName, 0,
            QStringLiteral("the file holds no record number %1").arg(recordNumber));
    }
    const size_t block = static_cast<size_t>(recordNumber - 1);
    TBlockReader reader(lines, starts[block], BlockEnd(starts, block, lines), fileName, options);
    return reader.Read(*record);
}

namespace {

TReadResult ReadBlocks(TLines lines, const QString& fileName, const TReadOptions& options,
                       TRecordList& records) {
    TReadResult result;
    result.FileName = fileName;
    const std::vector<int> starts = BlockStarts(lines);
    if (starts.empty()) {
        return TReadResult::Failure(FHNoSuchRecord, fileName, 0,
                                    QStringLiteral("no \"HEADER:\" line: not a Heidelberg file"));
    }
    for (size_t block = 0; block < starts.size(); ++block) {
        auto record = std::make_unique<TRecord>();
        TBlockReader reader(lines, starts[block], BlockEnd(starts, block, lines), fileName,
                            options);
        // Each block gets a fresh record and reader, so nothing carries over between blocks.
        const TReadResult one = reader.Read(*record);
        result.Warnings.append(one.Warnings);
        // Good records are kept even when other blocks fail.
        if (one.Ok()) {
            records.push_back(std::move(record));
            continue;
        }
        // The result keeps the first failure's code, line and message, while every failure's text
        // is added to the warnings.
        if (result.Ok()) {
            result.Code = one.Code;
            result.Line = one.Line;
            result.Message = one.Message;
        }
        result.Warnings.append(one.Text());
    }
    return result;
}

} // namespace

TReadResult ReadHeidelbergLines(const QStringList& lines, const QString& fileName,
                                const TReadOptions& options, TRecordList& records) {
    // Lines already in memory are read the same way as a file's.
    return ReadBlocks(LineViews(lines), fileName, options, records);
}

TReadResult ReadHeidelbergFile(const QString& fileName, const TReadOptions& options,
                               TRecordList& records) {
    QStringList fileLines;
    TReadResult result = LoadLines(fileName, fileLines);
    if (!result.Ok()) {
        return result;
    }
    return ReadBlocks(LineViews(fileLines), fileName, options, records);
}

void WriteDataBlock(const TRecord& record, QStringList& lines, bool asChrono,
                    std::optional<int> markFrom, int width, bool addRingInfo) {
    // The Chrono layout is used only when asked for and the record is a chronology; otherwise
    // Tree.
    if (asChrono && record.Chrono) {
        WriteChronoBlock(record, lines, markFrom, width);
    } else {
        WriteTreeBlock(record, lines, width, addRingInfo);
    }
}

void WriteHeidelbergRecord(const TRecord* record, QStringList* lines, bool useYearZero,
                           bool chronosAsChronos, bool addRingInfo,
                           const QStringList* keyFieldNames) {
    // A null record or list writes nothing.
    if (!record || !lines) {
        return;
    }
    const bool asChrono = record->Chrono && chronosAsChronos;
    lines->append(QStringLiteral("HEADER:"));
    lines->append(QStringLiteral("Keycode=") + OneLineInfo(record->Keycode));
    lines->append(QStringLiteral("Length=") + QString::number(record->Length()));
    // DateEnd is written as a display year, which depends on useYearZero.
    lines->append(QStringLiteral("DateEnd=") +
                  QString::number(DisplayYear(record->EndYear(), useYearZero)));
    lines->append(QStringLiteral("Species=") + OneLineInfo(record->Species));
    lines->append(QStringLiteral("Location=") + OneLineInfo(record->Location));
    if (record->Pith) {
        lines->append(QStringLiteral("Pith=1"));
    }
    if (!record->Waldkante.isEmpty()) {
        // Only the first three characters of the Waldkante text are written.
        lines->append(QStringLiteral("WaldKante=") + OneLineInfo(record->Waldkante.left(3)));
    }
    // Optional keys are written only when they carry a value.
    if (record->SapWood > 0) {
        lines->append(QStringLiteral("SapWoodRings=") + QString::number(record->SapWood));
    }
    if (record->FirstValidRing > 0) {
        lines->append(QStringLiteral("FirstValidRing=") + QString::number(record->FirstValidRing));
    }
    if (record->LastValidRing > 0) {
        lines->append(QStringLiteral("LastValidRing=") + QString::number(record->LastValidRing));
    }
    // Other header fields follow the writer's own keys, before the "DATA:" line.
    WriteKeyFields(*record, *lines, keyFieldNames);
    lines->append(asChrono ? QStringLiteral("DATA:Chrono") : QStringLiteral("DATA:Tree"));
    // Chrono fields are 5 wide and Tree fields 6; no pointer years are marked in this output.
    WriteDataBlock(*record, *lines, asChrono, std::nullopt, asChrono ? 5 : 6, addRingInfo);
}

QStringList HeidelbergExportLines(const TProject& project, bool all, bool useYearZero,
                                  bool chronosAsChronos, bool addRingInfo,
                                  const QStringList* keyFieldNames) {
    std::vector<TRecord*> records;
    // Records come from the project's CollectSelected with the all flag, and their blocks are
    // written one after another in the order it gives.
    project.CollectSelected(&records, all);
    QStringList lines;
    for (const TRecord* record : records) {
        WriteHeidelbergRecord(record, &lines, useYearZero, chronosAsChronos, addRingInfo,
                              keyFieldNames);
    }
    return lines;
}
