#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TProject;
class TRecord;

/// The outcome of reading a file or one record of it. Code 0 is success; every other code is
/// the reader's own (see each reader). A result that is not success names the file and, where
/// it is known, the 1-based line at fault. Warnings are oddities the reader read past.
struct TReadResult {
    int Code = 0;
    QString FileName;
    int Line = 0; ///< 1-based; 0 when no line is at fault
    QString Message;
    QStringList Warnings;

    bool Ok() const { return Code == 0; }
    /// "file, line n: message" (without the line part when the line is not known).
    QString Text() const;

    static TReadResult Failure(int code, const QString& fileName, int line, const QString& message);
};

/// "file, line n: message" as every reader reports a problem.
QString FileProblemText(const QString& fileName, int line, const QString& message);

using TRecordList = std::vector<std::unique_ptr<TRecord>>;

/// What the readers take from the program's settings, passed in so that reading a file does
/// not depend on them. The defaults are the factory settings.
struct TReadOptions {
    double MissingRingValue = 0;   ///< the value a missing ring is given
    bool UseYearZero = false;      ///< the file's years count a year zero
    int TucsonMeanValue = 100;     ///< the index a Tucson chronology gives the mean ring width
    bool RoundLMXDistances = true; ///< measurement files: widths rounded to whole 1/100 mm
    int SignatureMinDepth = 4;     ///< a chronology year's signature counts from this depth on

    bool operator==(const TReadOptions&) const = default;
};
/// The read options of the program's settings, for the windows and r4tool.
TReadOptions ReadOptionsFromSettings();

/// The text "Ring inserted" that readers give a missing ring, looked up on first use only, so
/// reading a file without missing rings never asks the language library.
class TRingInsertedText {
public:
    const QString& Get();

private:
    QString Text;
    bool Loaded = false;
};

// ---------------------------------------------------------------------------------------------
// Heidelberg files (*.fh, *.rh)

/// Codes of the Heidelberg reader beyond 0 (read).
enum THeidelbergCode {
    FHFileMissing = 1,  ///< the file does not exist or cannot be read
    FHNoSuchRecord = 2, ///< fewer "HEADER:" lines than the record number
    FHNoRecordObject = 3,
    FHNoData = 4,        ///< the block has no "DATA:" line or nothing after it
    FHUnknownLayout = 5, ///< a "DATA:" layout or a "Unit=" this reader does not know
    FHBadValue = 6,      ///< a value outside the range a record can hold
};

/// True when the file exists and its first line, upper-cased, starts with "HEADER:".
bool IsHeidelbergFile(const QString& fileName);

/// Fills the list with "keycode [length]" for every record block, in file order (cleared
/// first when the file is a Heidelberg file). Codes: 0 listed, 1 no such file, 2 the file is
/// not a Heidelberg file.
TReadResult ListHeidelbergRecords(const QString& fileName, QStringList& list);

/// Reads record number recordNumber (1-based, counting "HEADER:" lines) into a new, empty
/// record. On any code but 0 the caller discards the record.
TReadResult ReadHeidelberg(TRecord* record, const QString& fileName, int recordNumber,
                           const TReadOptions& options);

/// Reads every record block of a file, in order, appending to records. Blocks that cannot be
/// read are left out; the result then names the first of them and lists every one in
/// Warnings. Code 1 when the file cannot be read.
TReadResult ReadHeidelbergFile(const QString& fileName, const TReadOptions& options,
                               TRecordList& records);

/// The same for lines already in memory (the fuzz target and tests feed lines directly).
TReadResult ReadHeidelbergLines(const QStringList& lines, const QString& fileName,
                                const TReadOptions& options, TRecordList& records);

/// Appends the Heidelberg lines of one record, its end year written with a year zero when
/// useYearZero (without one, the internal year 0 is written as -1). keyFieldNames is the
/// key-field list: only header lines of those names are written, with GetHeaderValue's value.
/// Without a list every header line of the form name=value is written as it stands.
void WriteHeidelbergRecord(const TRecord* record, QStringList* lines, bool useYearZero,
                           bool chronosAsChronos, bool addRingInfo,
                           const QStringList* keyFieldNames = nullptr);

/// The Heidelberg lines of the records the export dialog and the copy command take: every
/// record of the project (all) or the selected ones, in group order (CollectSelected).
QStringList HeidelbergExportLines(const TProject& project, bool all, bool useYearZero,
                                  bool chronosAsChronos, bool addRingInfo,
                                  const QStringList* keyFieldNames = nullptr);

