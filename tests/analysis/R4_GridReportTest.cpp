/*
 * Checks the pairwise grid report. ComputeGridReport fills a lower triangle with one cell per pair
 * of records, and each cell must match GridCellOf called directly on that pair. The tests then
 * follow a cell into its text (GridCellText), into the threshold check (PassesGridThresholds, fed
 * from stored assistant thresholds by GridThresholdsOf) and into a TSheet through FillGridSheet.
 * The fixture resets the global Settings before and after each test, because the slot test and the
 * exact t-test choice are read from there. Further tests cover picking records from the active
 * group or the selection, and cancelling a long run through TGridHooks.
 */
#include "analysis/R4_GridReport.h"
#include "formats/R4_Sheet.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

class GridReportTest : public ::testing::Test {
protected:
    // Starts from factory settings so that slot test and t-test choices made by one test never
    // reach the next. The project's first group is made active, and Add attaches every record to
    // it.
    void SetUp() override {
        Settings() = FactorySettings();
        Project = NewProject();
        Group = Project->Groups.front().get();
        Project->ActiveGroup = Group;
    }
    // Closes the project and restores factory settings again, because the tests change Settings()
    // globally.
    void TearDown() override {
        CloseProject(Project);
        Settings() = FactorySettings();
    }

    // Builds a record of length rings whose widths are whole numbers drawn from 30 to 250 by a
    // generator seeded with seed, so equal seeds and lengths give equal series. Each width is
    // appended as both ring values, and the project takes ownership and returns the stored
    // pointer.
    TRecord* Add(const QString& keycode, int offset, int length, unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> width(30, 250);
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = Group;
        record->Offset = offset;
        for (int i = 0; i < length; ++i) {
            const double value = std::nearbyint(width(random));
            record->AppendRing(value, value);
        }
        return Project->AddRecord(std::move(record));
    }

    /// Series that overlap in many ways: apart, touching, within each other, on valid rings
    /// only, and a chronology with pointer years.
    std::vector<const TRecord*> MixedRecords() {
        // Year spans are A 1000–1119, B 1050–1139, C 1200–1239, D 1000–1259 and E 1115–1144. C
        // overlaps neither A nor B, E shares only 1115–1119 with A, and all of them lie within D.
        std::vector<const TRecord*> records{
            Add(QStringLiteral("A"), 1000, 120, 1), Add(QStringLiteral("B"), 1050, 90, 2),
            Add(QStringLiteral("C"), 1200, 40, 3), Add(QStringLiteral("D"), 1000, 260, 4),
            Add(QStringLiteral("E"), 1115, 30, 5)};
        // F spans 990–1089 but uses only rings 15 to 80; counted from zero, these are the years
        // 1005 to 1070.
        TRecord* valid = Add(QStringLiteral("F"), 990, 100, 6);
        valid->UseValidRingsOnly = true;
        valid->FirstValidRing = 15;
        valid->LastValidRing = 80;
        records.push_back(valid);
        // G spans 1010–1209 and is a chronology. Its signatures run (i*37) mod 100, that is 0, 37,
        // 74, 11, …, which gives pointer years of many strengths.
        TRecord* chrono = Add(QStringLiteral("G"), 1010, 200, 7);
        chrono->Chrono = true;
        for (int i = 0; i < chrono->Length(); ++i) {
            chrono->Signatures.Set(i, (i * 37) % 100);
        }
        records.push_back(chrono);
        return records;
    }

    TProject* Project = nullptr;
    TGroup* Group = nullptr;
};

// Allows a relative error of 1e-9, or an absolute error of 1e-9 when the direct value is below 1
// in magnitude. For example, a direct value of 250 tolerates a difference of 2.5e-7.
void ExpectSameStatistic(double grid, double direct, const char* name) {
    EXPECT_NEAR(grid, direct, 1e-9 * std::max(1.0, std::abs(direct))) << name;
}

