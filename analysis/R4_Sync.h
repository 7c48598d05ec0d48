#pragma once

// Synchronising a sample with a reference: the scan run behind the synchronisation window
// (ranked candidate positions, moving the sample to one of them) and the group
// synchronisation assistant, without any window. The windows hand in their hooks (progress,
// message processing, refresh) and show what is kept here.

#include "analysis/R4_Scan.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDendroObject;
class TGroup;
class TProject;
class TRecord;
struct TAssistantThresholds;

/// How the synchronisation window is used: interactive (the list stays open), run and close
/// (the group assistant: the first row is applied, then the window closes) and batch (the
/// multi-record report: nothing is applied, the caller reads the rows).
enum class TSyncMode { Interactive = 0, RunAndClose = 1, Batch = 3 };

/// The sort key of the candidate list, shared by every use of the synchronisation window for
/// the whole program run and never stored: column 1 .. 9, positive for largest first; 0 reads
/// as 2.
int& SyncSortKey();
/// Clicking the header of column 1 .. 9: a new column sorts largest first, the sorted column
/// flips its direction.
void ChooseSyncSortColumn(int column);

/// True while a synchronisation scan runs. No other scan starts meanwhile, and the record list
/// and the main window must not change the sample or the reference, delete records or close
/// the project until it ends (the scan itself never relies on that: it works on copies).
bool SyncScanRunning();

/// Moves the project's sample so that its last ring lies in endYear (Offset = endYear -
/// Length + 1), rebuilds the mean values of its tree and marks the project modified. Returns
/// false without a sample, for a locked one, when it already lies there and for a group's
/// mean value (which moves through its members: the record list's position control, handed
/// to TSynchronizer::MoveSample, does that).
bool MoveSampleToEndYear(TProject& project, int endYear);

/// The state of the synchronisation window: the running flag, the sample's origin, the rows
/// of the last scan and the aborted result.
class TSynchronizer {
public:
    TSyncMode Mode = TSyncMode::Interactive;

    // Hooks filled in by the window; each may be empty.
    /// A scan starts over this many positions (0 when there are none).
    std::function<void(qint64 positions)> ProgressStart;
    /// The scan has reached this many positions.
    std::function<void(qint64 done)> Progress;
    /// Lets the user interface process pending messages (abort button, closing).
    std::function<void()> ProcessMessages;
    /// The sample lies at a new place: refresh the main window, scroll the graphs to it.
    std::function<void(TRecord& sample)> SampleMoved;
    /// The record list's position control; MoveSampleToEndYear when empty.
    std::function<bool(TProject& project, int endYear)> MoveSample;

    bool Running() const { return RunningFlag; }
    bool Aborted() const { return AbortedFlag; }
    int Origin() const { return OriginOffset; }
    const std::vector<TCandidateRow>& Rows() const { return CandidateRows; }

    /// A scan run of the project's sample against its reference: the rows sorted by
    /// SyncSortKey; unless in batch mode the first row is applied. Refused (false) while any
    /// synchronisation scan runs and without both series. When the sample or reference is
    /// replaced during the scan (or NewSample is called), the scan stops, its rows are dropped
    /// and, in interactive mode, the new pair is scanned once this scan has ended.
    bool Scan(TProject& project);
    /// Clears the running flag: the scan stops before its next position and keeps its rows.
    void Stop() { RunningFlag = false; }
    /// Stops the scan with the aborted result (the user confirmed "Cancel Synchronization?").
    void Abort();
    /// Starts a use of the window: the result is not aborted.
    void ResetResult() { AbortedFlag = false; }

    /// Moves the sample to the row (0-based): from its origin to the row's end year, which
    /// then becomes the origin. Only while no scan runs, with both series, and for rows that
    /// were scanned for the project's current sample and reference.
    bool SelectRow(TProject& project, int row);
    /// Sorts the rows again after ChooseSyncSortColumn.
    void SortRows();

    /// The project's sample was cleared: the list is emptied.
    void SampleCleared();
    /// The record list chose a new sample: scans at once, or after the running scan ends.
    void NewSample(TProject& project);
    /// The record list moved the sample by hand: its new Offset becomes the origin.
    void SampleMovedByHand(const TProject& project);
    /// A record is being destroyed: rows scanned with it are dropped.
    void ObjectDestroyed(const TDendroObject* object);

    /// "Copy": the header lines and one tab-separated line per row.
    QString CopyText(const TProject& project) const;
    /// "Print": the report lines with padded fields, without the overlap.
    QStringList PrintLines(const TProject& project) const;

private:
    bool ScanOnce(TProject& project);
    bool ScannedPairIsCurrent(const TProject& project) const;
    /// False when the project was among the open projects at the start of the scan and has
    /// been closed since (a project of a tool or test, never opened, always counts as open).
    bool StillOpen(const TProject& project) const;

    bool RunningFlag = false;
    bool AbortedFlag = false;
    bool RescanRequested = false;
    bool ProjectTracked = false;
    int OriginOffset = 0;
    const TRecord* ScannedSample = nullptr;
    const TRecord* ScannedReference = nullptr;
    std::vector<TCandidateRow> CandidateRows;
};

/// The caption "Synchronizing" and, with both series, " [" reference " - " sample "]".
QString SyncCaption(const QString& synchronizing, const TProject& project);

// ---------------------------------------------------------------------------------------------
// Group synchronisation

/// Before the group assistant opens on a group: the sample and reference are cleared, every
/// record owned by the group is unchecked and the mean values of its tree are rebuilt.
void PrepareSyncGroup(TProject& project, TGroup* group);
/// The records the group assistant lists: those owned by the group, in project order.
std::vector<TRecord*> SyncGroupRecords(const TProject& project, const TGroup* group);
/// The assistant's default reference: the first record of greatest length (null for none).
TRecord* DefaultSyncReference(const std::vector<TRecord*>& records);
/// Whether a pair passes the enabled thresholds, tested as TBP, THO, Gleichlauf, slot value.
bool PassesSyncThresholds(const TAssistantThresholds& thresholds, const TTTestResult& t,
                          const TGleichlaufResult& g, double slot);

/// Hooks of the group assistant's window.
struct TSyncGroupHooks {
    /// Synchronises the project's sample with its reference in run-and-close mode (the
    /// window opens below the assistant); returns true when the user aborted.
    std::function<bool(TProject& project)> Synchronise;
    /// One record is done (progress bar, keycode label, pending messages).
    std::function<void(int index, const TRecord& record)> RecordDone;
};

/// Runs the assistant over the listed records: every record but the reference is made the
/// sample, synchronised and, with SetCheckmarks, checked exactly when it passes the
/// thresholds. The reference is checked with SetCheckmarks and the sample cleared at the end,
/// also after an abort. Returns false when the user aborted (or a scan was already running).
bool RunSyncGroup(TProject& project, const std::vector<TRecord*>& records, TRecord* reference,
                  const TAssistantThresholds& thresholds, const TSyncGroupHooks& hooks);

/// The best position of one record in a batch over a group.
struct TSyncBest {
    TRecord* Record = nullptr;
    bool Found = false; ///< false when no position produced a row
    TCandidateRow Best; ///< the first row in SyncSortKey order
    int Rows = 0;
};

/// Batch mode over a group: the best position of every listed record but the reference,
/// without moving any record. The project's sample and reference are restored afterwards.
std::vector<TSyncBest> SyncGroupBatch(TProject& project, const std::vector<TRecord*>& records,
                                      TRecord* reference);
