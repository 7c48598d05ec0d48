// Hemmenhofen files: a header line in fixed columns per record, starting with ".", then its
// data lines.
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"

#include <QFileInfo>

namespace {

constexpr int FieldWidth = 4; ///< the width of a data field as the format writes it
/// What the writer puts in the columns of an empty waney edge and an empty sequence.
const QLatin1String NoWaneyEdge("---");
const QLatin1String NoSequence("----");
constexpr int TreeNoWidth = 5;
constexpr int ProjectWidth = 8;
constexpr int LocationWidth = 15;

bool IsHeaderLine(QStringView line) {
    return line.startsWith(QLatin1Char('.'));
}

bool IsEmptyLine(QStringView line) {
    return line.trimmed().isEmpty();
}

/// Columns first..last (1-based, inclusive) of a line; blanks where the line is shorter.
QStringView Columns(QStringView line, int first, int last) {
    if (line.size() < first) {
        return {};
    }
    return line.mid(first - 1, std::min<qsizetype>(last - first + 1, line.size() - first + 1));
}

QChar Column(QStringView line, int column) {
    return line.size() >= column ? line[column - 1] : QChar(u' ');
}

/// A data line as fixed-width fields: every field of FieldWidth characters holds a number,
/// right-aligned, so that neighbours touch only where a number fills its field.
bool IsFixedWidthLine(QStringView line) {
    if (line.size() % FieldWidth != 0) {
        return false;
    }
    for (qsizetype at = 0; at < line.size(); at += FieldWidth) {
        const QStringView field = line.mid(at, FieldWidth).trimmed();
        bool read = false;
        [[maybe_unused]] const int number = field.toInt(&read);
        if (!read || line[at + FieldWidth - 1] == u' ') {
            return false;
        }
    }
    return true;
}

/// Whether every data line of the file is written in fixed-width fields.
bool IsFixedWidthFile(const QStringList& lines) {
    bool anyData = false;
    for (const QString& line : lines) {
        if (IsHeaderLine(line) || IsEmptyLine(line)) {
            continue;
        }
        anyData = true;
        if (!IsFixedWidthLine(line)) {
            return false;
        }
    }
    return anyData;
}

/// The tokens of a data line: its fixed-width fields, or what blanks separate.
QList<QStringView> DataTokens(QStringView line, bool fixedWidth) {
    QList<QStringView> tokens;
    if (fixedWidth) {
        for (qsizetype at = 0; at + FieldWidth <= line.size(); at += FieldWidth) {
            tokens.append(line.mid(at, FieldWidth).trimmed());
        }
        return tokens;
    }
    for (QStringView token : line.tokenize(u' ', Qt::SkipEmptyParts)) {
        tokens.append(token);
    }
    return tokens;
}

struct TRecordReader {
    const QStringList& Lines;
    const QString& FileName;
    QString Extension;
    bool FixedWidth;

    TReadResult Fail(int code, int line, const QString& message) const {
        return TReadResult::Failure(code, FileName, line + 1, message);
    }

    TReadResult ReadHeader(TRecord& record, int index) const {
        const QStringView line = Lines[index];
        const QString treeNo = Columns(line, 2, 6).trimmed().toString();
        record.Chrono = Column(line, 9) == u'+';
        const QString project = Columns(line, 9, 17).trimmed().toString();
        record.Header.append(QStringLiteral("TreeNo=") + treeNo);
        record.Header.append(QStringLiteral("Project=") + project);
        record.Location = Columns(line, 20, 34).trimmed().toString();
        record.Species = Columns(line, 35, 37).trimmed().toString();
        record.Pith = Column(line, 39) == u'M';
        bool read = false;
        record.SapWood = Columns(line, 41, 43).trimmed().toInt(&read);
        const QStringView waneyEdge = Columns(line, 45, 47);
        record.Waldkante = waneyEdge == NoWaneyEdge ? QString() : waneyEdge.toString();
        const QString sequence = Columns(line, 76, 79).trimmed().toString();
        if (!sequence.isEmpty() && sequence != NoSequence) {
            record.Header.append(QStringLiteral("Sequence=") + sequence);
        }
        QString keycode = project.isEmpty() ? treeNo : project + Extension + treeNo;
        record.Keycode = record.Chrono ? keycode.mid(1) : keycode;
        const int firstYear = Columns(line, 53, 58).trimmed().toInt(&read);
        if (!read) {
            return Fail(HemBadYear, index,
                        QStringLiteral("the first year \"%1\" is not a number")
                            .arg(Columns(line, 53, 58).trimmed()));
        }
        record.SetOffset(firstYear);
        return TReadResult();
    }