// Runs every slot test with both t-test variants, because the grid must agree with the per-pair
// function under every setting.
TEST_F(GridReportTest, EveryCellHoldsThePairsComparisonStatistics) {
    const std::vector<const TRecord*> records = MixedRecords();
    for (int slot = 0; slot < SlotTestCount; ++slot) {
        for (bool exact : {false, true}) {
            Settings().SlotTest = slot;
            Settings().ExactTTest = exact;
            TGridReport report;
            ASSERT_TRUE(ComputeGridReport(records, report));
            // Seven records give 7*6/2 = 21 pairs, one for each cell below the diagonal.
            ASSERT_EQ(report.Count(), 7);
            EXPECT_EQ(report.PairCount(), 21u);
            // Only cells with column < row are checked; row 0 has none.
            for (int row = 1; row < report.Count(); ++row) {
                for (int column = 0; column < row; ++column) {
                    SCOPED_TRACE(testing::Message() << "slot " << slot << " exact " << exact
                                                    << " row " << row << " column " << column);
                    // The row's record is the reference, the column's the sample.
                    const TGridCell direct = GridCellOf(*records[column], *records[row]);
                    const TGridCell& cell = report.Cell(row, column);
                    // Compared is asserted rather than expected, because after a mismatch the
                    // statistics below would compare a filled cell with an empty one.
                    ASSERT_EQ(cell.Compared, direct.Compared);
                    EXPECT_EQ(cell.Overlap, direct.Overlap);
                    ExpectSameStatistic(cell.TBP, direct.TBP, "TBP");
                    ExpectSameStatistic(cell.THO, direct.THO, "THO");
                    ExpectSameStatistic(cell.Gleichlauf, direct.Gleichlauf, "Gleichlauf");
                    ExpectSameStatistic(cell.Slot, direct.Slot, "slot");
                }
            }
        }
    }
}

// Ties GridCellOf to CalcTTest, CalcGleichlauf and CalcSlotTest (given those two results) under
// the TCC slot test. The sample, 1020–1099, lies wholly within the reference, 1000–1149, so the
// overlap is the sample's 80 rings.
TEST_F(GridReportTest, DirectStatisticsAreThoseOfTheComparisonFunctions) {
    const TRecord* sample = Add(QStringLiteral("S"), 1020, 80, 11);
    const TRecord* reference = Add(QStringLiteral("R"), 1000, 150, 12);
    Settings().SlotTest = static_cast<int>(TSlotTest::TCC);
    TTTestResult t;
    TGleichlaufResult g;
    CalcTTest(*sample, *reference, t);
    CalcGleichlauf(*sample, *reference, g);
    const TGridCell cell = GridCellOf(*sample, *reference);
    EXPECT_TRUE(cell.Compared);
    EXPECT_EQ(cell.TBP, t.TBP);
    EXPECT_EQ(cell.THO, t.THO);
    EXPECT_EQ(cell.Gleichlauf, g.Gleichlauf);
    EXPECT_EQ(cell.Slot, CalcSlotTest(*sample, *reference, t, g));
    EXPECT_EQ(cell.Overlap, 80);
}

// EARLY covers 1000–1049, TOUCH 1050–1099 and LATE 1100–1149, so no pair shares a year and every
// cell is expected to stay uncompared.
TEST_F(GridReportTest, PairsThatDoNotOverlapKeepAnEmptyUncolouredCell) {
    const TRecord* early = Add(QStringLiteral("EARLY"), 1000, 50, 1);
    const TRecord* late = Add(QStringLiteral("LATE"), 1100, 50, 2);
    const TRecord* touching = Add(QStringLiteral("TOUCH"), 1050, 50, 3); // starts after EARLY
    TGridReport report;
    ASSERT_TRUE(ComputeGridReport({early, late, touching}, report));
    TGridThresholds lowest;
    lowest.UseBP = true;
    lowest.BP = -1000; // every compared pair passes
    // Cell (1,0) is LATE against EARLY, and (2,0) is TOUCH against EARLY.
    for (auto [row, column] : {std::pair{1, 0}, std::pair{2, 0}}) {
        const TGridCell& cell = report.Cell(row, column);
        EXPECT_FALSE(cell.Compared) << row << "/" << column;
        EXPECT_TRUE(GridCellText(cell, TSlotTest::DI1).isEmpty());
        // Even a BP threshold of -1000 does not mark a cell that was never compared.
        EXPECT_FALSE(PassesGridThresholds(lowest, cell));
    }
    EXPECT_FALSE(report.Cell(2, 1).Compared) << "LATE and TOUCH only touch";

    TSheet sheet;
    FillGridSheet(report, lowest, sheet);
    // Keycodes fill sheet row 1 and column 1, and grid cell (r, c) lands at sheet (r+1, c+2), so
    // sheet (2,2) is LATE against EARLY.
    EXPECT_TRUE(sheet.IsEmpty(2, 2));
    EXPECT_EQ(sheet.Format(2, 2), (TSheetCellFormat{0, true})) << "bordered, not filled";
}

