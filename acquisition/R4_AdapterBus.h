#pragma once

#include "acquisition/R4_KorbyxPorts.h"

#include <QString>
#include <array>
#include <memory>

class THidLayer;
class TIoWarriorDevice;

/// Where detection looks for the adapters: the USB bus of this computer, or the simulated
/// counter box. Used by the measuring link's worker only.
class TAdapterBus {
public:
    virtual ~TAdapterBus() = default;
    /// The CompuLAB adapter's ports when a probe request reaches it, else nullptr.
    virtual TCompuLabPorts* ProbeCompuLab() = 0;
    /// Opens the first IO-Warrior 24 (closing one opened before) and gives its ports and its
    /// serial number (8 hexadecimal digits); nullptr when none is attached.
    virtual TIoWarriorPorts* OpenIoWarrior(QString& serial) = 0;
    /// Closes the IO-Warrior opened last.
    virtual void CloseIoWarrior() = 0;
};

/// The CompuLAB adapter as its driver reaches it: every port access opens the device, sends
/// one request and closes it again. Linux has no driver for it, so the device never opens:
/// it is never detected, and a failed request leaves the reply as it was.
class TCompuLabDevice : public TCompuLabPorts {
public:
    /// The probe: one request that succeeds when the device opens.
    bool Exists();
    void WritePort(int port, quint8 value) override;
    quint8 ReadPort(int port) override;

private:
    using TRequest = std::array<quint8, 3>;
    bool Request(const TRequest& request);
    TRequest Reply{};
};

/// The adapters on this computer's USB bus.
class TUsbAdapterBus : public TAdapterBus {
public:
    TUsbAdapterBus();
    /// Reaches the IO-Warrior through the given HID layer (tests give a fake one).
    explicit TUsbAdapterBus(std::unique_ptr<THidLayer> hid);
    ~TUsbAdapterBus() override;
    TCompuLabPorts* ProbeCompuLab() override;
    TIoWarriorPorts* OpenIoWarrior(QString& serial) override;
    void CloseIoWarrior() override;

private:
    std::unique_ptr<THidLayer> Hid;
    std::unique_ptr<TIoWarriorDevice> IoWarrior;
    TCompuLabDevice CompuLab;
};

/// The bus the measuring link uses: the simulated box when the environment variable
/// ROVA4_KORBYX_SIMULATOR names an adapter kind (2 or 3) or useSimulator is set (kind 3),
/// else the USB bus.
std::unique_ptr<TAdapterBus> MakeAdapterBus(bool useSimulator);
