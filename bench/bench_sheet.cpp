// The spreadsheet export at the size of a long regional study: 255 records (a sheet's worth
// of columns) over an 8 000-year reference span, aligned by calendar year with zeros filled
// in, about two million cells; built, written as an .xlsx workbook and as tab-separated text.
#include "formats/R4_ExcelExport.h"
#include "formats/R4_Sheet.h"
#include "model/R4_Objects.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int RecordCount = 255;
constexpr int SpanYears = 8000;
constexpr int RingsPerRecord = 400;

std::vector<std::unique_ptr<TRecord>> MakeRecords() {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> width(5, 900);
    // Start years run from -6000 to 1600, so a 400-ring record ends by 1999 at the latest and lies
    // inside the span of record 0.
    std::uniform_int_distribution<int> start(-6000, 2000 - RingsPerRecord);
    std::vector<std::unique_ptr<TRecord>> records;
    for (int r = 0; r < RecordCount; ++r) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = QStringLiteral("R%1").arg(r);
        // Record 0 starts at -6000 with 8000 rings, covering -6000 .. 1999, so the year-aligned
        // sheet spans all 8000 years wherever the other records land.
        record->Offset = r == 0 ? -6000 : start(random);
        const int rings = r == 0 ? SpanYears : RingsPerRecord;
        for (int i = 0; i < rings; ++i) {
            // The added 0.25 gives every value a fractional part: values run from 5.25 to 900.25.
            const double value = width(random) + 0.25;
            record->AppendRing(value, value);
        }
        records.push_back(std::move(record));
    }
    return records;
}

// The pointers borrow from owned, which must outlive them; each benchmark keeps owned alive for
// its whole run.
std::vector<TRecord*> Pointers(const std::vector<std::unique_ptr<TRecord>>& owned) {
    std::vector<TRecord*> records;
    for (const auto& record : owned) {
        records.push_back(record.get());
    }
    return records;
}

TExcelOptions AlignedOptions() {
    TExcelOptions options;
    options.UseDates = options.FillZeros = true;
    // Fields is indexed by the TExcelField value cast to size_t; only Keycode and StartYear are
    // set here, every other entry stays as TExcelOptions leaves it.
    options.Fields[static_cast<size_t>(TExcelField::Keycode)] = true;
    options.Fields[static_cast<size_t>(TExcelField::StartYear)] = true;
    return options;
}

void BM_BuildSheet(benchmark::State& state) {
    const auto owned = MakeRecords();
    const std::vector<TRecord*> records = Pointers(owned);
    TSheet sheet;
    for (auto _ : state) {
        // The options are built inside the loop, so their construction is part of the timed work;
        // the same sheet object receives each build.
        BuildExcelSheet(records, AlignedOptions(), sheet);
        benchmark::DoNotOptimize(sheet.RowCount());
    }
}
BENCHMARK(BM_BuildSheet)->Unit(benchmark::kMillisecond);

void BM_WriteWorkbook(benchmark::State& state) {
    const auto owned = MakeRecords();
    TSheet sheet;
    // The sheet is built once before timing, so only the writing is measured; each iteration
    // rewrites the same file in the temporary folder, which goes when folder leaves scope.
    BuildExcelSheet(Pointers(owned), AlignedOptions(), sheet);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("bench.xlsx"));
    for (auto _ : state) {
        if (!WriteWorkbook(fileName, sheet)) {
            state.SkipWithError("workbook not written");
        }
    }
}
BENCHMARK(BM_WriteWorkbook)->Unit(benchmark::kMillisecond);

void BM_TabText(benchmark::State& state) {
    const auto owned = MakeRecords();
    TSheet sheet;
    BuildExcelSheet(Pointers(owned), AlignedOptions(), sheet);
    for (auto _ : state) {
        // Only the line count is kept, so the lines are built and dropped on every iteration.
        benchmark::DoNotOptimize(SheetTabLines(sheet).size());
    }
}
BENCHMARK(BM_TabText)->Unit(benchmark::kMillisecond);

} // namespace