// A covers 1000–1049 and B 1045–1094, so they share only 1045–1049. The cell counts as compared,
// shows both t-values as 0.00 and still goes on with a Gleichlauf line.
TEST_F(GridReportTest, ShortOverlapsShowZeroTValues) {
    const TRecord* a = Add(QStringLiteral("A"), 1000, 50, 1);
    const TRecord* b = Add(QStringLiteral("B"), 1045, 50, 2); // five common years
    TGridReport report;
    ASSERT_TRUE(ComputeGridReport({a, b}, report));
    const TGridCell& cell = report.Cell(1, 0);
    EXPECT_TRUE(cell.Compared);
    EXPECT_EQ(cell.Overlap, 5);
    EXPECT_TRUE(GridCellText(cell, TSlotTest::DI1)
                    .startsWith(QStringLiteral("TBP: 0.00\nTHO: 0.00\nGl: ")));
}

// The base thresholds are BP 3, HO 3, GL 70, slot 30 and overlap 50, applied to a cell with TBP 3,
// THO 2.5, Gleichlauf 100, slot 40 and overlap 50. The cases show that a cell is marked only when
// at least one test is ticked and every ticked test passes, with a value equal to its threshold
// passing; THO 2.5 against HO 3 fails.
TEST(GridThresholdsTest, ACellIsMarkedWhenEveryTickedTestPasses) {
    TGridCell cell;
    cell.Compared = true;
    cell.TBP = 3.0;
    cell.THO = 2.5;
    cell.Gleichlauf = 100;
    cell.Slot = 40;
    cell.Overlap = 50;
    // Returns the base thresholds after change has ticked tests or moved a value.
    const auto with = [](auto change) {
        TGridThresholds thresholds;
        thresholds.BP = 3.0;
        thresholds.HO = 3.0;
        thresholds.GL = 70;
        thresholds.Slot = 30;
        thresholds.Overlap = 50;
        change(thresholds);
        return thresholds;
    };
    struct TCase {
        const char* Name;
        TGridThresholds Thresholds;
        bool Marked;
    };
    const TCase cases[] = {
        {"nothing ticked, even for perfect agreement", with([](auto&) {}), false},
        {"a value equal to its threshold passes", with([](auto& t) { t.UseBP = true; }), true},
        {"one failing test", with([](auto& t) { t.UseBP = t.UseHO = true; }), false},
        {"Gleichlauf and slot", with([](auto& t) { t.UseGL = t.UseSlot = true; }), true},
        {"overlap of exactly 50 against 50", with([](auto& t) { t.UseOverlap = true; }), true},
        {"overlap of 50 against 51", with([](auto& t) { t.UseOverlap = true, t.Overlap = 51; }),
         false},
    };
    for (const TCase& test : cases) {
        EXPECT_EQ(PassesGridThresholds(test.Thresholds, cell), test.Marked) << test.Name;
    }
    // GridThresholdsOf carries the use flags across, maps TDI to the slot threshold and THO to HO.
    // A THO of 2.5 exactly meets the cell's THO, so the cell passes.
    TAssistantThresholds stored;
    stored.UseHO = true;
    stored.THO = 2.5;
    stored.TDI = 99;
    const TGridThresholds read = GridThresholdsOf(stored);
    EXPECT_TRUE(read.UseHO && !read.UseBP && !read.UseOverlap);
    EXPECT_EQ(read.Slot, 99);
    EXPECT_TRUE(PassesGridThresholds(read, cell));
}

