#pragma once

// The position scan: a sample slid along the year axis against one reference, every position
// judged by the comparison statistics, and one candidate row per position that passes the
// gates; plus the order of candidate rows.

#include "analysis/R4_Statx.h"

#include <QString>
#include <climits>
#include <functional>
#include <vector>

/// The settings a scan reads.
struct TScanOptions {
    TCompareOptions Compare;
    TSlotTest Slot = TSlotTest::DI1;
    qint64 SyncStartYear = -5000; ///< limits of the sample's end year
    qint64 SyncEndYear = INT_MAX; ///< no limit unless given
    bool UseThresholds = false;
    bool UseBP = false;
    bool UseHO = false;
    bool UseGL = false;
    bool UseDI = false;
    bool UseOL = false;
    double ThresholdBP = 3;
    double ThresholdHO = 3;
    double ThresholdGL = 75;
    double ThresholdSlot = 0; ///< the threshold of the chosen slot test
    int ThresholdOverlap = 25;
};
TScanOptions ScanOptionsFromSettings();

/// One kept position. The nine texts of the row (CandidateText) are made from these numbers
/// when shown; sorting compares the numbers those texts show.
struct TCandidateRow {
    qint32 Position = 0; ///< the sample's Offset at this position
    qint32 EndYear = 0;  ///< the sample's end year (internal year axis)
    double TBP = 0;
    double THO = 0;
    double Gleichlauf = 0;
    QString Significance; ///< the Gleichlauf's significance mark
    double PointerGleichlauf = 0;
    qint32 PointerYears = 0;
    double Slot = 0;
    qint32 Overlap = 0; ///< the t-test's overlap
};

constexpr int CandidateColumns = 9;
/// The row for a position from the results computed there (the t-test's overlap is shown).
TCandidateRow MakeCandidateRow(qint64 position, int sampleLength, const TTTestResult& t,
                               const TGleichlaufResult& g, double slot);
/// The text of column 1 .. 9: end year (shown by the year display rule), TBP, THO, Gleichlauf,
/// " " + significance mark, pointer Gleichlauf, pointer years, slot value, overlap.
QString CandidateText(const TCandidateRow& row, int column);
/// The header of column 1 .. 9; column 8 is the short name of the slot test.
QString CandidateHeader(int column, TSlotTest slot);

/// Orders two rows by the sort key (column 1 .. 9, positive: largest first, negative: smallest
/// first; 0 and keys outside the columns are read as 2). Column texts are compared as the
/// numbers they show, the significance column as text. Rows whose texts are equal keep position
/// order, so the comparison is a strict weak ordering: -1 puts a first, 1 puts b first, 0 only
/// for rows of the same position.
int CompareCandidates(const TCandidateRow& a, const TCandidateRow& b, int sortKey);
/// Sorts rows by CompareCandidates with the sort key.
void SortCandidates(std::vector<TCandidateRow>& rows, int sortKey);

/// The positions (sample offsets) a scan tries: from the sample's last ring on the reference's
/// first year to the sample's first ring after the reference's last year, limited so that the
/// sample's end year stays within the synchronisation limits. Empty when Last < First.
struct TPositionRange {
    qint64 First = 0;
    qint64 Last = -1;
    bool Empty() const { return Last < First; }
};
TPositionRange ScanRange(int sampleLength, qint64 referenceOffset, int referenceLength,
                         const TScanOptions& options);

using TCandidateReceiver = std::function<void(const TCandidateRow&)>;
/// Asked before every position; true stops the scan. The caller lets its window process
/// messages here (at most every few tens of milliseconds).
using TCancelQuery = std::function<bool()>;

/// What a scan did: the rows produced and the last position evaluated (none when the scan
/// evaluated no position).
struct TScanOutcome {
    int Rows = 0;
    bool Evaluated = false;
    qint64 LastPosition = 0;
};

/// The scan over prepared series (each prepared over its whole effective range): every position
/// of ScanRange in ascending order, t-test, overlap gate, Gleichlauf, slot value and thresholds;
/// rows go to receive in position order.
TScanOutcome ScanSeries(const TPreparedSeries& sample, const TPreparedSeries& reference,
                        const TScanOptions& options, const TCandidateReceiver& receive,
                        const TCancelQuery& cancel);

/// The scan of a sample record against a reference record with the program settings. Leaves the
/// sample at the last position it evaluated (unchanged when none); returns the number of rows.
int ScanPositions(TRecord& sample, const TRecord& reference, const TCandidateReceiver& receive,
                  const TCancelQuery& cancel);
