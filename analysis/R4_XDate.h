#pragma once

// The multi-record dating report: every checked reference against every checked sample,
// compared at their current positions or at their best scan positions, written as report lines
// that become a text pane or a sheet. Everything here runs without a window; the comparisons
// run on copies of the records, on all cores.

#include "analysis/R4_Scan.h"
#include "model/R4_Settings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TRecord;
class TSheet;

enum class TXDateFunction { CheckPositions = 0, BestMatches = 1, PlainList = 2 };
enum class TXDateLogic { And = 0, Or = 1 };

/// The function of a stored "Algorithm" index (outside 0..2: CheckPositions).
TXDateFunction XDateFunctionOf(int index);
/// The function's text in the list of functions (also the header block's method).
QString XDateFunctionText(TXDateFunction function);

// ---------------------------------------------------------------------------------------------
// Items

/// Report items, ids 0..10: sample and reference keycode, their end years, overlap,
/// Gleichlauf, significance mark, signature Gleichlauf, TBP, THO and the slot statistic.
constexpr int ReportItemCount = 11;
/// Record information items, ids 0..12: keycode, location, species, length, first and last
/// year, sapwood, pith, smallest, largest and mean value, standard deviation, mean sensitivity.
constexpr int RecordInfoItemCount = 13;

QString ReportItemText(int id, TSlotTest slot);   ///< its text in the lists of items
QString ReportItemHeader(int id, TSlotTest slot); ///< its column header in the report
QString RecordInfoText(int id);                   ///< its text in the lists and the report

/// The item lists as the window starts them: the stored lists with each entry's text made anew
/// from its id (the slot item follows the current slot test), entries with an unknown id and
/// repeated ids left out; the initial lists when nothing usable was stored.
void NormaliseItemLists(TCrossDatingSettings& xdate, TSlotTest slot);

// ---------------------------------------------------------------------------------------------
// Comparisons

/// The report's own thresholds. With And a comparison passes when every checked test holds as
/// greater than or equal to its value; with Or when at least one holds as strictly greater (so
/// Or with nothing checked passes nothing). GlSig tests the signature (pointer-year)
/// Gleichlauf; Overlap the Gleichlauf's overlap.
struct TXDateThresholds {
    bool Use = false;
    TXDateLogic Logic = TXDateLogic::And;
    bool UseOverlap = false;
    bool UseBP = false;
    bool UseHO = false;
    bool UseGL = false;
    bool UseGlSig = false;
    bool UseSlot = false;
    double Overlap = 25;
    double BP = 3;
    double HO = 3;
    double GL = 75;
    double GlSig = 75;
    double Slot = 0;
};
/// Nothing checked, the values taken from the program's thresholds (the slot threshold of the
/// current slot test; GlSig starts with the Gleichlauf threshold).
TXDateThresholds XDateThresholdsFromSettings(const TSettings& settings);

/// A record as the report compares it: a copy of what the comparisons and the report lines
/// read, taken when the report starts, so that the comparisons run off the project.
struct TXDateSeries {
    QString Keycode;
    std::vector<double> Values;
    std::vector<qint32> Signatures;
    qint32 Offset = 0;
    int FirstIndex = 0; ///< the effective range (valid rings), as SeriesView gives it
    int EndIndex = 0;
    bool Chrono = false;

    int Length() const { return static_cast<int>(Values.size()); }
    /// The comparison view with the series placed at offset.
    TSeriesView ViewAt(qint64 offset) const;
};
TXDateSeries XDateSeriesOf(const TRecord& record);

/// One comparison of the report: a sample placed with its last ring in SampleEndYear (internal
/// year axis) against a reference.
struct TXDateComparison {
    int Reference = 0; ///< index into the references
    int Sample = 0;    ///< index into the samples
    qint32 SampleEndYear = 0;
    TPairComparison Result;
};
bool PassesXDateThresholds(const TXDateThresholds& thresholds, const TXDateComparison& row);

/// A reference and a sample of the report, as indexes into their lists.
struct TXDatePair {
    int Reference = 0;
    int Sample = 0;
};
/// Every reference with every sample (references in list order, samples in list order within
/// each reference), leaving out a record that meets itself.
std::vector<TXDatePair> XDatePairs(const std::vector<const TRecord*>& references,
                                   const std::vector<const TRecord*>& samples);

