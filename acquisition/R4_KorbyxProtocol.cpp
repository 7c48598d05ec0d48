/*
 * Turns counter box operations into port writes. The base class builds presets and initialisation
 * from SendCommand and SendData, which each adapter kind implements as the byte on port 0 with a
 * high-low-high strobe on port 1. The CompuLAB touches one port per access and the IO-Warrior both
 * ports per report, pausing through WaitState after every strobe. Each kind reads the latched
 * counter its own way.
 */
#include "acquisition/R4_KorbyxProtocol.h"

namespace {

// Counter box commands.
constexpr quint8 ResetBytePointer = 0x01;
constexpr quint8 LatchCounter = 0x02;
constexpr quint8 LatchAndResetPointer = 0x03;
constexpr quint8 LoadPresetIntoCounter = 0x08;
constexpr quint8 MasterReset = 0x20;
constexpr quint8 InputControl = 0x68;
constexpr quint8 OutputControl = 0xA0;
constexpr quint8 QuadratureBase = 0xC0;

// Port 1 of the CompuLAB adapter: strobe (bit 0) pulsed high-low-high with the select lines.
constexpr quint8 CompuLabCommandHigh = 0x0D;
constexpr quint8 CompuLabCommandLow = 0x0C;
constexpr quint8 CompuLabDataHigh = 0x09;
constexpr quint8 CompuLabDataLow = 0x08;
constexpr quint8 CompuLabReadFirst = 0x05;
constexpr quint8 CompuLabReadNext = 0x09;
constexpr quint8 CompuLabRead = 0x01;
constexpr quint8 CompuLabTriggerBit = 0x02;

// Port 1 of the IO-Warrior: bit 1 stays high, its pins being quasi-bidirectional.
constexpr quint8 WarriorCommandHigh = 0x0F;
constexpr quint8 WarriorCommandLow = 0x0E;
constexpr quint8 WarriorDataHigh = 0x0B;
constexpr quint8 WarriorDataLow = 0x0A;
constexpr quint8 WarriorReadRelease = 0x09;
constexpr quint8 WarriorRead = 0x01;
constexpr quint8 WarriorInput = 0xFF;
constexpr quint8 WarriorTriggerBit = 0x80;

int CounterValue(quint8 a, quint8 b, quint8 c) {
    // e.g. A 0x00, B 0x00, C 0x7F gives 0x7F0000, which is KorbyxZero.
    return a + 256 * b + 65536 * c;
}

} // namespace

void TKorbyxProtocol::PresetCounter(int value) {
    // Resetting the pointer first makes the three data bytes fill the preset from its low byte up;
    // e.g. KorbyxZero sends 0x00, 0x00, 0x7F.
    SendCommand(ResetBytePointer);
    SendData(static_cast<quint8>(value & 0xFF));
    SendData(static_cast<quint8>((value >> 8) & 0xFF));
    SendData(static_cast<quint8>((value >> 16) & 0xFF));
    SendCommand(LoadPresetIntoCounter);
}

void TKorbyxProtocol::InitBox(int quadMode) {
    SendCommand(MasterReset);
    SendCommand(InputControl);
    SendCommand(OutputControl);
    // Modes 1, 2 and 3 give the commands 0xC1, 0xC2 and 0xC3.
    SendCommand(static_cast<quint8>(QuadratureBase + quadMode));
    PresetCounter(KorbyxZero);
}

void TCompuLabProtocol::Strobe(quint8 high, quint8 low) {
    Ports.WritePort(1, high);
    Ports.WritePort(1, low);
    Ports.WritePort(1, high);
}

void TCompuLabProtocol::SendCommand(quint8 command) {
    Ports.WritePort(0, command);
    Strobe(CompuLabCommandHigh, CompuLabCommandLow);
}

void TCompuLabProtocol::SendData(quint8 data) {
    Ports.WritePort(0, data);
    Strobe(CompuLabDataHigh, CompuLabDataLow);
}

quint8 TCompuLabProtocol::ReadByte(quint8 select) {
    Ports.WritePort(1, select);
    Ports.WritePort(1, CompuLabRead);
    return Ports.ReadPort(0);
}

TKorbyxReading TCompuLabProtocol::ReadCounter(bool) {
    // The latch freezes the count, and the pointer reset makes the first read return the low byte.
    SendCommand(LatchCounter);
    SendCommand(ResetBytePointer);
    TKorbyxReading reading;
    reading.A = ReadByte(CompuLabReadFirst);
    reading.B = ReadByte(CompuLabReadNext);
    reading.C = ReadByte(CompuLabReadNext);
    // Port 1 is set back to the read-next lines before it is sampled for the trigger bit.
    Ports.WritePort(1, CompuLabReadNext);
    reading.Value = CounterValue(reading.A, reading.B, reading.C);
    reading.Trigger = (Ports.ReadPort(1) & CompuLabTriggerBit) != 0;
    return reading;
}

void TIoWarriorProtocol::Strobe(quint8 data, quint8 high, quint8 low) {
    Ports.WriteBoth(data, high);
    Ports.WriteBoth(data, low);
    Ports.WriteBoth(data, high);
    WaitState();
}

void TIoWarriorProtocol::SendCommand(quint8 command) {
    Strobe(command, WarriorCommandHigh, WarriorCommandLow);
}

void TIoWarriorProtocol::SendData(quint8 data) {
    Strobe(data, WarriorDataHigh, WarriorDataLow);
}

TKorbyxReading TIoWarriorProtocol::ReadCounter(bool previousTrigger) {
    SendCommand(LatchAndResetPointer);
    WaitState();
    std::array<quint8, 3> bytes{};
    quint8 triggerPort = 0;
    for (std::size_t pass = 0; pass < bytes.size(); ++pass) {
        // Port 0 is written high so the quasi-bidirectional pins can be driven by the box; the
        // release-then-read pair on port 1 starts each byte's read.
        Ports.WriteBoth(WarriorInput, WarriorReadRelease);
        Ports.WriteBoth(WarriorInput, WarriorRead);
        // The pins settle over the reports: the second of three reads holds the byte.
        const std::array<quint8, 2> first = Ports.ReadBoth();
        bytes[pass] = Ports.ReadBoth()[0];
        Ports.ReadBoth();
        if (pass == bytes.size() - 1) {
            // The trigger comes from port 1 of the first report of the last pass.
            triggerPort = first[1];
        }
    }
    TKorbyxReading reading;
    reading.A = bytes[0];
    reading.B = bytes[1];
    reading.C = bytes[2];
    reading.Value = CounterValue(reading.A, reading.B, reading.C);
    // A value of 0 keeps the previous trigger state; e.g. previousTrigger true with bytes 0, 0, 0
    // gives Trigger true.
    reading.Trigger = reading.Value != 0 ? (triggerPort & WarriorTriggerBit) != 0 : previousTrigger;
    return reading;
}
