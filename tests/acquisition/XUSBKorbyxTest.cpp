// The measuring link's worker cycle, run step by step in the test's thread, and once as the
// real worker thread.
#include "acquisition/XUSBKorbyx.h"
#include "acquisition/KorbyxFakes.h"
#include "acquisition/R4_KorbyxSimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class KorbyxCycle : public ::testing::Test {
protected:
    void SetUp() override {
        auto simulator = std::make_unique<TKorbyxSimulator>(KindIoWarrior);
        Box = simulator.get();
        Link = std::make_unique<TXUSBKorbyx>(std::move(simulator), false);
        Link->SetPause([this](int milliseconds) { Pauses.push_back(milliseconds); });
        Link->ClickSounds = false;
        SetSignalPlayer([this](int signal, bool) { Signals.push_back(signal); });
    }
    void TearDown() override { SetSignalPlayer(nullptr); }

    /// Detects and serves the initialisation, as the worker starts.
    void Start() {
        Link->Detect();
        Link->RunCycle();
    }

    TKorbyxSimulator* Box = nullptr;
    std::unique_ptr<TXUSBKorbyx> Link;
    std::vector<int> Pauses;
    std::vector<int> Signals;
};

TEST_F(KorbyxCycle, StartsUnconnectedAndInitialisesTheBoxItFinds) {
    EXPECT_FALSE(Link->Active());
    EXPECT_EQ(Link->RawValue(), 8323072);
    EXPECT_EQ(Link->FriendlyName(), QStringLiteral("n/c"));
    EXPECT_TRUE(Link->InitRequested());
    Box->Move(500); // the box counts from wherever it was before
    Start();
    EXPECT_TRUE(Link->Active());
    EXPECT_EQ(Link->KorbyxType(), KindIoWarrior);
    EXPECT_EQ(Link->FriendlyName(), QStringLiteral("µKorbyx v3 Serial #6699") + BitnessLabel());
    EXPECT_FALSE(Link->InitRequested());
    EXPECT_EQ(Box->Counter(), 8323072);
    EXPECT_EQ(Box->QuadMode(), 1);
}

TEST_F(KorbyxCycle, BitnessLabelTellsThisBuildsWidth) {
    EXPECT_EQ(BitnessLabel(),
              sizeof(void*) == 8 ? QStringLiteral(" [64bit]") : QStringLiteral(" [32bit]"));
}

TEST_F(KorbyxCycle, ServesOneRequestPerCycleInPriorityOrder) {
    Start();
    QSignalSpy readings(Link.get(), &TXUSBKorbyx::OnInData);
    Link->RequestDetection();
    Link->SetValue(100);
    Link->SetQuadModeAndInit(3);

    Link->RunCycle();
    EXPECT_EQ(Box->QuadMode(), 3);
    EXPECT_EQ(Box->Counter(), 8323072);
    Link->RunCycle();
    EXPECT_EQ(Box->Counter(), 100);
    EXPECT_TRUE(Link->DetectionRequested());
    Link->RunCycle();
    EXPECT_FALSE(Link->DetectionRequested());
    EXPECT_EQ(readings.count(), 0);
    Link->RunCycle();
    ASSERT_EQ(readings.count(), 1);
    EXPECT_EQ(readings.at(0).at(0).toInt(), 100);
    EXPECT_EQ(Link->Value(), 100);
    EXPECT_TRUE(Link->Valid());
}

TEST_F(KorbyxCycle, DeliversReadingsWithTheirTrigger) {
    Start();
    QSignalSpy readings(Link.get(), &TXUSBKorbyx::OnInData);
    Box->Move(1000);
    Box->PressTrigger();
    Link->RunCycle();
    Link->RunCycle();
    ASSERT_EQ(readings.count(), 2);
    EXPECT_EQ(readings.at(0), (QList<QVariant>{8324072, true, true}));
    EXPECT_EQ(readings.at(1), (QList<QVariant>{8324072, false, true}));
    EXPECT_EQ(Link->RawA(), 0xE8);
    EXPECT_EQ(Link->RawB(), 0x03);
    EXPECT_EQ(Link->RawC(), 0x7F);
}

TEST_F(KorbyxCycle, KindChangesRaiseOneStateChangeAndReconnectingInitialises) {
    Start();
    QSignalSpy states(Link.get(), &TXUSBKorbyx::OnStateChange);
    for (const bool plugged : {false, false, true}) {
        Box->SetPlugged(plugged);
        Link->RequestDetection();
        Link->RunCycle();
    }
    ASSERT_EQ(states.count(), 2);
    EXPECT_FALSE(states.at(0).at(0).toBool());
    EXPECT_TRUE(states.at(1).at(0).toBool());
    EXPECT_TRUE(Link->InitRequested());
    Link->RunCycle();
    EXPECT_EQ(Box->Counter(), 8323072);
    Link->RequestDetection();
    Link->RunCycle();
    EXPECT_EQ(states.count(), 2);
    EXPECT_FALSE(Link->InitRequested());
}