/// What the comparisons of one pair read besides the series.
struct TXDateRunOptions {
    TXDateFunction Function = TXDateFunction::CheckPositions;
    int BestCount = 1; ///< rows taken from the head of a scan's sorted list
    TScanOptions Scan; ///< the synchronisation scan's settings (compare options, slot test)
    int SortKey = 0;   ///< the synchronisation list's sort key
    TXDateThresholds Thresholds;
};

/// The comparisons of one pair that pass the thresholds. CheckPositions: the pair at the
/// current positions. BestMatches: the pair scanned as the synchronisation window's batch mode
/// scans it (ScanSeries over the whole effective ranges, rows sorted by the sort key); the
/// sample then placed at the end year each of the first BestCount rows shows (brought back to
/// the internal year axis) and compared there as CheckPositions compares. The prepared series
/// are only read for BestMatches; stop is asked before every scan position.
std::vector<TXDateComparison>
ComparePairForReport(const TXDatePair& pair, const TXDateSeries& reference,
                     const TXDateSeries& sample, const TPreparedSeries& preparedReference,
                     const TPreparedSeries& preparedSample, const TXDateRunOptions& options,
                     const std::function<bool()>& stop);

/// What the calling thread does while the pairs are compared; each hook may be empty.
struct TXDateHooks {
    /// Pairs done so far of all pairs; then the hook lets the window process its messages.
    /// Called at most every few tens of milliseconds.
    std::function<void(int done, int total)> Progress;
    /// Asked with each progress step: true stops the run (within a few milliseconds).
    std::function<bool()> Cancelled;
};

/// Compares every pair on all cores. receive gets each pair's comparisons on the calling
/// thread, strictly in pair order. Returns false when the run was cancelled: the pairs received
/// until then are complete and no later pair is received.
bool RunXDatePairs(const std::vector<TXDateSeries>& references,
                   const std::vector<TXDateSeries>& samples, const std::vector<TXDatePair>& pairs,
                   const TXDateRunOptions& options,
                   const std::function<void(int pair, std::vector<TXDateComparison>&)>& receive,
                   const TXDateHooks& hooks);

// ---------------------------------------------------------------------------------------------
// The report

struct TXDateReportOptions {
    TXDateFunction Function = TXDateFunction::CheckPositions;
    int BestCount = 1;
    TXDateThresholds Thresholds;
    bool WriteHeader = true;
    bool WriteRecordList = true;
    /// An empty line after the rows of each pair of "Find best matches".
    bool SpacerLine = true;
    std::vector<int> ReportItems;     ///< ids, in column order
    std::vector<int> RecordInfoItems; ///< ids, in column order
    TScanOptions Scan;
    int SortKey = 0;
    QDateTime Created; ///< the time the header block names
};
/// The report options with the program's scan settings, sort key and the current time.
TXDateReportOptions XDateReportOptions(const TCrossDatingSettings& xdate,
                                       const TXDateThresholds& thresholds);

/// A line of the report: a table line is cut into cells at its tabs (every table line ends
/// with a tab), a text line goes whole into the first cell.
struct TXDateLine {
    QString Text;
    bool Table = false;
};

struct TXDateReport {
    std::vector<TXDateLine> Lines;
    bool Aborted = false;
    int Pairs = 0; ///< pairs compared (all of them unless aborted)

    /// The lines as the text pane shows them and the text file holds them.
    QStringList TextLines() const;
    /// The lines as the grid holds them, from row 1: pieces that read as numbers as numbers.
    void FillSheet(TSheet& sheet) const;
};

/// The header block: framed lines of 80 characters naming the time, the method and the
/// thresholds.
QStringList XDateHeaderLines(const TXDateReportOptions& options);
/// The value of a report item in a comparison's row.
QString ReportItemValue(int id, const TXDateComparison& row,
                        const std::vector<TXDateSeries>& references,
                        const std::vector<TXDateSeries>& samples);
/// The value of a record information item for a record.
QString RecordInfoValue(int id, const TRecord& record);

/// Builds the report of the references (the first tree's checked records, in tree order) and
/// samples (the second tree's; unused by the plain list). A cancelled run ends the report with
/// the abort line after the rows of the pairs done so far.
TXDateReport BuildXDateReport(const std::vector<const TRecord*>& references,
                              const std::vector<const TRecord*>& samples,
                              const TXDateReportOptions& options, const TXDateHooks& hooks);
