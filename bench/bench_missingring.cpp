// The segmented correlation at realistic sizes: a sample of 300 rings and one of 2 000 rings
// inside a reference of 8 000 years, with windows of 20 and of 50 years.
#include "analysis/R4_MissingRing.h"
#include "bench/BenchSeries.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace {

constexpr int ReferenceYears = 8000;

std::unique_ptr<TRecord> RandomRecord(std::mt19937& random, int offset, int length) {
    auto record = std::make_unique<TRecord>();
    record->Offset = offset;
    for (double value : RandomWidths(random, length)) {
        record->AppendRing(value, value);
    }
    return record;
}

/// Arguments: the sample's length, the window size, the slot test.
void BM_SegmentedCorrelation(benchmark::State& state) {
    const TSlotTest slot = SlotTestOf(static_cast<int>(state.range(2)));
    const TCompareOptions options;
    std::mt19937 random(36);
    const auto reference = RandomRecord(random, -2000, ReferenceYears);
    const auto sample = RandomRecord(random, 1000, static_cast<int>(state.range(0)));
    const int windowSize = static_cast<int>(state.range(1));
    size_t points = 0;
    for (auto _ : state) {
        const TSegmentedCorrelation result =
            SegmentedCorrelation(*sample, *reference, windowSize, options, slot);
        points += result.Points.size();
        benchmark::DoNotOptimize(result.Points.data());
    }
    state.counters["windows/s"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SegmentedCorrelation)
    ->Args({300, 20, 0})
    ->Args({300, 50, 0})
    ->Args({300, 50, 2})
    ->Args({2000, 50, 2})
    ->Unit(benchmark::kMicrosecond);

} // namespace