TEST_F(KorbyxCycle, ReadingsWithoutAdapterOrFromAPoweredOffBoxAreInvalid) {
    Start();
    QSignalSpy readings(Link.get(), &TXUSBKorbyx::OnInData);
    Box->SetPowered(false);
    Link->RunCycle();
    Box->SetPowered(true);
    Box->SetPlugged(false);
    Link->RequestDetection();
    Link->RunCycle();
    EXPECT_EQ(Link->FriendlyName(), QStringLiteral("n/c"));
    Link->RunCycle();
    ASSERT_EQ(readings.count(), 2);
    EXPECT_EQ(readings.at(0).at(0).toInt(), 0xFFFFFF);
    EXPECT_FALSE(readings.at(0).at(2).toBool());
    EXPECT_FALSE(readings.at(1).at(2).toBool());
}

TEST_F(KorbyxCycle, ClicksOnlyWhenTheTableMovesAwayFromTheMiddle) {
    Start();
    Link->ClickSounds = true;
    Link->SoundCard = true;
    Link->RunCycle(); // 8323072 after initialisation: no click
    Link->RunCycle(); // at rest
    Box->Move(10);
    Link->RunCycle();
    Link->RunCycle();
    Box->Move(-10); // back to the middle
    Link->RunCycle();
    EXPECT_EQ(Signals, std::vector<int>{SignalClick});
}

TEST_F(KorbyxCycle, PausesTheWaitStateAfterEveryByte) {
    Start();
    Pauses.clear();
    Link->WaitState = 3;
    Link->RunCycle();
    // The latch command and one pause after it.
    EXPECT_EQ(Pauses, (std::vector<int>{3, 3}));
}

TEST_F(KorbyxCycle, PriorityOutsideTheRangeIsIgnored) {
    Link->SetPriority(2);
    Link->SetPriority(3);
    EXPECT_EQ(Link->Priority(), 2);
}

TEST(KorbyxSignals, PlaysKnownSignalsAndTheClickOnlyThroughTheSoundCard) {
    std::vector<std::pair<int, bool>> played;
    SetSignalPlayer([&played](int signal, bool card) { played.emplace_back(signal, card); });
    for (int signal : {0, 1, 2, 3, 5}) {
        PlaySignal(signal, false);
        PlaySignal(signal, true);
    }
    SetSignalPlayer(nullptr);
    EXPECT_EQ(played,
              (std::vector<std::pair<int, bool>>{
                  {0, false}, {0, true}, {1, false}, {1, true}, {2, false}, {2, true}, {5, true}}));
}

TEST(KorbyxLink, UsbBusFindsTheIoWarriorThroughHid) {
    auto hid = std::make_unique<TFakeHidLayer>();
    for (int interface : {0, 1}) {
        hid->Devices.push_back({QByteArray("usb-") + QByteArray::number(interface), 0x1501,
                                interface, QStringLiteral("0000FFFF")});
    }
    TXUSBKorbyx link(std::make_unique<TUsbAdapterBus>(std::move(hid)), false);
    link.Detect();
    EXPECT_EQ(link.KorbyxType(), KindIoWarrior);
    EXPECT_EQ(link.FriendlyName(), QStringLiteral("µKorbyx v3 Serial #65535") + BitnessLabel());
}

/// Processes events until the condition holds or a second has passed.
template <typename TCondition> bool Within(TCondition condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

TEST(KorbyxWorker, DeliversReadingsAndStopsPromptlyWhileAReadingWaits) {
    auto simulator = std::make_unique<TKorbyxSimulator>(KindCompuLab);
    TKorbyxSimulator* box = simulator.get();
    auto link = std::make_unique<TXUSBKorbyx>(std::move(simulator));
    link->ClickSounds = false;
    QSignalSpy readings(link.get(), &TXUSBKorbyx::OnInData);
    ASSERT_TRUE(Within([&] { return readings.count() > 2; }));
    EXPECT_TRUE(link->Valid());
    EXPECT_EQ(link->RawValue(), 8323072);
    box->Move(7);
    ASSERT_TRUE(Within([&] { return link->RawValue() == 8323079; }));

    // The worker now waits for the GUI thread, which does not process events while it
    // restarts and deletes the link: both must end at once instead of waiting for each other.
    QElapsedTimer clock;
    clock.start();
    link->RestartWorker();
    EXPECT_LT(clock.elapsed(), 1000);
    const int before = readings.count();
    ASSERT_TRUE(Within([&] { return readings.count() > before + 2; }));
    clock.restart();
    link.reset();
    EXPECT_LT(clock.elapsed(), 1000);
}

} // namespace
