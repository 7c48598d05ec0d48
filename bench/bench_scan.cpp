// Position scans at realistic sizes: a 300-ring sample over every position of an 8 000-year
// reference, and one sample against 10 000 references of 500 years.
#include "analysis/R4_Scan.h"
#include "bench/BenchSeries.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

TSeriesView ViewOf(const std::vector<double>& values, qint64 offset) {
    TSeriesView view;
    // EndIndex is the full length, so the whole series is in the view; Offset is its position on
    // the year axis.
    view.Values = values;
    view.Offset = offset;
    view.EndIndex = static_cast<int>(values.size());
    return view;
}

TScanOptions WideOptions() {
    TScanOptions options;
    // The year range from -100000 to 100000 reaches past every year of the series built here, so
    // it never limits which positions are scanned.
    options.SyncStartYear = -100000;
    options.SyncEndYear = 100000;
    return options;
}

void BM_ScanLongReference(benchmark::State& state) {
    std::mt19937 random(1);
    const std::vector<double> sample = RandomWidths(random, 300);
    const std::vector<double> reference = RandomWidths(random, 8000);
    const TScanOptions options = WideOptions();
    TPreparedSeries preparedSample;
    TPreparedSeries preparedReference;
    std::vector<TCandidateRow> rows;
    // Both series are prepared inside the loop, so preparation is timed together with the scan;
    // rows is cleared first so the count after the loop is that of one scan.
    for (auto _ : state) {
        rows.clear();
        preparedSample.Prepare(ViewOf(sample, 0), options.Compare);
        // With 8000 values from -6000 the reference spans -6000 .. 1999, so the 300-ring sample at
        // 0 lies inside it.
        preparedReference.Prepare(ViewOf(reference, -6000), options.Compare);
        ScanSeries(
            preparedSample, preparedReference, options,
            [&rows](const TCandidateRow& row) { rows.push_back(row); }, [] { return false; });
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_ScanLongReference)->Unit(benchmark::kMillisecond);

void BM_ScanManyReferences(benchmark::State& state) {
    std::mt19937 random(2);
    const std::vector<double> sample = RandomWidths(random, 300);
    std::vector<std::vector<double>> references;
    // Every reference starts at 1000 with 500 values, covering 1000 .. 1499, while the sample
    // covers 0 .. 299.
    for (int i = 0; i < 10000; ++i) {
        references.push_back(RandomWidths(random, 500));
    }
    const TScanOptions options = WideOptions();
    TPreparedSeries preparedSample;
    TPreparedSeries preparedReference;
    std::vector<TCandidateRow> rows;
    long long total = 0;
    for (auto _ : state) {
        // The sample is prepared once per iteration and reused for all 10 000 references, while
        // preparedReference is prepared again for each one.
        preparedSample.Prepare(ViewOf(sample, 0), options.Compare);
        for (const std::vector<double>& reference : references) {
            // Clearing per reference makes total add each scan's row count exactly once; total
            // then keeps the whole loop's work from being optimised away.
            rows.clear();
            preparedReference.Prepare(ViewOf(reference, 1000), options.Compare);
            ScanSeries(
                preparedSample, preparedReference, options,
                [&rows](const TCandidateRow& row) { rows.push_back(row); }, [] { return false; });
            total += static_cast<long long>(rows.size());
        }
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_ScanManyReferences)->Unit(benchmark::kMillisecond);

void BM_SortCandidates(benchmark::State& state) {
    std::mt19937 random(3);
    const std::vector<double> sample = RandomWidths(random, 300);
    const std::vector<double> reference = RandomWidths(random, 8000);
    const TScanOptions options = WideOptions();
    TPreparedSeries preparedSample;
    TPreparedSeries preparedReference;
    preparedSample.Prepare(ViewOf(sample, 0), options.Compare);
    preparedReference.Prepare(ViewOf(reference, -6000), options.Compare);
    std::vector<TCandidateRow> rows;
    // The scan runs once before timing, so only the sort is measured.
    ScanSeries(preparedSample, preparedReference, options,
               [&rows](const TCandidateRow& row) { rows.push_back(row); }, {});
    for (auto _ : state) {
        // Each iteration sorts a fresh copy, so every sort starts from the same scan order instead
        // of an already sorted vector.
        std::vector<TCandidateRow> sorted = rows;
        SortCandidates(sorted, 2);
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_SortCandidates)->Unit(benchmark::kMillisecond);

} // namespace
