#include "analysis/R4_GridReport.h"

#include "formats/R4_Sheet.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

/// How often the calling thread hands control to the progress hook.
constexpr std::chrono::milliseconds ProgressInterval(25);
/// The width of the sheet's columns in characters: "TBP: -100.00" and a little room.
constexpr double GridColumnCharacters = 13;

} // namespace

// ---------------------------------------------------------------------------------------------
// The records of the report

std::vector<TRecord*> GridRecordsOfActiveGroup(const TProject& project, bool checkedOnly) {
    std::vector<TRecord*> records;
    const TGroup* active = project.ActiveGroup;
    if (!active) {
        return records;
    }
    if (active->HasMeanValue && active->MeanValue) {
        records.push_back(active->MeanValue.get());
    }
    for (const auto& record : project.Records) {
        if (record->Owner == active && (!checkedOnly || record->Checked)) {
            records.push_back(record.get());
        }
    }
    return records;
}

std::vector<TRecord*> GridRecordsOfSelection(const TProject& project) {
    std::vector<TRecord*> records;
    for (const auto& group : project.Groups) {
        if (group->HasMeanValue && group->MeanValue &&
            (group->MeanValue->Selected || (group->Selected && group->Locked))) {
            records.push_back(group->MeanValue.get());
        }
        for (const auto& record : project.Records) {
            if (record->Owner == group.get() && record->Selected) {
                records.push_back(record.get());
            }
        }
    }
    return records;
}

// ---------------------------------------------------------------------------------------------
// The table

TGridReport::TGridReport(QStringList keycodes, TSlotTest slot)
    : Keycodes(std::move(keycodes)), Slot(slot) {
    const auto n = static_cast<size_t>(Keycodes.size());
    Cells.resize(n > 1 ? n * (n - 1) / 2 : 0);
}

namespace {

TGridCell CellFrom(const TTTestResult& t, const TGleichlaufResult& g, double slot) {
    TGridCell cell;
    // Records that do not overlap have no statistics; their cell stays empty.
    if (t.Overlap == 0) {
        return cell;
    }
    cell.Compared = true;
    cell.TBP = t.TBP;
    cell.THO = t.THO;
    cell.Gleichlauf = g.Gleichlauf;
    cell.Slot = slot;
    cell.Overlap = t.Overlap;
    return cell;
}

/// The slot statistic of a pair whose t-test and Gleichlauf results are known; the regression
/// statistics compute the regression of the pair.
double SlotOf(TSlotTest slot, const TPreparedSeries& sample, const TPreparedSeries& reference,
              const TTTestResult& t, const TGleichlaufResult& g) {
    TRegressionResult regression;
    if (slot != TSlotTest::DI1 && slot != TSlotTest::DI2) {
        RegressionAt(sample, reference, OverlapAt(sample, sample.Offset(), reference), regression);
    }
    return SlotValue(slot, t, g, regression);
}

std::vector<TPreparedSeries> PrepareAll(const std::vector<const TRecord*>& records,
                                        const TCompareOptions& options) {
    std::vector<TPreparedSeries> prepared(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        prepared[i].Prepare(SeriesView(*records[i]), options);
    }
    return prepared;
}

} // namespace

TGridCell GridCellOf(const TRecord& sample, const TRecord& reference) {
    TTTestResult t;
    CalcTTest(sample, reference, t);
    TGleichlaufResult g;
    double slot = 0;
    if (t.Overlap != 0) {
        CalcGleichlauf(sample, reference, g);
        slot = CalcSlotTest(sample, reference, t, g);
    }
    return CellFrom(t, g, slot);
}

