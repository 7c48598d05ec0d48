// Mean value of 1 000 members over 8 000 years.
#include "analysis/R4_Means.h"
#include "model/R4_Objects.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int Years = 8000;
constexpr int Members = 1000;

/// A project whose first group holds the members; full = every member spans all years,
/// otherwise members of 100 .. 800 rings lie at random places (one spans all years).
std::unique_ptr<TProject> MakeProject(bool full) {
    auto project = std::make_unique<TProject>();
    TGroup* group = project->AddGroup(std::make_unique<TGroup>());
    group->HasMeanValue = true;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> width(20, 400);
    std::uniform_int_distribution<int> length(100, 800);
    for (int m = 0; m < Members; ++m) {
        auto record = std::make_unique<TRecord>();
        record->Owner = group;
        record->Checked = true;
        const int rings = full || m == 0 ? Years : length(random);
        record->Offset = full || m == 0 ? 0 : random() % (Years - rings);
        record->ReserveRings(rings);
        for (int i = 0; i < rings; ++i) {
            const double value = width(random);
            record->AppendRing(value, value);
        }
        project->AddRecord(std::move(record));
    }
    return project;
}

void BuildMean(benchmark::State& state) {
    auto project = MakeProject(state.range(0) != 0);
    TGroup* group = project->Groups.front().get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildGroupMean(*project, group, false, TMeanOptions()));
    }
    state.SetLabel(state.range(0) ? "all members span 8000 years" : "members of 100..800 rings");
}
BENCHMARK(BuildMean)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
