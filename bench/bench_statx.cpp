// Comparison statistics at realistic sizes: every pair of 1 000 series in a 600-year window
// at their current positions, and one comparison of two records as the statistics panel
// makes it.
#include "analysis/R4_Statx.h"
#include "bench/BenchSeries.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

// Owns the values and their year offset; ViewOf turns one into the TSeriesView that Prepare reads.
struct TSeries {
    std::vector<double> Values;
    qint64 Offset = 0;
};

/// count series of 80 .. 400 rings placed at random inside a window of windowYears.
std::vector<TSeries> RandomSeriesInWindow(int count, int windowYears) {
    // The fixed seed gives the same series on every run, so timings compare across runs.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> length(80, 400);
    std::vector<TSeries> series(static_cast<size_t>(count));
    for (TSeries& one : series) {
        one.Values = RandomWidths(random, length(random));
        // room is the number of free years; with at most 400 rings in 600 years it is at least
        // 200, so the range 0 .. room is never empty. A 250-ring series gets room 350 and ends by
        // year 599.
        const int room = windowYears - static_cast<int>(one.Values.size());
        one.Offset = std::uniform_int_distribution<int>(0, room)(random);
    }
    return series;
}

TSeriesView ViewOf(const TSeries& series) {
    TSeriesView view;
    view.Values = series.Values;
    view.Offset = series.Offset;
    view.EndIndex = static_cast<int>(series.Values.size());
    return view;
}

void BM_AllPairsAtCurrentPositions(benchmark::State& state) {
    const std::vector<TSeries> series = RandomSeriesInWindow(1000, 600);
    const TCompareOptions options;
    // One prepared series per input, prepared again each iteration so preparation is timed with
    // the comparisons.
    std::vector<TPreparedSeries> prepared(series.size());
    long long pairs = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < series.size(); ++i) {
            prepared[i].Prepare(ViewOf(series[i]), options);
        }
        double checksum = 0;
        // The lambda runs once for each pair CompareAllPairs visits; checksum keeps the results in
        // use and pairs feeds the rate counter.
        CompareAllPairs(prepared, [&](int, int, const TTTestResult& t, const TGleichlaufResult& g) {
            checksum += t.TBP + t.THO + g.Gleichlauf;
            ++pairs;
        });
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["pairs/s"] =
        benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AllPairsAtCurrentPositions)->Unit(benchmark::kMillisecond);

void BM_RecordComparison(benchmark::State& state) {
    std::mt19937 random(7);
    TRecord sample;
    TRecord reference;
    for (double value : RandomWidths(random, 300)) {
        sample.AppendRing(value, value);
    }
    for (double value : RandomWidths(random, 8000)) {
        reference.AppendRing(value, value);
    }
    // The sample's offset of 4000 places its 300 rings in the middle of the 8000-ring reference,
    // whose offset stays at its default.
    sample.Offset = 4000;
    for (auto _ : state) {
        TTTestResult t;
        TGleichlaufResult g;
        // CalcSlotTest takes both results, so CalcTTest and CalcGleichlauf must run before it.
        CalcTTest(sample, reference, t);
        CalcGleichlauf(sample, reference, g);
        benchmark::DoNotOptimize(CalcSlotTest(sample, reference, t, g));
    }
}
BENCHMARK(BM_RecordComparison)->Unit(benchmark::kMicrosecond);

} // namespace
