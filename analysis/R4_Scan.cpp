#include "analysis/R4_Scan.h"

#include "model/R4_Settings.h"

#include <algorithm>
#include <climits>

TScanOptions ScanOptionsFromSettings() {
    const TSettings& settings = Settings();
    TScanOptions options;
    options.Compare = CompareOptionsFromSettings();
    options.Slot = SlotTestOf(settings.SlotTest);
    options.SyncStartYear = settings.SyncStartYear;
    options.SyncEndYear = settings.SyncEndYear;
    options.UseThresholds = settings.StatisticsUseThresholds;
    options.UseBP = settings.StatisticsThresholdUseBP;
    options.UseHO = settings.StatisticsThresholdUseHO;
    options.UseGL = settings.StatisticsThresholdUseGL;
    options.UseDI = settings.StatisticsThresholdUseDI;
    options.UseOL = settings.StatisticsThresholdUseOL;
    options.ThresholdBP = settings.StatisticsThresholdBP;
    options.ThresholdHO = settings.StatisticsThresholdHO;
    options.ThresholdGL = settings.StatisticsThresholdGL;
    options.ThresholdSlot = settings.StatisticsThresholdSlot[static_cast<size_t>(options.Slot)];
    options.ThresholdOverlap = settings.StatisticsThresholdOlap;
    return options;
}

// ---------------------------------------------------------------------------------------------
// Candidate rows

TCandidateRow MakeCandidateRow(qint64 position, int sampleLength, const TTTestResult& t,
                               const TGleichlaufResult& g, double slot) {
    TCandidateRow row;
    row.Position = static_cast<qint32>(position);
    row.EndYear = static_cast<qint32>(position + sampleLength - 1);
    row.TBP = t.TBP;
    row.THO = t.THO;
    row.Gleichlauf = g.Gleichlauf;
    row.Significance = g.Significance;
    row.PointerGleichlauf = g.PointerGleichlauf;
    row.PointerYears = g.PointerYears;
    row.Slot = slot;
    row.Overlap = t.Overlap;
    return row;
}

QString CandidateText(const TCandidateRow& row, int column) {
    switch (column) {
    case 1:
        return QString::number(DisplayYear(row.EndYear));
    case 2:
        return FormatStat(row.TBP);
    case 3:
        return FormatStat(row.THO);
    case 4:
        return FormatStat(row.Gleichlauf);
    case 5:
        return QStringLiteral(" ") + row.Significance;
    case 6:
        return FormatStat(row.PointerGleichlauf);
    case 7:
        return QString::number(row.PointerYears);
    case 8:
        return FormatStat(row.Slot);
    case 9:
        return QString::number(row.Overlap);
    }
    return QString();
}

QString CandidateHeader(int column, TSlotTest slot) {
    switch (column) {
    case 1:
        return QStringLiteral("End Year");
    case 2:
        return QStringLiteral("TBP");
    case 3:
        return QStringLiteral("THO");
    case 4:
        return QStringLiteral("Gl");
    case 5:
        return QStringLiteral("   ");
    case 6:
        return QStringLiteral("GlSig");
    case 7:
        return QStringLiteral("NumPtr");
    case 8:
        return SlotTestShortName(slot);
    case 9:
        return QStringLiteral("Overlap");
    }
    return QString();
}

