/*
 * Runs a synchronisation scan of a project's sample against its reference on private copies of
 * both records. It collects the candidate rows that ScanPositions reports, sorts them by a sort
 * key shared by the whole program and, unless in batch mode, moves the sample to the first row's
 * end year. A file-wide count of running scans, raised and lowered by TRunningScope, blocks a
 * second scan and answers SyncScanRunning. During the scan a cancel callback, at most once per 25
 * ms, reports progress, lets the window process messages and stops the scan when the project was
 * closed or its pair replaced; Scan then repeats in interactive mode. The group functions make
 * each listed record the sample in turn: one judges it against thresholds and sets check marks,
 * the batch one only collects each record's best row and restores the project's pair.
 */
#include "analysis/R4_Sync.h"

#include "analysis/R4_Means.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdlib>

namespace {

/// How often a scan lets the user interface process its messages and moves the progress bar:
/// often enough to answer the abort button at once, rarely enough that the scan of thousands
/// of positions is not slowed down by redrawing.
constexpr qint64 MessageIntervalMs = 25;

// Number of TRunningScope objects alive across every synchronizer; Scan and RunSyncGroup refuse to
// start while it is above zero.
int RunningScans = 0;

/// Marks a synchronizer and the program as scanning for one scope.
class TRunningScope {
public:
    // The flag and the count are raised together here and lowered together by the destructor, so
    // any exit from the scanning block clears both.
    explicit TRunningScope(bool& running) : Flag(running) {
        Flag = true;
        ++RunningScans;
    }
    ~TRunningScope() {
        Flag = false;
        --RunningScans;
    }
    // Copying is deleted so that no second destructor can lower the count or clear the flag twice.
    TRunningScope(const TRunningScope&) = delete;
    TRunningScope& operator=(const TRunningScope&) = delete;

private:
    bool& Flag;
};

// Compares addresses: the project counts as open only if one of the open-project entries owns this
// very object.
bool IsOpen(const TProject& project) {
    const auto& open = OpenProjects();
    return std::any_of(open.begin(), open.end(),
                       [&project](const auto& entry) { return entry.get() == &project; });
}

// The number of positions ScanRange allows, both ends included. For example, First -50 and Last
// 120 give 171; an empty range gives 0.
qint64 PositionCount(const TRecord& sample, const TRecord& reference) {
    const TPositionRange range =
        ScanRange(sample.Length(), reference.Offset, reference.Length(), ScanOptionsFromSettings());
    return range.Empty() ? 0 : range.Last - range.First + 1;
}

/// The end year a row's first column shows, back on the internal year axis; 1 when the text
/// is not a number.
int RowEndYear(const TCandidateRow& row) {
    // Column 1 holds the end year as displayed, so it is converted back to the internal axis
    // before it is used as a position.
    bool isNumber = false;
    const int shown = CandidateText(row, 1).toInt(&isNumber);
    return isNumber ? InternalYear(shown) : 1;
}

QString SlotShortName() {
    return SlotTestShortName(SlotTestOf(Settings().SlotTest));
}

// A missing series leaves its keycode empty, so the line is written even without a pair.
QString PairLine(const TProject& project) {
    const QString reference = project.Reference ? project.Reference->Keycode : QString();
    const QString sample = project.Sample ? project.Sample->Keycode : QString();
    return QStringLiteral("Reference: ") + reference + QStringLiteral(" <-> ") +
           QStringLiteral("Sample: ") + sample;
}

/// Field widths of the printed list: end year (left-aligned), TBP, THO, Gl, mark, pointer
/// Gleichlauf, pointer years, slot value (right-aligned); the overlap is not printed.
constexpr int PrintWidths[] = {7, 7, 7, 7, 4, 7, 7, 7};

// The first field is padded on the right and the others on the left. Fields longer than their
// width are not cut, so they push the later fields to the right. At most eight fields may be
// passed, since PrintWidths has eight entries.
QString PrintLine(const QStringList& fields) {
    QString line = fields.at(0).leftJustified(PrintWidths[0]);
    for (int i = 1; i < fields.size(); ++i) {
        line += fields.at(i).rightJustified(PrintWidths[i]);
    }
    return line;
}

} // namespace

// A function-local static, so the key starts at 0 on first use and keeps whatever
// ChooseSyncSortColumn or callers write through the reference.
int& SyncSortKey() {
    static int key = 0;
    return key;
}

void ChooseSyncSortColumn(int column) {
    int& key = SyncSortKey();
    // For example, key 3 and a click on 3 give -3; a second click gives 3 again; a click on 5 then
    // gives 5.
    key = std::abs(key) == column ? -key : column;
}

bool SyncScanRunning() {
    return RunningScans > 0;
}