    /// Appends the rings of one data line; a value or depth beyond the ring lists fails.
    TReadResult ReadData(TRecord& record, int index) const {
        const QList<QStringView> tokens = DataTokens(Lines[index], FixedWidth);
        const int numbersPerRing = record.Chrono ? 4 : 1;
        for (qsizetype at = 0; at + numbersPerRing <= tokens.size(); at += numbersPerRing) {
            bool read = false;
            const int value = tokens[at].toInt(&read);
            if (!read || value <= 0) {
                continue; // missing rings and words are not rings of the series
            }
            int depth = 1;
            int increasing = 1;
            if (record.Chrono) {
                depth = tokens[at + 1].toInt();
                increasing = tokens[at + 2].toInt();
            }
            try {
                record.AppendRing(value, value, QString(), depth, increasing);
            } catch (const ERangeError&) {
                return Fail(HemBadValue, index, QStringLiteral("value or depth outside 0..100000"));
            }
        }
        return TReadResult();
    }

    /// Reads the record whose header line is at index, its data up to the next header line.
    TReadResult Read(TRecord& record, int index) const {
        TReadResult result = ReadHeader(record, index);
        for (int line = index + 1; result.Ok() && line < Lines.size(); ++line) {
            if (IsHeaderLine(Lines[line])) {
                break;
            }
            result = ReadData(record, line);
        }
        if (!result.Ok()) {
            record.ClearRings();
        }
        UpdateStatistics(record);
        return result;
    }
};

} // namespace

TReadResult ReadHemmenhofenLines(const QStringList& lines, const QString& fileName,
                                 TRecordList& records) {
    if (lines.isEmpty() || !IsHeaderLine(lines.front())) {
        return TReadResult::Failure(HemFileMissing, fileName, 1,
                                    QStringLiteral("not a Hemmenhofen file"));
    }
    const QString suffix = QFileInfo(fileName).suffix();
    const TRecordReader reader{lines, fileName,
                               suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix,
                               IsFixedWidthFile(lines)};
    TReadResult first;
    // An empty line ends the records; a header line that is the file's last line has no data.
    for (int index = 0; index + 1 < lines.size() && !IsEmptyLine(lines[index]); ++index) {
        if (!IsHeaderLine(lines[index])) {
            continue;
        }
        auto record = std::make_unique<TRecord>();
        const TReadResult result = reader.Read(*record, index);
        if (result.Ok()) {
            records.push_back(std::move(record));
            continue;
        }
        if (first.Ok()) {
            first = result;
        }
        first.Warnings.append(result.Text());
    }
    return first;
}

TReadResult ReadHemmenhofenFile(const QString& fileName, TRecordList& records) {
    QStringList lines;
    QString error;
    if (!QFileInfo(fileName).isFile() || !ReadTextLines(fileName, lines, &error)) {
        return TReadResult::Failure(HemFileMissing, fileName, 0,
                                    error.isEmpty() ? QStringLiteral("the file does not exist")
                                                    : error);
    }
    return ReadHemmenhofenLines(lines, fileName, records);
}