namespace {

/// The key with 0 and keys outside the columns read as 2 (TBP, largest first).
int EffectiveKey(int sortKey) {
    return sortKey != 0 && sortKey >= -CandidateColumns && sortKey <= CandidateColumns ? sortKey
                                                                                       : 2;
}

/// The number that the text of a numeric column shows.
double ShownNumber(const TCandidateRow& row, int column) {
    switch (column) {
    case 1:
        return DisplayYear(row.EndYear);
    case 2:
        return StatDisplayValue(row.TBP);
    case 3:
        return StatDisplayValue(row.THO);
    case 4:
        return StatDisplayValue(row.Gleichlauf);
    case 6:
        return StatDisplayValue(row.PointerGleichlauf);
    case 7:
        return row.PointerYears;
    case 8:
        return StatDisplayValue(row.Slot);
    default:
        return row.Overlap;
    }
}

template <typename T> int ThreeWay(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

/// The order of two rows whose column comparison gave `order` (a against b, ascending).
int Directed(int order, int key, const TCandidateRow& a, const TCandidateRow& b) {
    if (order == 0) {
        return ThreeWay(a.Position, b.Position);
    }
    return (order > 0) == (key > 0) ? -1 : 1;
}

} // namespace

int CompareCandidates(const TCandidateRow& a, const TCandidateRow& b, int sortKey) {
    const int key = EffectiveKey(sortKey);
    const int column = std::abs(key);
    const int order = column == 5 ? ThreeWay(a.Significance.compare(b.Significance), 0)
                                  : ThreeWay(ShownNumber(a, column), ShownNumber(b, column));
    return Directed(order, key, a, b);
}

void SortCandidates(std::vector<TCandidateRow>& rows, int sortKey) {
    const int key = EffectiveKey(sortKey);
    const int column = std::abs(key);
    if (column == 5) {
        std::sort(rows.begin(), rows.end(),
                  [sortKey](const TCandidateRow& a, const TCandidateRow& b) {
                      return CompareCandidates(a, b, sortKey) < 0;
                  });
        return;
    }
    // The shown numbers once per row, then the same order as CompareCandidates.
    struct TKeyed {
        double Shown;
        size_t Row;
    };
    std::vector<TKeyed> keyed(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        keyed[i] = {ShownNumber(rows[i], column), i};
    }
    std::sort(keyed.begin(), keyed.end(), [&](const TKeyed& a, const TKeyed& b) {
        return Directed(ThreeWay(a.Shown, b.Shown), key, rows[a.Row], rows[b.Row]) < 0;
    });
    std::vector<TCandidateRow> sorted;
    sorted.reserve(rows.size());
    for (const TKeyed& entry : keyed) {
        sorted.push_back(std::move(rows[entry.Row]));
    }
    rows = std::move(sorted);
}

// ---------------------------------------------------------------------------------------------
// The scan

TPositionRange ScanRange(int sampleLength, qint64 referenceOffset, int referenceLength,
                         const TScanOptions& options) {
    const qint64 length = sampleLength;
    TPositionRange range;
    range.First = referenceOffset - length + 1;
    if (range.First + length < options.SyncStartYear) {
        range.First = options.SyncStartYear - length + 1;
    }
    range.Last = referenceOffset + referenceLength;
    if (range.Last + length > options.SyncEndYear) {
        range.Last = options.SyncEndYear - length + 1;
    }
    // Positions whose first or end year would leave the year axis are not tried.
    range.First = std::max<qint64>(range.First, INT_MIN);
    range.Last = std::min<qint64>(range.Last, qint64{INT_MAX} - std::max<qint64>(length, 1) + 1);
    return range;
}

namespace {

bool PassesOverlapGate(const TTTestResult& t, const TScanOptions& options) {
    if (!options.UseThresholds) {
        return t.Overlap >= 5;
    }
    return !options.UseOL || t.Overlap >= options.ThresholdOverlap;
}

bool PassesThresholds(const TTTestResult& t, const TGleichlaufResult& g, double slot,
                      const TScanOptions& options) {
    if (!options.UseThresholds) {
        return true;
    }
    return (!options.UseBP || t.TBP >= options.ThresholdBP) &&
           (!options.UseHO || t.THO >= options.ThresholdHO) &&
           (!options.UseGL || g.Gleichlauf >= options.ThresholdGL) &&
           (!options.UseDI || slot >= options.ThresholdSlot) &&
           (!options.UseOL || g.Overlap >= options.ThresholdOverlap);
}

bool NeedsRegression(TSlotTest slot) {
    return slot != TSlotTest::DI1 && slot != TSlotTest::DI2;
}

} // namespace

TScanOutcome ScanSeries(const TPreparedSeries& sample, const TPreparedSeries& reference,
                        const TScanOptions& options, const TCandidateReceiver& receive,
                        const TCancelQuery& cancel) {
    TScanOutcome outcome;
    const TPositionRange range =
        ScanRange(sample.Length(), reference.Offset(), reference.Length(), options);
    TTTestResult t;
    TGleichlaufResult g;
    TRegressionResult regression;
    for (qint64 position = range.First; position <= range.Last; ++position) {
        if (cancel && cancel()) {
            break;
        }
        outcome.Evaluated = true;
        outcome.LastPosition = position;
        const TPairOverlap overlap = OverlapAt(sample, position, reference);
        TTestAt(sample, reference, overlap, t);
        if (!PassesOverlapGate(t, options)) {
            continue;
        }
        GleichlaufAt(sample, reference, overlap, g);
        if (NeedsRegression(options.Slot)) {
            RegressionAt(sample, reference, overlap, regression);
        }
        const double slot = SlotValue(options.Slot, t, g, regression);
        if (!PassesThresholds(t, g, slot, options)) {
            continue;
        }
        ++outcome.Rows;
        receive(MakeCandidateRow(position, sample.Length(), t, g, slot));
    }
    return outcome;
}

int ScanPositions(TRecord& sample, const TRecord& reference, const TCandidateReceiver& receive,
                  const TCancelQuery& cancel) {
    const TScanOptions options = ScanOptionsFromSettings();
    TPreparedSeries preparedSample;
    TPreparedSeries preparedReference;
    preparedSample.Prepare(SeriesView(sample), options.Compare);
    preparedReference.Prepare(SeriesView(reference), options.Compare);
    const TScanOutcome outcome =
        ScanSeries(preparedSample, preparedReference, options, receive, cancel);
    if (outcome.Evaluated) {
        sample.SetOffset(static_cast<int>(outcome.LastPosition));
    }
    return outcome.Rows;
}