// The same report and sheet are reused across rounds, so each call is expected to replace the
// earlier content. An empty list and a single record both give a sheet with no rows.
TEST_F(GridReportTest, TheSheetHoldsKeycodesAroundTheMarkedTriangle) {
    TGridReport empty;
    TSheet sheet;
    for (const std::vector<const TRecord*>& records :
         {std::vector<const TRecord*>{},
          std::vector<const TRecord*>{Add(QStringLiteral("ONE"), 1000, 60, 1)}}) {
        ASSERT_TRUE(ComputeGridReport(records, empty));
        FillGridSheet(empty, {}, sheet);
        EXPECT_EQ(sheet.RowCount(), 0) << "no table below two records";
    }

    // Same seed, length and offset as ONE, so TWIN matches ONE year for year.
    const TRecord* twin = Add(QStringLiteral("TWIN"), 1000, 60, 1); // the same widths as ONE
    const TRecord* other = Add(QStringLiteral("OTHER"), 1010, 60, 9);
    // Takes all three project records in insertion order: ONE, TWIN, OTHER.
    std::vector<const TRecord*> records(Project->Records.size());
    std::transform(Project->Records.begin(), Project->Records.end(), records.begin(),
                   [](const auto& record) { return record.get(); });
    ASSERT_EQ(records.size(), 3u);
    TGridReport report;
    ASSERT_TRUE(ComputeGridReport(records, report));
    TGridThresholds thresholds;
    thresholds.UseGL = true;
    // Only Gleichlauf is ticked, with threshold 100, so only a pair whose every year moves the
    // same way is marked.
    thresholds.GL = 100;
    FillGridSheet(report, thresholds, sheet);
    EXPECT_EQ(sheet.RowCount(), 3);
    // Column 1 holds the keycodes, and columns 2 and 3 hold the cells of the first two records.
    // Column 4 is only the heading of the last record.
    EXPECT_EQ(sheet.ColumnCount(), 4) << "the last record has a heading and no cells";
    EXPECT_EQ(sheet.Text(1, 2), QStringLiteral("ONE"));
    EXPECT_EQ(sheet.Text(1, 4), QStringLiteral("OTHER"));
    EXPECT_EQ(sheet.Text(2, 1), twin->Keycode);
    EXPECT_EQ(sheet.Text(3, 1), other->Keycode);
    // Identical series: both t-values 100, Gleichlauf 100, DI1 (100 - 50) * (100 + 100) / 2.
    EXPECT_EQ(sheet.Text(2, 2),
              QStringLiteral("TBP: 100.00\nTHO: 100.00\nGl: 100.00\nDI1: ") + FormatStat(5000));
    EXPECT_EQ(sheet.Format(2, 2), (TSheetCellFormat{GridMarkColor, true}));
    EXPECT_EQ(sheet.Format(3, 2).Fill, 0u) << "a random pair has no perfect Gleichlauf";
    EXPECT_TRUE(sheet.IsEmpty(2, 3)) << "the upper-right part stays empty";
    EXPECT_EQ(sheet.Format(2, 3), TSheetCellFormat());
}

// GridRecordsOfActiveGroup lists the active group's records, only the checked ones when asked,
// with the group's mean first when it has one. GridRecordsOfSelection lists selected records
// across groups, with the mean of a selected, locked group first.
TEST_F(GridReportTest, RecordListsOfTheActiveGroupAndOfTheSelection) {
    TRecord* a = Add(QStringLiteral("A"), 1000, 60, 1);
    TRecord* b = Add(QStringLiteral("B"), 1000, 60, 2);
    TGroup* other = Project->AddGroup(NewGroup(*Project));
    TRecord* c = Add(QStringLiteral("C"), 1000, 60, 3);
    c->Owner = other;
    b->Checked = true;
    // C was moved to the other group, so only A and B are listed.
    EXPECT_EQ(GridRecordsOfActiveGroup(*Project, false), (std::vector<TRecord*>{a, b}));
    EXPECT_EQ(GridRecordsOfActiveGroup(*Project, true), (std::vector<TRecord*>{b}));
    Group->HasMeanValue = true;
    Group->MeanValue = std::make_unique<TRecord>();
    TRecord* mean = Group->MeanValue.get();
    EXPECT_EQ(GridRecordsOfActiveGroup(*Project, true), (std::vector<TRecord*>{mean, b}))
        << "the mean value comes first";

    c->Selected = true;
    a->Selected = true;
    // The selection crosses groups: C from the other group is listed after A.
    EXPECT_EQ(GridRecordsOfSelection(*Project), (std::vector<TRecord*>{a, c}));
    Group->Selected = true;
    Group->Locked = true;
    EXPECT_EQ(GridRecordsOfSelection(*Project), (std::vector<TRecord*>{mean, a, c}))
        << "a selected locked group gives its mean value";
}

// 400 records of 300 rings with offsets 1000–1049 give 79800 overlapping pairs. The Cancelled hook
// returns true at once, so the run either finished before its first progress report or stopped and
// returned false.
TEST_F(GridReportTest, CancellingStopsTheComputation) {
    std::vector<const TRecord*> records;
    for (int i = 0; i < 400; ++i) {
        records.push_back(Add(QString::number(i), 1000 + i % 50, 300, static_cast<unsigned>(i)));
    }
    TGridHooks hooks;
    int progressCalls = 0;
    // Counts the progress reports and checks that done never exceeds total.
    hooks.Progress = [&](size_t done, size_t total) {
        ++progressCalls;
        EXPECT_LE(done, total);
    };
    hooks.Cancelled = [] { return true; };
    TGridReport report;
    // Either the table was done before the first progress step or the run was cancelled.
    const bool complete = ComputeGridReport(records, report, hooks);
    EXPECT_EQ(complete, progressCalls == 0);
}

} // namespace