TReadResult ReadHemmenhofen(TRecord* record, const QString& fileName, int n) {
    TRecordList records;
    TReadResult result = ReadHemmenhofenFile(fileName, records);
    if (result.Code == HemFileMissing) {
        return result;
    }
    if (n < 0 || n >= static_cast<int>(records.size())) {
        return result.Ok() ? TReadResult::Failure(HemNoSuchRecord, fileName, 0,
                                                  QStringLiteral("no record %1").arg(n + 1))
                           : result;
    }
    const TRecord& read = *records[static_cast<size_t>(n)];
    CopyRecord(&read, record);
    return TReadResult();
}

namespace {

QString LeftAligned(const QString& text, int width) {
    return text.leftJustified(width, QLatin1Char(' '));
}

QString RightAligned(const QString& text, int width) {
    return text.rightJustified(width, QLatin1Char(' '));
}

QString Number(qint64 number, int width) {
    return RightAligned(QString::number(number), width);
}

/// The project as the header line holds it: a chronology's "+" stands in its own column.
QString WrittenProject(const TRecord& record) {
    QString project = GetHeaderValue(QStringLiteral("Project"), record.Header);
    if (project.startsWith(QLatin1Char('+'))) {
        project.remove(0, 1);
    }
    return LeftAligned(project.left(ProjectWidth), ProjectWidth);
}

QString HeaderLine(const TRecord& record, bool asChrono) {
    const QString sequence = GetHeaderValue(QStringLiteral("Sequence"), record.Header).left(4);
    // Waney edge padded to its three columns, so the dates and the sequence after it stay in
    // the columns they are read from.
    const QString waneyEdge = record.Waldkante.isEmpty() ? QStringLiteral("---")
                                                         : LeftAligned(record.Waldkante.left(3), 3);
    return QLatin1Char('.') +
           // Cut to its columns, also when capitals made it longer ("ß" gives "SS").
           RightAligned(GetHeaderValue(QStringLiteral("TreeNo"), record.Header).left(TreeNoWidth),
                        TreeNoWidth) +
           QLatin1String("  ") + (asChrono ? QLatin1Char('+') : QLatin1Char(' ')) +
           WrittenProject(record) + QLatin1String("  ") +
           LeftAligned(record.Location.left(LocationWidth), LocationWidth) +
           RightAligned(record.Species.left(3), 3) + QLatin1Char(' ') +
           (record.Pith ? QLatin1String("M ") : QLatin1String("- ")) +
           RightAligned(QString::number(record.SapWood).left(3), 3) + QLatin1Char(' ') + waneyEdge +
           QLatin1Char(' ') + Number(record.Length(), 4) + QLatin1Char(' ') +
           Number(record.Offset, 5) + QLatin1Char(' ') + Number(record.EndYear(), 5) +
           QLatin1Char(' ') + Number(record.FirstValidRing, 4) + QLatin1Char(' ') +
           Number(record.LastValidRing, 4) + QLatin1Char(' ') +
           (sequence.isEmpty() ? QString(NoSequence) : LeftAligned(sequence, 4));
}

} // namespace

void WriteHemmenhofenRecord(const TRecord& record, QStringList& lines, bool chronosAsChronos) {
    const bool asChrono = record.Chrono && chronosAsChronos;
    lines.append(HeaderLine(record, asChrono));
    if (record.Length() == 0) {
        // A header line needs a data line after it to be read as a record.
        lines.append(QString(FieldWidth * (asChrono ? 16 : 10), QLatin1Char(' '))
                         .replace(QStringLiteral("    "), QStringLiteral("   0")));
        return;
    }
    WriteDataBlock(record, lines, asChrono, std::nullopt, FieldWidth, false);
}

QStringList HemmenhofenExportLines(const TProject& project, bool all, bool chronosAsChronos) {
    std::vector<TRecord*> records;
    project.CollectSelected(&records, all);
    QStringList lines;
    for (const TRecord* record : records) {
        WriteHemmenhofenRecord(*record, lines, chronosAsChronos);
    }
    return lines;
}