bool MoveSampleToEndYear(TProject& project, int endYear) {
    TRecord* sample = project.Sample;
    if (!sample || sample->Locked || sample->IsMeanValue || sample->EndYear() == endYear) {
        return false;
    }
    sample->SetOffset(endYear - sample->Length() + 1);
    // The means of the sample's owner are rebuilt so that the group's mean values follow the moved
    // sample.
    RebuildMeans(project, sample->Owner, true, MeanOptionsFromSettings());
    project.Modified = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The scan run

bool TSynchronizer::Scan(TProject& project) {
    // The running count is raised during ProcessMessages as well, so a call made from within the
    // window's message processing is also turned away.
    if (SyncScanRunning()) {
        return false;
    }
    bool scanned = false;
    // Each pass clears the request; the cancel callback or NewSample may set it again. Only
    // interactive mode with a project that is still open repeats. ScanOnce is evaluated before the
    // OR, so it runs on every pass, and the result is true if any pass scanned.
    do {
        RescanRequested = false;
        scanned = ScanOnce(project) || scanned;
    } while (RescanRequested && Mode == TSyncMode::Interactive && StillOpen(project));
    // No request outlives the loop, so the next Scan starts without a stale rescan.
    RescanRequested = false;
    return scanned;
}

bool TSynchronizer::ScanOnce(TProject& project) {
    if (!project.HasReferenceAndSample()) {
        return false;
    }
    // The old rows are dropped before scanning, so they are gone even when the scan stops early.
    CandidateRows.clear();
    {
        TRunningScope running(RunningFlag);
        // The sample's position before the scan; SelectRow always moves the sample from here, not
        // from wherever an earlier selection left it.
        OriginOffset = project.Sample->Offset;
        ScannedSample = project.Sample;
        ScannedReference = project.Reference;
        // Only a project that was open at the start is later required to still be open; see
        // StillOpen.
        ProjectTracked = IsOpen(project);
        // The scan moves copies: what the user does meanwhile to the project's records (or
        // to the project) can neither disturb it nor be disturbed by it.
        TRecord sample;
        TRecord reference;
        CopyRecord(project.Sample, &sample);
        CopyRecord(project.Reference, &reference);
        if (ProgressStart) {
            ProgressStart(PositionCount(sample, reference));
        }
        qint64 done = 0;
        QElapsedTimer sinceMessages;
        // Called once per position. The first call finds the timer invalid and reports at once.
        // Later calls report only after MessageIntervalMs. done counts the calls, so progress
        // shows how many positions were reached before this one.
        const auto cancel = [&]() {
            if (!sinceMessages.isValid() || sinceMessages.elapsed() >= MessageIntervalMs) {
                if (Progress) {
                    Progress(done);
                }
                if (ProcessMessages) {
                    ProcessMessages();
                }
                sinceMessages.start();
                // Processing messages may have closed the project or replaced its sample or
                // reference. The scan is then stopped and a rescan requested, so Scan's loop can
                // start on the new pair.
                if (!StillOpen(project) || !ScannedPairIsCurrent(project)) {
                    RescanRequested = true;
                    RunningFlag = false;
                }
            }
            ++done;
            // Returning true stops ScanPositions. The running flag can be cleared by Stop, Abort
            // or NewSample during message processing, or by the check just above.
            return !RunningFlag;
        };
        ScanPositions(
            sample, reference, [this](const TCandidateRow& row) { CandidateRows.push_back(row); },
            cancel);
    }
    // Checked again after the running scope, because the last cancel call may have passed before
    // the change. The result is still true, so Scan may rescan.
    if (!StillOpen(project) || !ScannedPairIsCurrent(project)) {
        // The rows belong to series that are no longer the project's pair.
        CandidateRows.clear();
        return true;
    }
    SortRows();
    // Without rows the sample stays at its origin: the scan never moved it.
    if (!CandidateRows.empty() && Mode != TSyncMode::Batch) {
        // Called after the running scope has ended because SelectRow refuses while RunningFlag is
        // set.
        SelectRow(project, 0);
    }
    return true;
}

bool TSynchronizer::StillOpen(const TProject& project) const {
    // An untracked project, for example one never put among the open projects, always counts as
    // open.
    return !ProjectTracked || IsOpen(project);
}

bool TSynchronizer::ScannedPairIsCurrent(const TProject& project) const {
    // ScannedSample is null after SampleCleared or ObjectDestroyed, so no pair counts as current
    // until the next scan.
    return ScannedSample && project.Sample == ScannedSample &&
           project.Reference == ScannedReference;
}

void TSynchronizer::Abort() {
    AbortedFlag = true;
    RunningFlag = false;
}

bool TSynchronizer::SelectRow(TProject& project, int row) {
    if (RunningFlag || !project.HasReferenceAndSample() || !ScannedPairIsCurrent(project) ||
        row < 0 || row >= static_cast<int>(CandidateRows.size())) {
        return false;
    }
    const int endYear = RowEndYear(CandidateRows[static_cast<size_t>(row)]);
    TRecord& sample = *project.Sample;
    // The sample goes back to the origin first, so each selection starts from the same place. For
    // example, origin offset 1801 with length 100 ends in 1900; the row 1950 gives offset 1851,
    // which becomes the new origin.
    sample.SetOffset(OriginOffset);
    if (MoveSample) {
        MoveSample(project, endYear);
    } else {
        MoveSampleToEndYear(project, endYear);
    }
    // Taken from the sample whatever the move did, so a refused move leaves the origin at the old
    // offset.
    OriginOffset = sample.Offset;
    if (SampleMoved) {
        SampleMoved(sample);
    }
    return true;
}

void TSynchronizer::SortRows() {
    SortCandidates(CandidateRows, SyncSortKey());
}

void TSynchronizer::SampleCleared() {
    CandidateRows.clear();
    // With ScannedSample null, SelectRow refuses until the next scan.
    ScannedSample = nullptr;
}

void TSynchronizer::NewSample(TProject& project) {
    // During a scan this only stops it and asks for a rescan; Scan's loop performs the rescan, and
    // only in interactive mode.
    if (RunningFlag) {
        RescanRequested = true;
        RunningFlag = false;
        return;
    }
    Scan(project);
}

void TSynchronizer::SampleMovedByHand(const TProject& project) {
    if (project.Sample) {
        OriginOffset = project.Sample->Offset;
    }
}

void TSynchronizer::ObjectDestroyed(const TDendroObject* object) {
    // Matched by address; a null object or an unrelated record leaves the rows in place.
    if (object && (object == ScannedSample || object == ScannedReference)) {
        CandidateRows.clear();
        ScannedSample = nullptr;
        ScannedReference = nullptr;
    }
}

QString TSynchronizer::CopyText(const TProject& project) const {
    // Each row gives one tab-separated line of columns 1 .. CandidateColumns. Lines end with CR
    // LF, the last one included.
    QStringList lines{PairLine(project), QString(),
                      QStringLiteral("Date\tTBP\tTHO\tGL\t*\tGlSIG\tNumPTR\t") + SlotShortName()};
    for (const TCandidateRow& row : CandidateRows) {
        QStringList texts;
        for (int column = 1; column <= CandidateColumns; ++column) {
            texts << CandidateText(row, column);
        }
        lines << texts.join(QLatin1Char('\t'));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QStringList TSynchronizer::PrintLines(const TProject& project) const {
    QStringList lines{
        PairLine(project), QString(),
        PrintLine({QStringLiteral("Date"), QStringLiteral("TBP"), QStringLiteral("THO"),
                   QStringLiteral("GL"), QStringLiteral("*"), QStringLiteral("GLSIG"),
                   QStringLiteral("NumPTR"), SlotShortName()})};
    for (const TCandidateRow& row : CandidateRows) {
        QStringList fields;
        // Column CandidateColumns is left out, so each line has CandidateColumns - 1 fields, which
        // must fit the eight print widths.
        for (int column = 1; column < CandidateColumns; ++column) {
            fields << CandidateText(row, column);
        }
        lines << PrintLine(fields);
    }
    return lines;
}

QString SyncCaption(const QString& synchronizing, const TProject& project) {
    if (!project.HasReferenceAndSample()) {
        return synchronizing;
    }
    return synchronizing + QStringLiteral(" [") + project.Reference->Keycode +
           QStringLiteral(" - ") + project.Sample->Keycode + QStringLiteral("]");
}

// ---------------------------------------------------------------------------------------------
// Group synchronisation

void PrepareSyncGroup(TProject& project, TGroup* group) {
    // The sample and reference roles are cleared first, so neither points at a record of the group
    // while it is unchecked and its means are rebuilt.
    project.ResetSample();
    project.ResetReference();
    for (TRecord* record : SyncGroupRecords(project, group)) {
        record->Checked = false;
    }
    RebuildMeans(project, group, true, MeanOptionsFromSettings());
}

std::vector<TRecord*> SyncGroupRecords(const TProject& project, const TGroup* group) {
    std::vector<TRecord*> records;
    for (const auto& record : project.Records) {
        // A null group matches no record, so the list is empty.
        if (group && record->Owner == group) {
            records.push_back(record.get());
        }
    }
    return records;
}

TRecord* DefaultSyncReference(const std::vector<TRecord*>& records) {
    TRecord* longest = nullptr;
    for (TRecord* record : records) {
        // The strict comparison keeps the first record among equal lengths; an empty list gives
        // null.
        if (!longest || record->Length() > longest->Length()) {
            longest = record;
        }
    }
    return longest;
}

bool PassesSyncThresholds(const TAssistantThresholds& thresholds, const TTTestResult& t,
                          const TGleichlaufResult& g, double slot) {
    // A disabled threshold always passes; an enabled one passes at equality. For example, UseBP
    // with TBP 4.0 accepts a TBP of exactly 4.0.
    return (!thresholds.UseBP || t.TBP >= thresholds.TBP) &&
           (!thresholds.UseHO || t.THO >= thresholds.THO) &&
           (!thresholds.UseGL || g.Gleichlauf >= thresholds.TGL) &&
           (!thresholds.UseDI || slot >= thresholds.TDI);
}

namespace {

// A fresh synchronizer in run-and-close mode applies the first row, so the record is moved to its
// best position. The result is that synchronizer's aborted flag.
bool SynchroniseRunAndClose(TProject& project) {
    TSynchronizer synchronizer;
    synchronizer.Mode = TSyncMode::RunAndClose;
    synchronizer.Scan(project);
    return synchronizer.Aborted();
}

void JudgeRecord(TRecord& record, const TRecord& reference,
                 const TAssistantThresholds& thresholds) {
    TTTestResult t;
    TGleichlaufResult g;
    // The statistics are taken at the record's current position, which the preceding
    // synchronisation has set.
    CalcTTest(record, reference, t);
    CalcGleichlauf(record, reference, g);
    const double slot = CalcSlotTest(record, reference, t, g);
    // Without SetCheckmarks the results are computed but the record's check mark stays as it was.
    if (thresholds.SetCheckmarks) {
        record.Checked = PassesSyncThresholds(thresholds, t, g, slot);
    }
}

/// The end of a run, also after an abort: the reference is checked with SetCheckmarks, the
/// mean values follow the new check marks and the sample role is given up.
void FinishSyncGroup(TProject& project, TRecord* reference,
                     const TAssistantThresholds& thresholds) {
    // The reference is checked and the means rebuilt only with SetCheckmarks; the sample role is
    // always cleared.
    if (thresholds.SetCheckmarks && reference) {
        reference->Checked = true;
        RebuildMeans(project, reference->Owner, true, MeanOptionsFromSettings());
        project.Modified = true;
    }
    project.ResetSample();
}

} // namespace

bool RunSyncGroup(TProject& project, const std::vector<TRecord*>& records, TRecord* reference,
                  const TAssistantThresholds& thresholds, const TSyncGroupHooks& hooks) {
    if (SyncScanRunning() || !reference) {
        return false;
    }
    // Without a window hook, each record is synchronised by a windowless run-and-close scan.
    const auto synchronise = hooks.Synchronise ? hooks.Synchronise : SynchroniseRunAndClose;
    for (size_t i = 0; i < records.size(); ++i) {
        TRecord* record = records[i];
        // Every listed record is deselected, the reference included, before it is skipped.
        record->Selected = false;
        if (record == reference) {
            continue;
        }
        project.Sample = record;
        project.Reference = reference;
        const bool aborted = synchronise(project);
        if (hooks.RecordDone) {
            // RecordDone is reported even for the record whose synchronisation was aborted, before
            // the run is finished.
            hooks.RecordDone(static_cast<int>(i), *record);
        }
        if (aborted) {
            FinishSyncGroup(project, reference, thresholds);
            return false;
        }
        // An aborted record is never judged, and the records after it are neither synchronised nor
        // judged.
        JudgeRecord(*record, *reference, thresholds);
    }
    FinishSyncGroup(project, reference, thresholds);
    return true;
}

std::vector<TSyncBest> SyncGroupBatch(TProject& project, const std::vector<TRecord*>& records,
                                      TRecord* reference) {
    std::vector<TSyncBest> results;
    if (!reference) {
        return results;
    }
    TRecord* const previousSample = project.Sample;
    TRecord* const previousReference = project.Reference;
    // One synchronizer serves every record; each Scan clears the previous rows first, and batch
    // mode never applies a row, so no record moves.
    TSynchronizer synchronizer;
    synchronizer.Mode = TSyncMode::Batch;
    for (TRecord* record : records) {
        if (record == reference) {
            continue;
        }
        project.Sample = record;
        project.Reference = reference;
        synchronizer.Scan(project);
        TSyncBest best;
        best.Record = record;
        best.Rows = static_cast<int>(synchronizer.Rows().size());
        best.Found = best.Rows > 0;
        if (best.Found) {
            // The rows are sorted by the end of Scan, so the front row is the best by SyncSortKey.
            best.Best = synchronizer.Rows().front();
        }
        results.push_back(best);
    }
    // The pair is restored even when a record was not scanned, since the loop has no early exit.
    project.Sample = previousSample;
    project.Reference = previousReference;
    return results;
}