/// Appends the data lines of a record (without the "DATA:" line): the four-entry chronology
/// layout when asChrono and the record is a chronology, else ten values a line. With
/// addRingInfo, ring information is written behind its value (";;" and the text) in the
/// ten-value layout; the chronology layout has no place for it. With markFrom, the chronology
/// layout marks a value "*" as a pointer year when its signature reaches markFrom percent.
void WriteDataBlock(const TRecord& record, QStringList& lines, bool asChrono,
                    std::optional<int> markFrom, int width, bool addRingInfo);

/// The tokenizer of the Heidelberg data readers: skips leading blanks, then takes up to 255
/// characters up to the first blank or ";" as the token; rest starts at that blank or ";".
void SplitToken(QStringView text, QStringView& token, QStringView& rest);

// ---------------------------------------------------------------------------------------------
// Tucson files (*.rwl ring widths, *.crn chronologies)

/// Codes of the Tucson readers beyond 0 (read).
enum TTucsonCode {
    TucsonFileMissing = 1, ///< the file does not exist or cannot be read
    TucsonNoSuchSeries = 2,
    TucsonBadYear = 3,  ///< a decade line whose year does not follow the line before
    TucsonBadValue = 4, ///< a value outside the range a record can hold, or not a number
};

/// How the header lines at the top of a ring-width file are treated.
struct TTucsonOptions {
    int HeaderLines = -1;  ///< lines to skip at the top; -1 finds them by their content
    bool UseHeader = true; ///< take location, species, country and investigator from them
};

/// One series of a parsed ring-width file, before it becomes a record.
struct TTucsonSeriesInfo {
    QString Id;
    int Values = 0;
    bool Precision1000 = false; ///< 1/1000 mm: the series ends with -9999
    TReadResult Result;         ///< not Ok: the series cannot be read (it is not imported)
};

/// True when the lines hold chronology decade lines (ten entries of a 4-digit index and a
/// 3-digit sample depth per line, successive lines a decade apart).
bool IsTucsonChronology(const QStringList& lines);
/// The same for a file; false when it cannot be read.
bool IsTucsonChronology(const QString& fileName);
/// True for a ring-width line: an identifier, a year and nothing but numbers after column 12.
bool IsTucsonRingLine(QStringView line);
/// The number of header lines at the top of a ring-width file, found by their content.
int CountTucsonHeaderLines(const QStringList& lines);

/// Reads every series of a ring-width file. Each series takes its precision from its own stop
/// marker (999: 1/100 mm, -9999: 1/1000 mm, values divided by 10). A series that cannot be
/// read is left out; the result names the first and Warnings lists all. series, when given,
/// receives one entry per series found, read or not.
TReadResult ReadTucsonRingLines(const QStringList& lines, const QString& fileName,
                                const TTucsonOptions& options, const TReadOptions& readOptions,
                                TRecordList& records,
                                std::vector<TTucsonSeriesInfo>* series = nullptr);
TReadResult ReadTucsonRingFile(const QString& fileName, const TTucsonOptions& options,
                               const TReadOptions& readOptions, TRecordList& records,
                               std::vector<TTucsonSeriesInfo>* series = nullptr);

/// Reads series number index (0-based) into the record (its rings are cleared first).
/// precision1000, when given, tells whether the series was in 1/1000 mm.
TReadResult ReadTucsonRing(TRecord* record, const QString& fileName, int index,
                           const TTucsonOptions& options, const TReadOptions& readOptions,
                           bool* precision1000 = nullptr);

/// Reads every chronology of a chronology file.
TReadResult ReadTucsonChronologyLines(const QStringList& lines, const QString& fileName,
                                      bool useHeader, const TReadOptions& options,
                                      TRecordList& records);
TReadResult ReadTucsonChronologyFile(const QString& fileName, bool useHeader,
                                     const TReadOptions& options, TRecordList& records);
/// Reads chronology number index (0-based) into the record.
TReadResult ReadTucsonChronology(TRecord* record, const QString& fileName, int index,
                                 bool useHeader, const TReadOptions& options);

/// Appends the ring-width lines of one record under the given identifier, in 1/100 mm with the
/// stop marker 999.
void WriteTucsonRecord(const TRecord& record, const QString& identifier, QStringList& lines);

