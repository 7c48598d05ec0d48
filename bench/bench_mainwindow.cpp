// The main window's refresh over a group of 1 000 checked records with a mean value, with the
// mean-value check window closed, and open with "Auto" (it reports again only when what its
// report reads changed); and the check window's full report, for comparison.
#include "analysis/R4_Means.h"
#include "analysis/TF_CheckGMV.h"
#include "bench/BenchApplication.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "shell/TF_ROVAMain.h"

#include <QAction>
#include <benchmark/benchmark.h>

namespace {

constexpr int MemberCount = 1000;
constexpr int RingCount = 300;

/// The current project: one group of 1 000 checked records, its mean value switched on.
TProject* GroupOfThousand() {
    static TProject* project = [] {
        StartModel();
        Settings() = FactorySettings();
        TProject* built = CurrentProject();
        TGroup* group = built->Groups.front().get();
        built->ActiveGroup = group;
        for (int r = 0; r < MemberCount; ++r) {
            auto record = std::make_unique<TRecord>();
            record->Keycode = QStringLiteral("R%1").arg(r);
            record->Owner = group;
            record->Offset = 1500 + r % 100;
            record->Checked = true;
            for (int i = 0; i < RingCount; ++i) {
                const double value = 100 + (i * 37 + r * 11) % 90;
                record->AppendRing(value, value);
            }
            built->AddRecord(std::move(record));
        }
        group->HasMeanValue = true;
        RebuildAllMeans(*built, true, TMeanOptions());
        return built;
    }();
    return project;
}

void BM_MainRefresh(benchmark::State& state) {
    StartBenchApplication();
    GroupOfThousand();
    TF_ROVAMain window;
    window.ApplyTexts();
    window.show();
    const bool checkWindowOpen = state.range(0) != 0;
    if (checkWindowOpen) {
        window.Command(QStringLiteral("M_CheckGMV"))->trigger();
    }
    window.Refresh();
    QApplication::processEvents();
    for (auto _ : state) {
        window.Refresh();
        QApplication::processEvents();
    }
    state.SetLabel(checkWindowOpen ? "check window open with Auto" : "check window closed");
}
BENCHMARK(BM_MainRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CheckWindowReport(benchmark::State& state) {
    StartBenchApplication();
    GroupOfThousand();
    TF_CheckGMV window;
    for (auto _ : state) {
        window.B_RefreshClick();
    }
}
BENCHMARK(BM_CheckWindowReport)->Unit(benchmark::kMillisecond);

} // namespace
