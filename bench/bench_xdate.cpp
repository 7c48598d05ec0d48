// The multi-record report's "Find best matches": 500 samples of 300 rings against 10
// references of 8 000 years, every pair scanned over all its positions on all cores, the best
// rows compared again and written as report lines.
#include "analysis/R4_XDate.h"
#include "bench/BenchSeries.h"
#include "model/R4_Objects.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <random>

namespace {

void BM_XDateBestMatches(benchmark::State& state) {
    const int best = static_cast<int>(state.range(0));
    std::mt19937 random(11);
    TProject project;
    std::vector<const TRecord*> references;
    for (int i = 0; i < 10; ++i) {
        references.push_back(
            AddSeries(project, QStringLiteral("R%1").arg(i), -6000, RandomWidths(random, 8000)));
    }
    std::vector<const TRecord*> samples;
    for (int i = 0; i < 500; ++i) {
        samples.push_back(
            AddSeries(project, QStringLiteral("S%1").arg(i), 0, RandomWidths(random, 300)));
    }
    TCrossDatingSettings xdate;
    xdate.Algorithm = static_cast<int>(TXDateFunction::BestMatches);
    xdate.BestValueCount = best;
    NormaliseItemLists(xdate, TSlotTest::DI1);
    TXDateReportOptions options = XDateReportOptions(xdate, TXDateThresholds());
    // The whole year axis of the references is searched.
    options.Scan.SyncStartYear = -100000;
    options.Scan.SyncEndYear = 100000;
    size_t lines = 0;
    for (auto _ : state) {
        const TXDateReport report = BuildXDateReport(references, samples, options, {});
        lines = report.Lines.size();
        benchmark::DoNotOptimize(report.Lines.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_XDateBestMatches)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
