// WinDendro text exports: a header line, a line of column names, then one tree a line, every
// field ended by a tab.
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"
#include "model/R4_Xml.h"
#include "model/R4_Years.h"

#include <QFileInfo>
#include <cmath>

namespace {

/// Where the ring widths start (0-based field) in the files of each version.
constexpr int Version3WidthsAt = 12;
constexpr int Version4WidthsAt = 35;
/// Field 1 of the header line is the version, field 4 the ordering: "B" bark to pith.
constexpr int VersionField = 1;
constexpr int OrderingField = 4;

/// The columns of a file, found by their names in its second line.
struct TColumns {
    int RingCount = -1;
    int TreeName = -1;
    int Site = -1;
    int Image = -1;
    int YearLastRing = -1;
    // Starts at the version-4 start and changes to the version-3 one only when the header's
    // version field reads "3"; any other or missing version keeps 35.
    int WidthsAt = Version4WidthsAt;
    bool BarkToPith = false;

    // YearLastRing is left out on purpose: a file without it still reads, but its series stay
    // undated.
    bool Complete() const { return RingCount >= 0 && TreeName >= 0 && Site >= 0 && Image >= 0; }
};

// Returns the index of the first name that matches after trimming, ignoring case, so a duplicate
// column name resolves to its leftmost copy; -1 when absent.
int FindColumn(const QList<QStringView>& names, QLatin1String name) {
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TColumns ReadColumns(QStringView header, QStringView names) {
    const QList<QStringView> headerFields = header.split(u'\t');
    const QList<QStringView> columnNames = names.split(u'\t');
    TColumns columns;
    if (headerFields.size() > VersionField && headerFields[VersionField].trimmed() == u"3") {
        columns.WidthsAt = Version3WidthsAt;
    }
    // A header with fewer than five fields counts as pith to bark.
    columns.BarkToPith =
        headerFields.size() > OrderingField &&
        headerFields[OrderingField].trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0;
    columns.RingCount = FindColumn(columnNames, QLatin1String("RingCount"));
    columns.TreeName = FindColumn(columnNames, QLatin1String("TreeName"));
    columns.Site = FindColumn(columnNames, QLatin1String("Site Identification"));
    columns.Image = FindColumn(columnNames, QLatin1String("ImageName"));
    columns.YearLastRing = FindColumn(columnNames, QLatin1String("YearLastRing"));
    return columns;
}

// An index of -1 or one past the end gives an empty view, so an absent optional column reads the
// same as an empty cell.
QStringView Field(const QList<QStringView>& fields, int index) {
    return index >= 0 && index < fields.size() ? fields[index] : QStringView();
}

/// A width in mm with "." or "," as decimal separator; 0 when it is no number.
double Width(QStringView text) {
    double width = 0;
    return R4Xml::ParseReal(text, width) && std::isfinite(width) ? width : 0;
}

// Keeps references to the columns and file name, so both must outlive the reader;
// ReadWinDendroLines builds it from locals that do.
class TTreeReader {
public:
    TTreeReader(const TColumns& columns, const QString& fileName, bool useYearZero)
        : Columns(columns), FileName(fileName), UseYearZero(useYearZero) {}

    /// A line of the file that is no tree: nothing in its name and ring count columns.
    bool IsTreeLine(const QList<QStringView>& fields) const {
        // True when either the name or the ring count holds text, so blank or padding lines are
        // skipped rather than reported.
        return !Field(fields, Columns.TreeName).trimmed().isEmpty() ||
               !Field(fields, Columns.RingCount).trimmed().isEmpty();
    }

    TReadResult Read(TRecord& record, const QList<QStringView>& fields, int line) const {
        bool read = false;
        // A blank or non-numeric count fails the line; a count of 0 passes and yields a record
        // with no rings.
        const int count = Field(fields, Columns.RingCount).trimmed().toInt(&read);
        if (!read || count < 0) {
            return Fail(line, QStringLiteral("the ring count is not a number"));
        }
        // Checked before any field is indexed, so every width index in the loop below stays inside
        // the line.
        if (fields.size() < Columns.WidthsAt + count) {
            return Fail(line, QStringLiteral("fewer widths than the ring count %1").arg(count));
        }
        record.Keycode = Field(fields, Columns.TreeName).toString();
        record.Location = Field(fields, Columns.Site).toString();
        record.Header.append(QStringLiteral("ImageFile=") +
                             Field(fields, Columns.Image).toString());
        record.ReserveRings(count);
        for (int i = 0; i < count; ++i) {
            // With bark to pith the widths are read backwards: for count 3 from field 35, i = 0,
            // 1, 2 read fields 37, 36, 35, so the record always runs pith to bark.
            const int field = Columns.WidthsAt + (Columns.BarkToPith ? count - 1 - i : i);
            // Millimetres times 100, so "1,25" becomes 125; a cell that is no number adds a ring
            // of 0 instead of failing.
            const double value = Width(fields[field]) * 100;
            try {
                record.AppendRing(value, value);
            } catch (const ERangeError&) {
                // Drops the rings appended so far, so a failed line leaves no partial series in
                // the record.
                record.ClearRings();
                return Fail(line, QStringLiteral("width \"%1\" outside the range a record can "
                                                 "hold")
                                      .arg(fields[field]));
            }
        }
        // Dating needs the final length, so it must follow the loop.
        DateByLastRing(record, fields);
        UpdateStatistics(record);
        return TReadResult();
    }

private:
    /// The year of the last ring dates the series when the column holds a year.
    void DateByLastRing(TRecord& record, const QList<QStringView>& fields) const {
        bool read = false;
        const int year = Field(fields, Columns.YearLastRing).trimmed().toInt(&read);
        // A missing, zero, non-numeric or too large year leaves the offset untouched; otherwise,
        // for 50 rings the offset is the internal year of the last ring minus 49, putting the last
        // ring on that year.
        if (read && year != 0 && std::abs(year) < 100000) {
            record.SetOffset(InternalYear(year, UseYearZero) - record.Length() + 1);
        }
    }

    TReadResult Fail(int line, const QString& message) const {
        // Lines are 0-based in the list but reported 1-based.
        return TReadResult::Failure(WDBadRecord, FileName, line + 1, message);
    }

    const TColumns& Columns;
    const QString& FileName;
    const bool UseYearZero;
};

} // namespace

TReadResult ReadWinDendroLines(const QStringList& lines, const QString& fileName,
                               const TReadOptions& options, TRecordList& records) {
    // The first line must name WinDendro in any case and a line of column names must follow.
    if (lines.size() < 2 || !lines[0].contains(QLatin1String("WINDENDRO"), Qt::CaseInsensitive)) {
        return TReadResult::Failure(WDFileMissing, fileName, 1,
                                    QStringLiteral("not a WinDendro file"));
    }
    const TColumns columns = ReadColumns(lines[0], lines[1]);
    if (!columns.Complete()) {
        return TReadResult::Failure(WDBadRecord, fileName, 2,
                                    QStringLiteral("a column of the tree name, site, image or "
                                                   "ring count is missing"));
    }
    const TTreeReader reader(columns, fileName, options.UseYearZero);
    TReadResult first;
    // Tree lines start after the header and the names line.
    for (int line = 2; line < lines.size(); ++line) {
        const QList<QStringView> fields = QStringView(lines[line]).split(u'\t');
        if (!reader.IsTreeLine(fields)) {
            continue;
        }
        auto record = std::make_unique<TRecord>();
        const TReadResult result = reader.Read(*record, fields, line);
        if (result.Ok()) {
            records.push_back(std::move(record));
            continue;
        }
        // The first failing line becomes the result; every failure, that first one included, is
        // also added to its warnings, while good lines are still kept in records.
        if (first.Ok()) {
            first = result;
        }
        first.Warnings.append(result.Text());
    }
    // Success when no tree line failed, even if no record was read.
    return first;
}

TReadResult ReadWinDendroFile(const QString& fileName, const TReadOptions& options,
                              TRecordList& records) {
    QStringList lines;
    QString error;
    // A path that is no regular file is refused before reading; a read error text is passed on
    // when there is one.
    if (!QFileInfo(fileName).isFile() || !ReadTextLines(fileName, lines, &error)) {
        return TReadResult::Failure(WDFileMissing, fileName, 0,
                                    error.isEmpty() ? QStringLiteral("the file does not exist")
                                                    : error);
    }
    return ReadWinDendroLines(lines, fileName, options, records);
}
