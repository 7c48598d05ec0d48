/*
 * Emulates the counter box behind either adapter kind by decoding the protocol's port writes.
 * SetLines keeps the latest levels, runs a command or data byte on a rising write strobe and
 * advances the byte pointer when a data read ends. Port0 and Port1 compose what the adapter reads
 * back. One mutex guards all box state: the control and port methods lock it, and the private
 * helpers run with it held.
 */
#include "acquisition/R4_KorbyxSimulator.h"

#include "acquisition/R4_KorbyxProtocol.h"

namespace {

// Control lines on port 1.
constexpr quint8 WriteStrobe = 0x01;
constexpr quint8 CommandSelect = 0x04;
constexpr quint8 ReadRelease = 0x08;
constexpr quint8 CompuLabTrigger = 0x02;
constexpr quint8 IoWarriorTrigger = 0x80;
constexpr quint8 Floating = 0xFF;

// Command registers (top two bits) and the master control bits used by the protocol.
constexpr quint8 RegisterMask = 0xC0;
constexpr quint8 MasterControl = 0x00;
constexpr quint8 QuadratureRegister = 0xC0;
constexpr quint8 ResetBytePointer = 0x01;
constexpr quint8 LatchCounter = 0x02;
constexpr quint8 ResetCounter = 0x04;
constexpr quint8 LoadPreset = 0x08;
constexpr quint8 MasterReset = 0x20;

constexpr int CounterBytes = 3;

/// Counter steps per encoder line in each quadrature mode (0: counting single pulses).
int StepsPerLine(int mode) {
    constexpr int steps[] = {1, 1, 2, 4};
    return steps[mode & 3];
}

int ByteOf(int value, int index) {
    return (value >> (8 * index)) & 0xFF;
}

} // namespace

TKorbyxSimulator::TKorbyxSimulator(TKorbyxKind kind) : AdapterKind(kind) {}

QString TKorbyxSimulator::SerialNumber() {
    return QStringLiteral("00001A2B");
}

void TKorbyxSimulator::Move(int lines) {
    std::lock_guard guard(Lock);
    if (IsPowered) {
        // The sum is masked to 24 bits, so one line down from 0 in mode 0 gives 0xFFFFFF.
        Count = (Count + lines * StepsPerLine(Quadrature)) & KorbyxCounterMask;
    }
}

void TKorbyxSimulator::PressTrigger() {
    std::lock_guard guard(Lock);
    TriggerPressed = true;
}

void TKorbyxSimulator::SetPlugged(bool plugged) {
    std::lock_guard guard(Lock);
    IsPlugged = plugged;
    if (!plugged) {
        // The box draws its power from the adapter.
        ClearBox();
    }
}

void TKorbyxSimulator::SetPowered(bool powered) {
    std::lock_guard guard(Lock);
    IsPowered = powered;
    ClearBox();
}

bool TKorbyxSimulator::Plugged() const {
    std::lock_guard guard(Lock);
    return IsPlugged;
}

bool TKorbyxSimulator::Powered() const {
    std::lock_guard guard(Lock);
    return IsPowered;
}

int TKorbyxSimulator::Counter() const {
    std::lock_guard guard(Lock);
    return Count;
}

int TKorbyxSimulator::QuadMode() const {
    std::lock_guard guard(Lock);
    return Quadrature;
}

void TKorbyxSimulator::ClearBox() {
    Count = Preset = Latch = BytePointer = Quadrature = 0;
    TriggerPressed = TriggerLatched = false;
}

TCompuLabPorts* TKorbyxSimulator::ProbeCompuLab() {
    return AdapterKind == KindCompuLab && Plugged() ? this : nullptr;
}

TIoWarriorPorts* TKorbyxSimulator::OpenIoWarrior(QString& serial) {
    if (AdapterKind != KindIoWarrior || !Plugged()) {
        return nullptr;
    }
    serial = SerialNumber();
    return this;
}

bool TKorbyxSimulator::Answers() const {
    return IsPlugged && IsPowered;
}

