/*
 * Reads record exchange files and writes the clipboard text. ReadRecordFile first tries the
 * extension: binary and measurement formats go straight to their readers by file name. Otherwise
 * it loads the text lines, and DetectRecordFile picks the format by content before one line reader
 * fills the list. Failures come back as TReadResult, with code 1 for a missing or unreadable file
 * and code 2 for an unknown format. ReadOptionsFromSettings copies the settings the readers need,
 * and TRingInsertedText looks up its text once, on first use.
 */
#include "formats/R4_Files.h"

#include "formats/R4_LMX.h"
#include "formats/R4_SDAQ.h"
#include "formats/R4_TextFile.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "model/R4_Vocabulary.h"

#include <QFileInfo>

namespace {

constexpr int TextRingInserted = 7035;

/// The one series of a CATRAS file, as a list.
TReadResult ReadCatrasFile(const QString& fileName, const TReadOptions& options,
                           TRecordList& records) {
    // The record joins the list only when the read succeeds; otherwise the unique_ptr frees it and
    // the list stays unchanged.
    auto record = std::make_unique<TRecord>();
    TReadResult result = ReadCatras(record.get(), fileName, options);
    if (result.Ok()) {
        records.push_back(std::move(record));
    }
    return result;
}

/// The records of a measurement file at the resolution it states.
TReadResult ReadLMXRecords(const QString& fileName, const TReadOptions& options,
                           TRecordList& records) {
    TLMXFile file;
    const TReadResult result = ReadLMXFile(fileName, file);
    if (!result.Ok()) {
        return result;
    }
    // Widths are built at the file's own resolution; the parse warnings are appended to the
    // conversion's, so one result carries both.
    TReadResult made = LMXRecords(fileName, file, file.Dpi, options.RoundLMXDistances, records);
    made.Warnings.append(result.Warnings);
    return made;
}

/// Reads a file of a format told by its extension.
TReadResult ReadByName(const QString& fileName, TRecordFileKind kind, const TReadOptions& options,
                       TRecordList& records) {
    switch (kind) {
    case TRecordFileKind::Catras:
        return ReadCatrasFile(fileName, options, records);
    case TRecordFileKind::LMX:
    case TRecordFileKind::LMXExtended:
    case TRecordFileKind::LMX4:
        return ReadLMXRecords(fileName, options, records);
    case TRecordFileKind::SDAQ:
        return ReadSDAQFile(fileName, records);
    default:
        return TReadResult::Failure(2, fileName, 0,
                                    QStringLiteral("not a file of a format this program reads"));
    }
}

} // namespace

TRecordFileKind RecordFileKindByName(const QString& fileName) {
    // suffix is the text after the last dot, lower-cased and compared exactly: "Trees.LMX4" gives
    // LMX4, "a.tar.cat" gives Catras, "a.lmx.bak" gives Unknown.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const std::pair<QLatin1String, TRecordFileKind> kinds[] = {
        {QLatin1String("cat"), TRecordFileKind::Catras},
        {QLatin1String("lmx"), TRecordFileKind::LMX},
        {QLatin1String("lmxx"), TRecordFileKind::LMXExtended},
        {QLatin1String("lmx4"), TRecordFileKind::LMX4},
        {QLatin1String("sdaq"), TRecordFileKind::SDAQ}};
    for (const auto& [extension, kind] : kinds) {
        if (suffix == extension) {
            return kind;
        }
    }
    return TRecordFileKind::Unknown;
}

QString FileProblemText(const QString& fileName, int line, const QString& message) {
    if (line > 0) {
        return QStringLiteral("%1, line %2: %3").arg(fileName).arg(line).arg(message);
    }
    return QStringLiteral("%1: %2").arg(fileName, message);
}

QString TReadResult::Text() const {
    return FileProblemText(FileName, Line, Message);
}

TReadResult TReadResult::Failure(int code, const QString& fileName, int line,
                                 const QString& message) {
    TReadResult result;
    result.Code = code;
    result.FileName = fileName;
    result.Line = line;
    result.Message = message;
    return result;
}

const QString& TRingInsertedText::Get() {
    // A flag rather than an empty check, so a text that loads empty is not looked up again.
    if (!Loaded) {
        Text = LoadText(TextRingInserted);
        Loaded = true;
    }
    return Text;
}

