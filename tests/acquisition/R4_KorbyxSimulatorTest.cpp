// The simulated counter box answers the protocol of both adapter kinds as the box does.
#include "acquisition/R4_KorbyxSimulator.h"
#include "acquisition/R4_KorbyxProtocol.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

/// The simulator reached through the protocol of its kind, as detection finds it.
struct TSimulatedBox {
    explicit TSimulatedBox(TKorbyxKind kind) : Box(kind) { Connect(); }

    void Connect() {
        QString serial;
        if (TIoWarriorPorts* ports = Box.OpenIoWarrior(serial)) {
            Protocol = std::make_unique<TIoWarriorProtocol>(*ports, [] {});
        } else if (TCompuLabPorts* ports = Box.ProbeCompuLab()) {
            Protocol = std::make_unique<TCompuLabProtocol>(*ports);
        }
    }
    TKorbyxReading Read() { return Protocol->ReadCounter(false); }

    TKorbyxSimulator Box;
    std::unique_ptr<TKorbyxProtocol> Protocol;
};

class SimulatorRoundTrip : public ::testing::TestWithParam<TKorbyxKind> {};

TEST_P(SimulatorRoundTrip, InitReadsTheMiddleAndMovesCountLines) {
    TSimulatedBox box(GetParam());
    ASSERT_NE(box.Protocol, nullptr);
    box.Protocol->InitBox(1);
    EXPECT_EQ(box.Read().Value, 8323072);
    box.Box.Move(1000);
    EXPECT_EQ(box.Read().Value, 8324072);
    box.Box.Move(-3000);
    EXPECT_EQ(box.Read().Value, 8321072);
}

TEST_P(SimulatorRoundTrip, QuadratureModesMultiplyTheLines) {
    TSimulatedBox box(GetParam());
    for (const auto& [mode, steps] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 4}}) {
        box.Protocol->InitBox(mode);
        EXPECT_EQ(box.Box.QuadMode(), mode);
        box.Box.Move(250);
        EXPECT_EQ(box.Read().Value, 8323072 + 250 * steps) << "mode " << mode;
    }
}

TEST_P(SimulatorRoundTrip, PresetsAndWrapsAt24Bits) {
    TSimulatedBox box(GetParam());
    box.Protocol->InitBox(1);
    box.Protocol->PresetCounter(0x123456);
    TKorbyxReading reading = box.Read();
    EXPECT_EQ(reading.Value, 0x123456);
    EXPECT_EQ(reading.A, 0x56);
    EXPECT_EQ(reading.B, 0x34);
    EXPECT_EQ(reading.C, 0x12);
    box.Protocol->PresetCounter(0xFFFFFF);
    box.Box.Move(2);
    EXPECT_EQ(box.Read().Value, 1);
}

TEST_P(SimulatorRoundTrip, ReportsATriggerOnceOnTheBitOfItsKind) {
    TSimulatedBox box(GetParam());
    box.Protocol->InitBox(1);
    EXPECT_FALSE(box.Read().Trigger);
    box.Box.PressTrigger();
    EXPECT_TRUE(box.Read().Trigger);
    EXPECT_FALSE(box.Read().Trigger);
}

TEST_P(SimulatorRoundTrip, PowerOffReadsFloatingLinesAndLosesTheCounter) {
    TSimulatedBox box(GetParam());
    box.Protocol->InitBox(1);
    box.Box.SetPowered(false);
    TKorbyxReading reading = box.Read();
    EXPECT_EQ(reading.Value, 0xFFFFFF);
    box.Box.SetPowered(true);
    EXPECT_EQ(box.Read().Value, 0);
    box.Protocol->InitBox(1);
    EXPECT_EQ(box.Read().Value, 8323072);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, SimulatorRoundTrip,
                         ::testing::Values(KindCompuLab, KindIoWarrior), [](const auto& info) {
                             return info.param == KindCompuLab ? std::string("CompuLab")
                                                               : std::string("IoWarrior");
                         });

TEST(KorbyxSimulator, UnpluggedIsNotFound) {
    TKorbyxSimulator warrior(KindIoWarrior);
    QString serial;
    EXPECT_EQ(warrior.ProbeCompuLab(), nullptr);
    EXPECT_NE(warrior.OpenIoWarrior(serial), nullptr);
    EXPECT_EQ(serial, TKorbyxSimulator::SerialNumber());
    warrior.SetPlugged(false);
    EXPECT_EQ(warrior.OpenIoWarrior(serial), nullptr);

    TKorbyxSimulator compuLab(KindCompuLab);
    EXPECT_NE(compuLab.ProbeCompuLab(), nullptr);
    EXPECT_EQ(compuLab.OpenIoWarrior(serial), nullptr);
    compuLab.SetPlugged(false);
    EXPECT_EQ(compuLab.ProbeCompuLab(), nullptr);
}

} // namespace