void TKorbyxSimulator::WritePort(int port, quint8 value) {
    std::lock_guard guard(Lock);
    // A single-port write keeps the other port's last level, so the CompuLAB's separate writes
    // form the same line pairs as an IO-Warrior report.
    SetLines(port == 0 ? value : Data0, port == 0 ? Control : value);
}

quint8 TKorbyxSimulator::ReadPort(int port) {
    std::lock_guard guard(Lock);
    return port == 0 ? Port0() : Port1();
}

void TKorbyxSimulator::WriteBoth(quint8 port0, quint8 port1) {
    std::lock_guard guard(Lock);
    SetLines(port0, port1);
}

std::array<quint8, 2> TKorbyxSimulator::ReadBoth() {
    std::lock_guard guard(Lock);
    return {Port0(), Port1()};
}

void TKorbyxSimulator::SetLines(quint8 port0, quint8 port1) {
    // Levels are stored even when the box does not answer, and the previous control byte is kept
    // to detect edges.
    const quint8 before = Control;
    Data0 = port0;
    Control = port1;
    if (!Answers()) {
        return;
    }
    const bool writing = (port1 & ReadRelease) != 0;
    const bool strobeRises = !(before & WriteStrobe) && (port1 & WriteStrobe);
    if (writing && strobeRises) {
        if (port1 & CommandSelect) {
            Command(port0);
        } else {
            Data(port0);
        }
    }
    // The end of a data read moves the byte pointer on to the next latch byte.
    const bool readEnds = !(before & ReadRelease) && writing;
    // e.g. the CompuLAB's 0x01 then 0x09 moves the pointer from 0 to 1, and the third such release
    // wraps it from 2 to 0.
    if (readEnds && !(before & CommandSelect)) {
        BytePointer = (BytePointer + 1) % CounterBytes;
    }
}

void TKorbyxSimulator::Command(quint8 command) {
    if ((command & RegisterMask) == QuadratureRegister) {
        Quadrature = command & 3;
        return;
    }
    if ((command & RegisterMask) != MasterControl) {
        return; // input and output control: the box's wiring needs no other setting
    }
    if (command & MasterReset) {
        // A master reset leaves the quadrature mode and the trigger flags unchanged.
        Count = Preset = Latch = BytePointer = 0;
    }
    if (command & ResetBytePointer) {
        BytePointer = 0;
    }
    if (command & LatchCounter) {
        // A press is handed to this latch and cleared, so it shows only until the next latch.
        Latch = Count;
        TriggerLatched = TriggerPressed;
        TriggerPressed = false;
    }
    if (command & ResetCounter) {
        Count = 0;
    }
    if (command & LoadPreset) {
        Count = Preset;
    }
}

void TKorbyxSimulator::Data(quint8 data) {
    const int shift = 8 * BytePointer;
    // e.g. pointer 2 and data 0x7F set bits 16 to 23 of the preset to 0x7F, and the pointer wraps
    // to 0.
    Preset = (Preset & ~(0xFF << shift)) | (data << shift);
    BytePointer = (BytePointer + 1) % CounterBytes;
}

quint8 TKorbyxSimulator::Port0() const {
    if (!Answers()) {
        return Floating;
    }
    const bool reading = !(Control & ReadRelease);
    // A low read line outside command mode drives the latch byte at the pointer; otherwise port 0
    // echoes the last written data.
    if (reading && !(Control & CommandSelect)) {
        return static_cast<quint8>(ByteOf(Latch, BytePointer));
    }
    return Data0;
}

quint8 TKorbyxSimulator::Port1() const {
    if (!Answers()) {
        return Floating;
    }
    // The latched trigger replaces one echoed control bit: bit 1 for the CompuLAB, bit 7 for the
    // IO-Warrior.
    if (AdapterKind == KindCompuLab) {
        return static_cast<quint8>((Control & ~CompuLabTrigger) |
                                   (TriggerLatched ? CompuLabTrigger : 0));
    }
    return static_cast<quint8>((Control & ~IoWarriorTrigger) |
                               (TriggerLatched ? IoWarriorTrigger : 0));
}
