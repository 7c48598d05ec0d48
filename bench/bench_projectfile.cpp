// Saving and loading a project of 10 000 records of 300 rings each.
#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// Together with RingCount this makes three million rings; BM_LoadProject compares the loaded
// record count with RecordCount, so a load that drops records counts as a failure.
constexpr int RecordCount = 10000;
constexpr int RingCount = 300;

// The static QCoreApplication is built on the first call only and lives until the program exits,
// so both benchmarks share one application whatever order they run in.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "bench_projectfile";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

void FillProject(TProject& project) {
    // Clear comes first so the project holds only these records and the one group; start years
    // spread over 1500 .. 1799, and ring 5 of every record carries a note.
    project.Clear();
    TGroup* group = project.AddGroup(std::make_unique<TGroup>());
    group->Name = QStringLiteral("Site");
    for (int r = 0; r < RecordCount; ++r) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = QStringLiteral("K%1").arg(r);
        record->Owner = group;
        record->Offset = 1500 + r % 300;
        record->Header = {QStringLiteral("TreeNo=%1").arg(r)};
        record->ReserveRings(RingCount);
        for (int i = 0; i < RingCount; ++i) {
            // For r = 1 and i = 2 the value is 50 + (7 + 26) % 400 + 0.02 = 83.02; values run from
            // 50 to 449.99.
            const double value = 50 + (r * 7 + i * 13) % 400 + 0.01 * (i % 100);
            record->AppendRing(value, value, i == 5 ? QStringLiteral("frost") : QString());
        }
        project.AddRecord(std::move(record));
    }
}

double PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the process's peak resident size over its whole run so far; dividing by 1024
    // gives MB where the platform reports it in kilobytes.
    return usage.ru_maxrss / 1024.0;
}

void BM_SaveProject(benchmark::State& state) {
    EnsureApplication();
    QTemporaryDir folder;
    TProject project;
    FillProject(project);
    const QString file = folder.filePath(QStringLiteral("bench.r4p"));
    for (auto _ : state) {
        // Any result other than 0 is treated as a failed save and marks the benchmark as errored.
        if (SaveProjectFile(project, file) != 0) {
            state.SkipWithError("save failed");
        }
    }
    // The size is read after the loop, from the last save; 1048576 bytes make one MB.
    state.counters["file_MB"] = QFileInfo(file).size() / 1048576.0;
    state.counters["peak_rss_MB"] = PeakMemoryMB();
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadProject(benchmark::State& state) {
    EnsureApplication();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("bench.r4p"));
    {
        TProject source;
        FillProject(source);
        SaveProjectFile(source, file);
    }
    for (auto _ : state) {
        // A fresh project each iteration, so the count check sees only the records of this one
        // load.
        TProject project;
        if (LoadProject(project, file) != 0 || project.Records.size() != RecordCount) {
            state.SkipWithError("load failed");
        }
    }
    state.counters["peak_rss_MB"] = PeakMemoryMB();
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
