#pragma once

#include "acquisition/R4_AdapterBus.h"

#include <mutex>

/// A counter box in software, reached through a simulated adapter of either kind, so that
/// measuring runs without a table. It models the box as the protocol's bytes address it: a
/// 24-bit up/down counter counting encoder lines by the quadrature mode, a preset register
/// and an output latch filled and read byte by byte through a byte pointer, commands and data
/// taken on the rising strobe, latch bytes driven while the read line is low. The controls
/// move the table, press the trigger, unplug the adapter and switch the box off; they may be
/// called from any thread.
class TKorbyxSimulator : public TAdapterBus, private TCompuLabPorts, private TIoWarriorPorts {
public:
    explicit TKorbyxSimulator(TKorbyxKind kind = KindIoWarrior);

    /// The table moves by this many encoder lines (negative: counting down).
    void Move(int lines);
    /// The trigger is pressed; the next reading reports it once.
    void PressTrigger();
    /// Unplugged, the adapter is not found and its ports read 0xFF.
    void SetPlugged(bool plugged);
    /// Switched off, the box ignores writes and its lines read 0xFF; switched on again it
    /// starts with a cleared counter until it is initialised.
    void SetPowered(bool powered);
    bool Plugged() const;
    bool Powered() const;
    /// The counter as the box holds it now.
    int Counter() const;
    /// The quadrature mode last set (0 before the first initialisation).
    int QuadMode() const;
    TKorbyxKind Kind() const { return AdapterKind; }
    /// The serial number the simulated IO-Warrior reports.
    static QString SerialNumber();

    TCompuLabPorts* ProbeCompuLab() override;
    TIoWarriorPorts* OpenIoWarrior(QString& serial) override;
    void CloseIoWarrior() override {}

private:
    void WritePort(int port, quint8 value) override;
    quint8 ReadPort(int port) override;
    void WriteBoth(quint8 port0, quint8 port1) override;
    std::array<quint8, 2> ReadBoth() override;

    bool Answers() const;
    void SetLines(quint8 port0, quint8 port1);
    void Command(quint8 command);
    void Data(quint8 data);
    quint8 Port0() const;
    quint8 Port1() const;
    void ClearBox();

    const TKorbyxKind AdapterKind;
    mutable std::mutex Lock;
    bool IsPlugged = true;
    bool IsPowered = true;
    quint8 Data0 = 0;
    quint8 Control = 0x0F;
    int Count = 0;
    int Preset = 0;
    int Latch = 0;
    int BytePointer = 0;
    int Quadrature = 0;
    bool TriggerPressed = false;
    bool TriggerLatched = false;
};
