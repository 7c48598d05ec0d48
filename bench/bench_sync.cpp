// The synchronisation run: copying the pair, scanning every position and sorting the rows.
#include "analysis/R4_Sync.h"
#include "bench/BenchSeries.h"
#include "model/R4_Objects.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <random>

namespace {

/// A reference of `length` years ending in 1999 and a 150-ring sample cut from its middle.
void BM_SyncScan(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> width(40, 260);
    std::vector<double> values(static_cast<size_t>(length));
    for (double& value : values) {
        value = std::nearbyint(width(random));
    }
    TProject project;
    TRecord* reference = AddSeries(project, QStringLiteral("REF"), 2000 - length, values);
    const auto middle = values.begin() + length / 2;
    TRecord* sample =
        AddSeries(project, QStringLiteral("S"), 0, std::vector<double>(middle, middle + 150));
    project.Reference = reference;
    project.Sample = sample;
    TSynchronizer sync;
    sync.Mode = TSyncMode::Batch;
    for (auto _ : state) {
        sync.Scan(project);
        benchmark::DoNotOptimize(sync.Rows().data());
    }
    state.SetItemsProcessed(state.iterations() * (length + 150));
}
BENCHMARK(BM_SyncScan)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace
