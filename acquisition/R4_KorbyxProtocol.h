#pragma once

#include "acquisition/R4_KorbyxPorts.h"

#include <functional>

// The counter box's protocol: the byte sequences that preset, initialise and read its 24-bit
// up/down counter through either adapter kind.

/// The counter value the box counts from after its initialisation: the middle of the 24-bit
/// range, so the table can move both ways without wrapping.
constexpr int KorbyxZero = 0x7F0000;
constexpr int KorbyxCounterMask = 0xFFFFFF;

/// One reading of the counter.
struct TKorbyxReading {
    int Value = 0; ///< A + 256 * B + 65536 * C
    quint8 A = 0;
    quint8 B = 0;
    quint8 C = 0;
    bool Trigger = false;
};

/// A pause of the given milliseconds between writes to the box.
using TPauseFunction = std::function<void(int milliseconds)>;

/// The sequences of one adapter kind. PresetCounter and InitBox are the same for both kinds.
class TKorbyxProtocol {
public:
    virtual ~TKorbyxProtocol() = default;
    virtual void SendCommand(quint8 command) = 0;
    virtual void SendData(quint8 data) = 0;
    /// Reads the counter; previousTrigger is what the IO-Warrior keeps when the value reads 0.
    virtual TKorbyxReading ReadCounter(bool previousTrigger) = 0;

    /// Loads value (masked to 24 bits) into the counter.
    void PresetCounter(int value);
    /// Resets the box, sets quadrature mode (1 x1, 2 x2, 3 x4) and presets KorbyxZero.
    void InitBox(int quadMode);
};

class TCompuLabProtocol : public TKorbyxProtocol {
public:
    explicit TCompuLabProtocol(TCompuLabPorts& ports) : Ports(ports) {}
    void SendCommand(quint8 command) override;
    void SendData(quint8 data) override;
    TKorbyxReading ReadCounter(bool previousTrigger) override;

private:
    void Strobe(quint8 high, quint8 low);
    quint8 ReadByte(quint8 select);
    TCompuLabPorts& Ports;
};

class TIoWarriorProtocol : public TKorbyxProtocol {
public:
    /// waitState: the pause after every command or data byte.
    TIoWarriorProtocol(TIoWarriorPorts& ports, std::function<void()> waitState)
        : Ports(ports), WaitState(std::move(waitState)) {}
    void SendCommand(quint8 command) override;
    void SendData(quint8 data) override;
    TKorbyxReading ReadCounter(bool previousTrigger) override;

private:
    void Strobe(quint8 data, quint8 high, quint8 low);
    TIoWarriorPorts& Ports;
    std::function<void()> WaitState;
};
