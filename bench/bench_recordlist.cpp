// The record list's model over a large project: building the tree, and the full refresh
// after a check mark changes (the check command with its mean-value rebuilds, then the tree),
// also with the window itself: its tree view laid out and drawn offscreen.
#include "analysis/R4_Means.h"
#include "bench/BenchApplication.h"
#include "model/R4_Objects.h"
#include "model/R4_RecordListModel.h"
#include "model/R4_RecordOps.h"
#include "model/TF_RecordList.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int GroupCount = 500;
constexpr int RecordCount = 10000;
constexpr int RingCount = 100;

/// 500 groups with mean values (every fifth below the one before), 20 records each.
TProject* LargeProject() {
    static TProject* project = [] {
        TProject* built = NewProject();
        built->Clear();
        for (int g = 0; g < GroupCount; ++g) {
            auto group = NewGroup(*built);
            group->HasMeanValue = true;
            group->Checked = true;
            if (g % 5 != 0) {
                group->Parent = built->GroupAt(g - 1);
            }
            built->AddGroup(std::move(group));
        }
        for (int r = 0; r < RecordCount; ++r) {
            auto record = std::make_unique<TRecord>();
            record->Keycode = QStringLiteral("R%1").arg(r);
            record->Owner = built->GroupAt(r % GroupCount);
            record->Offset = 1700 + r % 50;
            record->Checked = true;
            for (int i = 0; i < RingCount; ++i) {
                record->AppendRing(100 + (i * 37 + r) % 90, 100);
            }
            built->AddRecord(std::move(record));
        }
        built->ActiveGroup = built->GroupAt(0);
        RebuildAllMeans(*built, true, TMeanOptions());
        return built;
    }();
    return project;
}

void BM_BuildListModel(benchmark::State& state) {
    TProject* project = LargeProject();
    TRecordListModel model;
    for (auto _ : state) {
        model.Rebuild(project, false);
        benchmark::DoNotOptimize(model.NodeCount());
    }
}
BENCHMARK(BM_BuildListModel)->Unit(benchmark::kMillisecond);

void BM_RefreshAfterCheckMark(benchmark::State& state) {
    TProject* project = LargeProject();
    TRecordListModel model;
    TRecord* record = project->RecordAt(RecordCount / 2);
    for (auto _ : state) {
        CheckCommand(*project, {nullptr, record}, true);
        model.Rebuild(project, false);
        benchmark::DoNotOptimize(model.NodeCount());
    }
}
BENCHMARK(BM_RefreshAfterCheckMark)->Unit(benchmark::kMillisecond);

void BM_RefreshListWindowAfterCheckMark(benchmark::State& state) {
    StartBenchApplication();
    TProject* project = LargeProject();
    SetCurrentProject(project);
    TF_RecordList window;
    window.resize(400, 900);
    window.show();
    window.Refresh();
    QApplication::processEvents();
    TRecord* record = project->RecordAt(RecordCount / 2);
    for (auto _ : state) {
        CheckCommand(*project, {nullptr, record}, true);
        window.Refresh();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RefreshListWindowAfterCheckMark)->Unit(benchmark::kMillisecond);

} // namespace
