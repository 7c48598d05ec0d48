// The grid report of 1 000 records of 80 .. 400 rings placed at random in a 600-year window:
// the table alone, and the window opened on the active group and drawn.
#include "analysis/R4_GridReport.h"
#include "analysis/TF_GridReport.h"
#include "bench/BenchApplication.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QTableView>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <random>

namespace {

constexpr int RecordCount = 1000;

/// The current project: its active group holds the records.
TProject* ProjectOfThousand() {
    static TProject* project = [] {
        StartModel();
        Settings() = FactorySettings();
        TProject* built = CurrentProject();
        TGroup* group = built->Groups.front().get();
        built->ActiveGroup = group;
        std::mt19937 random(42);
        std::uniform_int_distribution<int> length(80, 400);
        std::lognormal_distribution<double> width(std::log(100.0), 0.4);
        for (int r = 0; r < RecordCount; ++r) {
            auto record = std::make_unique<TRecord>();
            record->Keycode = QStringLiteral("R%1").arg(r);
            record->Owner = group;
            const int rings = length(random);
            record->Offset = 1400 + std::uniform_int_distribution<int>(0, 600 - rings)(random);
            for (int i = 0; i < rings; ++i) {
                const double value = std::nearbyint(width(random));
                record->AppendRing(value, value);
            }
            built->AddRecord(std::move(record));
        }
        return built;
    }();
    return project;
}

void BM_GridReportTable(benchmark::State& state) {
    StartBenchApplication();
    TProject* project = ProjectOfThousand();
    std::vector<const TRecord*> records;
    for (const auto& record : project->Records) {
        records.push_back(record.get());
    }
    for (auto _ : state) {
        TGridReport report;
        ComputeGridReport(records, report);
        benchmark::DoNotOptimize(report.Cell(RecordCount - 1, 0).TBP);
    }
    state.counters["pairs"] = static_cast<double>(records.size() * (records.size() - 1) / 2);
}
BENCHMARK(BM_GridReportTable)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_GridReportWindow(benchmark::State& state) {
    StartBenchApplication();
    ProjectOfThousand();
    TF_GridReport& window = GridReportWindow();
    // Once the table is computed and the modal loop runs, the grid is drawn and the window
    // closed (a close while it computes would cancel the computation).
    std::function<void()> closeWhenDrawn = [&window, &closeWhenDrawn] {
        if (window.Building()) {
            QTimer::singleShot(1, &window, closeWhenDrawn);
            return;
        }
        window.F1Book->viewport()->repaint();
        window.reject();
    };
    for (auto _ : state) {
        QTimer::singleShot(0, &window, closeWhenDrawn);
        window.Execute();
    }
    state.counters["records"] = window.Report().Count();
}
BENCHMARK(BM_GridReportWindow)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
