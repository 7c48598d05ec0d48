// Measuring: readings per second through the simulated box, the protocol of each adapter kind
// and the delivery to the GUI thread; and the GUI thread's time for one reading in the
// measuring window.
#include "acquisition/R4_KorbyxSimulator.h"
#include "acquisition/TF_Zelomat.h"
#include "acquisition/XUSBKorbyx.h"
#include "model/R4_Objects.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<TXUSBKorbyx> SimulatedLink(TKorbyxKind kind, TKorbyxSimulator** box) {
    auto simulator = std::make_unique<TKorbyxSimulator>(kind);
    *box = simulator.get();
    auto link = std::make_unique<TXUSBKorbyx>(std::move(simulator), false);
    link->SetPause([](int) {});
    link->WaitState = 0;
    link->ClickSounds = false;
    link->Detect();
    link->RunCycle(); // the box's initialisation
    return link;
}

/// One worker cycle per iteration: a reading through the protocol and its delivery, the
/// table moving one line between readings.
void BM_ReadingThroughSimulator(benchmark::State& state) {
    TKorbyxSimulator* box = nullptr;
    auto link = SimulatedLink(static_cast<TKorbyxKind>(state.range(0)), &box);
    int delivered = 0;
    QObject::connect(link.get(), &TXUSBKorbyx::OnInData, [&delivered] { ++delivered; });
    for (auto _ : state) {
        box->Move(1);
        link->RunCycle();
    }
    benchmark::DoNotOptimize(delivered);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadingThroughSimulator)->Arg(KindCompuLab)->Arg(KindIoWarrior);

/// The measuring window's share of a reading: the value, the display and the state line.
void BM_WindowReading(benchmark::State& state) {
    TRecord record;
    TF_Zelomat window;
    TKorbyxSimulator* box = nullptr;
    window.CreateLink = [&box](bool) { return SimulatedLink(KindIoWarrior, &box); };
    window.SetRecord(&record);
    window.show();
    window.Korbyx()->Detect();
    int raw = KorbyxZero;
    for (auto _ : state) {
        window.USBKorbyxInData(--raw, false, true);
    }
    state.SetItemsProcessed(state.iterations());
    window.hide();
}
BENCHMARK(BM_WindowReading);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    StartModel();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