/// The ring-width lines of the records the Tucson export takes (as HeidelbergExportLines):
/// identifiers from the keycodes (made unique, each change described in notes) or, with
/// abbreviation given, generated by MakeTucsonId from firstNumber on.
QStringList TucsonExportLines(const TProject& project, bool all, bool generateIds,
                              const QString& abbreviation, qint64 firstNumber, QStringList* notes);

/// A generated identifier of 6 characters: abbreviation + number, the number left-padded with
/// "0", the last 6 characters when longer.
QString MakeTucsonId(const QString& abbreviation, qint64 number);

/// The identifiers for writing records one after the other: each wanted identifier cut to 6
/// characters; one that an earlier record already took (two keycodes that agree in their
/// first 6 characters would otherwise merge into one series) is changed to a free one by
/// ending it in a number. Each change is described in notes.
QStringList UniqueTucsonIds(const QStringList& wanted, QStringList* notes);

// ---------------------------------------------------------------------------------------------
// Any exchange file

enum class TRecordFileKind {
    Unknown,
    Heidelberg,
    TucsonRings,
    TucsonChronology,
    Catras,
    Hemmenhofen,
    WinDendro,
    LMX,
    LMXExtended,
    LMX4,
    SDAQ
};

/// The formats told by their extension alone (letter case not counted): CATRAS ".cat", the
/// measurement files ".lmx", ".lmxx", ".lmx4" and SKEODAQ ".sdaq"; Unknown for the others.
TRecordFileKind RecordFileKindByName(const QString& fileName);

/// The format of a file's lines: Hemmenhofen when the first line starts with ".", WinDendro
/// when it holds "WINDENDRO", Heidelberg when the first line that is not blank starts with
/// "HEADER:", a Tucson chronology by its decade lines, else Tucson ring widths when a line reads
/// as a ring-width line.
TRecordFileKind DetectRecordFile(const QStringList& lines);

/// The text the copy command puts on the system clipboard for the selected records, by the
/// setting ClipboardFormat: 1 Heidelberg lines (chronologies as chronologies, no ring
/// information, as the export dialog starts, years by useYearZero), 3 Tucson ring-width lines
/// under the keycodes; no lines for a format without a writer here.
QStringList ClipboardExportLines(const TProject& project, int clipboardFormat, bool useYearZero);
/// True for the clipboard formats that ClipboardExportLines writes (1 and 3).
bool ClipboardFormatWritable(int clipboardFormat);

/// Reads every record of an exchange file, whichever format it is: those of
/// RecordFileKindByName by their extension (measurement files at the resolution they state,
/// widths rounded as the options say), the text formats by DetectRecordFile (header lines of
/// ring-width files found by their content). Code 1 when the file cannot be read, 2 when it is none
/// of these formats; otherwise the result of the format's reader.
TReadResult ReadRecordFile(const QString& fileName, const TReadOptions& options,
                           TRecordList& records, TRecordFileKind* kind = nullptr);

// ---------------------------------------------------------------------------------------------
// CATRAS files (*.cat): binary, one series a file

/// Codes of the CATRAS reader beyond 0 (read).
enum TCatrasCode {
    CatrasFileMissing = 1, ///< the file does not exist, is not a regular file or cannot be read
    CatrasTooShort = 2,    ///< shorter than its header, or than the values the header counts
};

/// Reads a CATRAS file into the record (its rings cleared first): the 128-byte header (texts
/// in code page 437, 16-bit little-endian integers), then the values in 1/100 mm and, for a
/// chronology, its sample depths. A run of -1 at the end is padding and ends the series; other
/// negative values are missing rings. On any code but 0 the caller discards the record.
TReadResult ReadCatras(TRecord* record, const QString& fileName, const TReadOptions& options);
/// The same for the file's bytes (the fuzz target and tests feed bytes directly).
TReadResult ReadCatrasBytes(TRecord* record, const QByteArray& bytes, const QString& fileName,
                            const TReadOptions& options);

// ---------------------------------------------------------------------------------------------
// Hemmenhofen files (*.k, *.m, *.ref, *.dg): fixed columns, a "." header line per record

/// Codes of the Hemmenhofen reader beyond 0 (read).
enum THemmenhofenCode {
    HemFileMissing = 1,  ///< no such file, or it does not start with "."
    HemNoSuchRecord = 2, ///< fewer records than asked for (an empty line ends the records)
    HemBadYear = 3,      ///< a first year that is not an integer
    HemBadValue = 4,     ///< a value or depth outside the range a record can hold
};

