#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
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
TReadResult ReadHeidelberg(TRecord* record, const QString& fileName, int recordNumber);

/// Reads every record block of a file, in order, appending to records. Blocks that cannot be
/// read are left out; the result then names the first of them and lists every one in
/// Warnings. Code 1 when the file cannot be read.
TReadResult ReadHeidelbergFile(const QString& fileName, TRecordList& records);

/// The same for lines already in memory (the fuzz target and tests feed lines directly).
TReadResult ReadHeidelbergLines(const QStringList& lines, const QString& fileName,
                                TRecordList& records);

/// Appends the Heidelberg lines of one record. keyFieldNames is the key-field list: only
/// header lines of those names are written, with GetHeaderValue's value. Without a list every
/// header line of the form name=value is written as it stands.
void WriteHeidelbergRecord(const TRecord* record, QStringList* lines, bool chronosAsChronos,
                           bool addRingInfo, const QStringList* keyFieldNames = nullptr);

/// The Heidelberg lines of the records the export dialog and the copy command take: every
/// record of the project (all) or the selected ones, in group order (CollectSelected).
QStringList HeidelbergExportLines(const TProject& project, bool all, bool chronosAsChronos,
                                  bool addRingInfo, const QStringList* keyFieldNames = nullptr);

/// Appends the data lines of a record (without the "DATA:" line): the four-entry chronology
/// layout when asChrono and the record is a chronology, else ten values a line. With
/// addRingInfo, ring information is written behind its value (";;" and the text) in the
/// ten-value layout; the chronology layout has no place for it.
void WriteDataBlock(const TRecord& record, QStringList& lines, bool asChrono, bool markSignature,
                    int width, bool addRingInfo);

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
                                const TTucsonOptions& options, TRecordList& records,
                                std::vector<TTucsonSeriesInfo>* series = nullptr);
TReadResult ReadTucsonRingFile(const QString& fileName, const TTucsonOptions& options,
                               TRecordList& records,
                               std::vector<TTucsonSeriesInfo>* series = nullptr);

/// Reads series number index (0-based) into the record (its rings are cleared first).
/// precision1000, when given, tells whether the series was in 1/1000 mm.
TReadResult ReadTucsonRing(TRecord* record, const QString& fileName, int index,
                           const TTucsonOptions& options, bool* precision1000 = nullptr);

/// Reads every chronology of a chronology file.
TReadResult ReadTucsonChronologyLines(const QStringList& lines, const QString& fileName,
                                      bool useHeader, TRecordList& records);
TReadResult ReadTucsonChronologyFile(const QString& fileName, bool useHeader, TRecordList& records);
/// Reads chronology number index (0-based) into the record.
TReadResult ReadTucsonChronology(TRecord* record, const QString& fileName, int index,
                                 bool useHeader);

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

enum class TRecordFileKind { Unknown, Heidelberg, TucsonRings, TucsonChronology };

/// The format of a file's lines: Heidelberg when the first line that is not blank starts with
/// "HEADER:", a Tucson chronology by its decade lines, else Tucson ring widths when a line reads
/// as a ring-width line.
TRecordFileKind DetectRecordFile(const QStringList& lines);

/// The text the copy command puts on the system clipboard for the selected records, by the
/// setting ClipboardFormat: 1 Heidelberg lines (chronologies as chronologies, no ring
/// information, as the export dialog starts), 3 Tucson ring-width lines under the keycodes;
/// no lines for a format without a writer here.
QStringList ClipboardExportLines(const TProject& project, int clipboardFormat);
/// True for the clipboard formats that ClipboardExportLines writes (1 and 3).
bool ClipboardFormatWritable(int clipboardFormat);

/// Reads every record of a Heidelberg or Tucson file, whichever it is (header lines of
/// ring-width files found by their content). Code 1 when the file cannot be read, 2 when it is
/// none of these formats; otherwise the result of the format's reader.
TReadResult ReadRecordFile(const QString& fileName, TRecordList& records,
                           TRecordFileKind* kind = nullptr);