TRecordFileKind DetectRecordFile(const QStringList& lines) {
    // The tests run in a fixed order and the first match wins; Hemmenhofen and WinDendro look only
    // at the first line, even when it is blank.
    if (!lines.isEmpty() && lines.front().startsWith(QLatin1Char('.'))) {
        return TRecordFileKind::Hemmenhofen;
    }
    if (!lines.isEmpty() &&
        lines.front().contains(QLatin1String("WINDENDRO"), Qt::CaseInsensitive)) {
        return TRecordFileKind::WinDendro;
    }
    // Only the first line that is not blank is tested for "HEADER:"; the loop stops there either
    // way.
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        if (line.startsWith(QLatin1String("HEADER:"), Qt::CaseInsensitive)) {
            return TRecordFileKind::Heidelberg;
        }
        break;
    }
    // The chronology test comes before the ring-line scan, so lines passing both are read as a
    // chronology; a single ring line anywhere is then enough for ring widths.
    if (IsTucsonChronology(lines)) {
        return TRecordFileKind::TucsonChronology;
    }
    for (const QString& line : lines) {
        if (IsTucsonRingLine(line)) {
            return TRecordFileKind::TucsonRings;
        }
    }
    return TRecordFileKind::Unknown;
}

TReadOptions ReadOptionsFromSettings() {
    const TSettings& settings = Settings();
    return {.MissingRingValue = settings.MissingRingValue,
            .UseYearZero = settings.UseYearZero,
            .TucsonMeanValue = settings.TucsonMeanValue,
            .RoundLMXDistances = settings.RoundLMXDistances,
            .SignatureMinDepth = settings.StatisticsWeiserMinBel};
}

TReadResult ReadRecordFile(const QString& fileName, const TReadOptions& options,
                           TRecordList& records, TRecordFileKind* kind) {
    QStringList lines;
    QString error;
    // Tested first, so a missing file or a folder fails with code 1 before either route below.
    if (!QFileInfo(fileName).isFile()) {
        return TReadResult::Failure(1, fileName, 0, QStringLiteral("the file does not exist"));
    }
    // Known extensions go to their readers by file name, without loading lines; kind is set before
    // reading, so the caller learns the format even when the read fails.
    const TRecordFileKind named = RecordFileKindByName(fileName);
    if (named != TRecordFileKind::Unknown) {
        if (kind) {
            *kind = named;
        }
        return ReadByName(fileName, named, options, records);
    }
    if (!ReadTextLines(fileName, lines, &error)) {
        return TReadResult::Failure(1, fileName, 0, error);
    }
    const TRecordFileKind found = DetectRecordFile(lines);
    if (kind) {
        *kind = found;
    }
    switch (found) {
    case TRecordFileKind::Heidelberg:
        return ReadHeidelbergLines(lines, fileName, options, records);
    case TRecordFileKind::TucsonChronology:
        // Chronologies are read with their header; ring-width files use default TTucsonOptions,
        // which find the header lines by their content.
        return ReadTucsonChronologyLines(lines, fileName, true, options, records);
    case TRecordFileKind::TucsonRings:
        return ReadTucsonRingLines(lines, fileName, TTucsonOptions(), options, records);
    case TRecordFileKind::Hemmenhofen:
        return ReadHemmenhofenLines(lines, fileName, records);
    case TRecordFileKind::WinDendro:
        return ReadWinDendroLines(lines, fileName, options, records);
    default:
        break;
    }
    return TReadResult::Failure(2, fileName, 0,
                                QStringLiteral("not a file of a format this program reads"));
}

namespace {

constexpr int HeidelbergClipboard = 1;
constexpr int TucsonClipboard = 3;

} // namespace

bool ClipboardFormatWritable(int clipboardFormat) {
    return clipboardFormat == HeidelbergClipboard || clipboardFormat == TucsonClipboard;
}

QStringList ClipboardExportLines(const TProject& project, int clipboardFormat, bool useYearZero) {
    switch (clipboardFormat) {
    case HeidelbergClipboard: {
        // Only the selected records are written (all is false); the key-field list limits the
        // header lines to the names HeaderPropertyNames gives.
        const QStringList keyFields = HeaderPropertyNames();
        return HeidelbergExportLines(project, false, useYearZero, true, false, &keyFields);
    }
    case TucsonClipboard:
        // Keycodes become the identifiers, with no generated ids; notes is null, so identifier
        // changes are not described.
        return TucsonExportLines(project, false, false, QString(), 1, nullptr);
    default:
        // Any other format gives no lines, matching ClipboardFormatWritable returning false for
        // it.
        return {};
    }
}
