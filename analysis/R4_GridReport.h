#pragma once

// The grid report: every record of a list compared with every earlier record of the list at
// their current positions, held as a triangular table of numbers. Everything here runs without
// a window; the comparisons run on all cores.

#include "analysis/R4_Statx.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TGroup;
class TProject;
class TRecord;
class TSheet;
struct TAssistantThresholds;

// ---------------------------------------------------------------------------------------------
// The records of the report

/// The active group's records: its mean value first (when it has one), then every record the
/// group owns in the project's record order; only the checked ones with checkedOnly.
std::vector<TRecord*> GridRecordsOfActiveGroup(const TProject& project, bool checkedOnly);
/// The selected records, group by group: a group's mean value when it is selected (or the group
/// is selected and locked), then the group's selected records in the project's record order.
std::vector<TRecord*> GridRecordsOfSelection(const TProject& project);

// ---------------------------------------------------------------------------------------------
// The table

/// One pair of the table: the row's record as reference, the column's record as sample.
/// A pair whose records do not overlap has no statistics (Compared is false).
struct TGridCell {
    bool Compared = false;
    double TBP = 0;
    double THO = 0;
    double Gleichlauf = 0;
    double Slot = 0;
    int Overlap = 0; ///< the t-test's common years
};

/// The triangle of a list of n records: row r (1 .. n - 1) holds record r against every
/// earlier record c (0 .. r - 1).
class TGridReport {
public:
    TGridReport() = default;
    TGridReport(QStringList keycodes, TSlotTest slot);

    int Count() const { return static_cast<int>(Keycodes.size()); }
    const QStringList& RecordKeycodes() const { return Keycodes; }
    TSlotTest SlotTest() const { return Slot; }
    /// The pair of record row (reference) and record column (sample); column < row.
    const TGridCell& Cell(int row, int column) const { return Cells[CellIndex(row, column)]; }
    TGridCell& Cell(int row, int column) { return Cells[CellIndex(row, column)]; }
    /// Pairs in the table: n (n - 1) / 2.
    size_t PairCount() const { return Cells.size(); }

    static size_t CellIndex(int row, int column) {
        return static_cast<size_t>(row) * static_cast<size_t>(row - 1) / 2 +
               static_cast<size_t>(column);
    }

private:
    QStringList Keycodes;
    TSlotTest Slot = TSlotTest::DI1;
    std::vector<TGridCell> Cells;
};

/// The statistics of one pair, exactly as CalcTTest, CalcGleichlauf and CalcSlotTest give
/// them for the records.
TGridCell GridCellOf(const TRecord& sample, const TRecord& reference);

/// What the calling thread does while the table is computed; each hook may be empty.
struct TGridHooks {
    /// Pairs done so far of all pairs; the hook lets the window process its messages. Called
    /// every few tens of milliseconds, not after every pair.
    std::function<void(size_t done, size_t total)> Progress;
    /// Asked with each progress step: true stops the computation.
    std::function<bool()> Cancelled;
};

/// Compares every pair of the records on all cores, with the comparison options and the slot
/// test given. The records are read on the calling thread only. False when it was cancelled
/// (the table is then incomplete).
bool ComputeGridReport(const std::vector<const TRecord*>& records, const TCompareOptions& options,
                       TSlotTest slot, TGridReport& report, const TGridHooks& hooks = {});
/// The same with the program's comparison settings.
bool ComputeGridReport(const std::vector<const TRecord*>& records, TGridReport& report,
                       const TGridHooks& hooks = {});

// ---------------------------------------------------------------------------------------------
// Thresholds and texts

/// The report's thresholds: a ticked test passes when the value is at least its threshold.
struct TGridThresholds {
    bool UseBP = false;
    bool UseHO = false;
    bool UseGL = false;
    bool UseSlot = false;
    bool UseOverlap = false;
    double BP = 0;
    double HO = 0;
    double GL = 0;
    double Slot = 0;
    double Overlap = 0;
};
/// The stored thresholds of the report; the overlap test is not stored (unticked, 0).
TGridThresholds GridThresholdsOf(const TAssistantThresholds& stored);

/// A cell is marked when at least one test is ticked and every ticked test passes. A pair
/// without statistics is never marked.
bool PassesGridThresholds(const TGridThresholds& thresholds, const TGridCell& cell);

/// The cell's four lines (TBP, THO, Gleichlauf, slot statistic) joined by line feeds; empty
/// for a pair without statistics.
QString GridCellText(const TGridCell& cell, TSlotTest slot);

/// The colour of a marked cell (yellow) as 0xAARRGGBB.
constexpr unsigned GridMarkColor = 0xFFFFFF00;

/// The table as a sheet for files: the keycodes in the first row and column, each pair's text
/// in the cell below and right of them (row r + 1, column c + 2), bordered, and filled yellow
/// when it passes the thresholds.
void FillGridSheet(const TGridReport& report, const TGridThresholds& thresholds, TSheet& sheet);