/// Reads every record of a Hemmenhofen file's lines, in order, into records. The keycode is
/// made with the extension of fileName. Records that cannot be read are left out; the result
/// names the first and Warnings lists all. Code 1 when the lines are not a Hemmenhofen file.
TReadResult ReadHemmenhofenLines(const QStringList& lines, const QString& fileName,
                                 TRecordList& records);
TReadResult ReadHemmenhofenFile(const QString& fileName, TRecordList& records);
/// Reads record n (0-based) of the file into a new, empty record.
TReadResult ReadHemmenhofen(TRecord* record, const QString& fileName, int n);

/// Appends the header line and the data lines of one record.
void WriteHemmenhofenRecord(const TRecord& record, QStringList& lines, bool chronosAsChronos);
/// The Hemmenhofen lines of the records the export takes (as HeidelbergExportLines).
QStringList HemmenhofenExportLines(const TProject& project, bool all, bool chronosAsChronos);

// ---------------------------------------------------------------------------------------------
// WinDendro text exports: tab-separated, one tree a line

/// Codes of the WinDendro reader beyond 0 (read).
enum TWinDendroCode {
    WDFileMissing = 1, ///< no such file, or its first line lacks "WINDENDRO"
    WDBadRecord = 2,   ///< a tree line without its columns, ring count or widths
};

/// Reads every tree of a WinDendro file's lines into records. Lines without a tree name and a
/// ring count (a file's closing lines) are no trees. Trees that cannot be read are left out;
/// the result names the first and Warnings lists all.
TReadResult ReadWinDendroLines(const QStringList& lines, const QString& fileName,
                               const TReadOptions& options, TRecordList& records);
TReadResult ReadWinDendroFile(const QString& fileName, const TReadOptions& options,
                              TRecordList& records);

// ---------------------------------------------------------------------------------------------
// Group files (*.grp) of the earlier program versions

/// One member of a group file.
struct TGroupEntry {
    QString FileName; ///< the member's Heidelberg file, as written ("\" or "/" between folders)
    QString Keycode;
    int RecordNumber = 0; ///< 1-based record number in that file
    int Mark = 0;         ///< 1 when the member counts for the group's mean value
    int EndYear = 0;
};

/// A group file as read.
struct TGroupInfo {
    int Status = 0; ///< 0 read (or not a group file), 1 the file does not exist
    QString Kind;   ///< "ROVA v2.0 Group file" or "ROVA32 group file"; empty when neither
    QString Name;
    QString Description;
    QString Extra;
    std::vector<TGroupEntry> Entries;
};

/// Reads a group file of either version.
TGroupInfo ReadGroupFile(const QString& fileName);
/// The same for lines already in memory; groupFileName names the group of a version 2.0 file.
TGroupInfo ReadGroupLines(const QStringList& lines, const QString& groupFileName);

/// Where a member's file is on this machine: its name as written, with "\" read as a folder
/// separator when no file of that exact name exists.
QString MemberFilePath(const QString& fileName);
/// True when the member's file exists as a regular file (a pipe or a device is not opened).
bool MemberFileExists(const QString& fileName);
/// The member's file name moved to folder: its folder part replaced, its own name kept.
QString MovedMemberFile(const QString& fileName, const QString& folder);

/// Walks folder and all its sub-folders (symbolic links to folders are not followed, so a link
/// loop cannot trap the walk), calling visit for each folder reached; visit returns false to
/// stop the walk.
void WalkFolders(const QString& folder, const std::function<bool(const QString&)>& visit);

/// Reads the members whose files exist into records, as the group import does: each member's
/// record from its Heidelberg file, checked by its mark, dated by the member's end year.
/// Members whose files are missing are left out silently; reads that fail are listed in
/// problems.
void ReadGroupMembers(const std::vector<TGroupEntry>& entries, const TReadOptions& options,
                      TRecordList& records, std::vector<TReadResult>* problems);

// ---------------------------------------------------------------------------------------------
// Numbers of free text (the raw data import)

/// Codes of the raw text reader beyond 0 (read).
enum TRawTextCode {
    RawNegative = 1,   ///< a negative number, which a ring list cannot hold
    RawOutOfRange = 2, ///< a number above the largest ring value
};

/// Every number of the text becomes a ring value, in reading order: the lines are split at
/// blanks and tabs, "." and "," both count as the decimal separator, words are skipped.
/// A number that a ring list cannot hold stops the reading: the result names it and its line,
/// and the record is left without rings.
TReadResult ReadRawText(TRecord& record, const QString& text, const QString& sourceName);