bool ComputeGridReport(const std::vector<const TRecord*>& records, const TCompareOptions& options,
                       TSlotTest slot, TGridReport& report, const TGridHooks& hooks) {
    QStringList keycodes;
    for (const TRecord* record : records) {
        keycodes.append(record->Keycode);
    }
    report = TGridReport(keycodes, slot);
    // The workers read only the prepared series, never the records.
    const std::vector<TPreparedSeries> prepared = PrepareAll(records, options);
    // The workers take the tiles of the comparison of all pairs, the largest first.
    const int n = static_cast<int>(records.size());
    const int tileCount = (n + PairTile - 1) / PairTile;
    std::atomic<int> nextTile = 0;
    std::atomic<size_t> done = 0;
    std::atomic<bool> stop = false;
    const auto work = [&] {
        for (int tile = nextTile++; tile < tileCount && !stop.load(std::memory_order_relaxed);
             tile = nextTile++) {
            size_t pairs = 0;
            ComparePairTile(prepared, tile * PairTile,
                            [&](int a, int b, const TTTestResult& t, const TGleichlaufResult& g) {
                                const TPreparedSeries& sample = prepared[static_cast<size_t>(a)];
                                const TPreparedSeries& reference = prepared[static_cast<size_t>(b)];
                                report.Cell(b, a) =
                                    t.Overlap == 0
                                        ? TGridCell()
                                        : CellFrom(t, g, SlotOf(slot, sample, reference, t, g));
                                ++pairs;
                            });
            done += pairs;
        }
    };
    const int threadCount = std::clamp(QThread::idealThreadCount(), 1, std::max(tileCount, 1));
    std::vector<std::jthread> workers;
    for (int i = 0; i < threadCount; ++i) {
        workers.emplace_back(work);
    }
    const size_t total = report.PairCount();
    bool cancelled = false;
    auto nextReport = std::chrono::steady_clock::now() + ProgressInterval;
    while (done.load() < total) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextReport) {
            nextReport = now + ProgressInterval;
            if (hooks.Progress) {
                hooks.Progress(done.load(), total);
            }
            if (hooks.Cancelled && hooks.Cancelled()) {
                cancelled = true;
                stop = true;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    workers.clear(); // joins
    return !cancelled;
}

bool ComputeGridReport(const std::vector<const TRecord*>& records, TGridReport& report,
                       const TGridHooks& hooks) {
    return ComputeGridReport(records, CompareOptionsFromSettings(), SlotTestOf(Settings().SlotTest),
                             report, hooks);
}

// ---------------------------------------------------------------------------------------------
// Thresholds and texts

TGridThresholds GridThresholdsOf(const TAssistantThresholds& stored) {
    TGridThresholds thresholds;
    thresholds.UseBP = stored.UseBP;
    thresholds.UseHO = stored.UseHO;
    thresholds.UseGL = stored.UseGL;
    thresholds.UseSlot = stored.UseDI;
    thresholds.BP = stored.TBP;
    thresholds.HO = stored.THO;
    thresholds.GL = stored.TGL;
    thresholds.Slot = stored.TDI;
    return thresholds;
}

bool PassesGridThresholds(const TGridThresholds& thresholds, const TGridCell& cell) {
    if (!cell.Compared) {
        return false;
    }
    const std::pair<bool, bool> tests[] = {
        {thresholds.UseBP, cell.TBP >= thresholds.BP},
        {thresholds.UseHO, cell.THO >= thresholds.HO},
        {thresholds.UseGL, cell.Gleichlauf >= thresholds.GL},
        {thresholds.UseSlot, cell.Slot >= thresholds.Slot},
        {thresholds.UseOverlap, cell.Overlap >= thresholds.Overlap},
    };
    bool anyTicked = false;
    for (const auto& [ticked, passes] : tests) {
        if (ticked && !passes) {
            return false;
        }
        anyTicked = anyTicked || ticked;
    }
    return anyTicked;
}

QString GridCellText(const TGridCell& cell, TSlotTest slot) {
    if (!cell.Compared) {
        return QString();
    }
    return QStringLiteral("TBP: ") + FormatStat(cell.TBP) + QStringLiteral("\nTHO: ") +
           FormatStat(cell.THO) + QStringLiteral("\nGl: ") + FormatStat(cell.Gleichlauf) +
           QLatin1Char('\n') + SlotTestShortName(slot) + QStringLiteral(": ") +
           FormatStat(cell.Slot);
}

void FillGridSheet(const TGridReport& report, const TGridThresholds& thresholds, TSheet& sheet) {
    sheet.Clear();
    const int n = report.Count();
    if (n < 2) {
        return;
    }
    // A column holds the widest line of a cell, a t-value of three integer digits.
    sheet.SetColumnWidth(GridColumnCharacters);
    const QStringList& keycodes = report.RecordKeycodes();
    for (int column = 0; column < n; ++column) {
        sheet.SetText(1, column + 2, keycodes[column]);
    }
    for (int row = 1; row < n; ++row) {
        sheet.SetText(row + 1, 1, keycodes[row]);
        for (int column = 0; column < row; ++column) {
            const TGridCell& cell = report.Cell(row, column);
            if (cell.Compared) {
                sheet.SetText(row + 1, column + 2, GridCellText(cell, report.SlotTest()));
            }
            TSheetCellFormat format;
            format.Border = true;
            format.Fill = PassesGridThresholds(thresholds, cell) ? GridMarkColor : 0;
            sheet.SetFormat(row + 1, column + 2, format);
        }
    }
}
