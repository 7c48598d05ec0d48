#pragma once

#include "acquisition/R4_KorbyxPorts.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// USB HID access to the IO-Warrior 24 (through hidapi on libusb: the kernel's HID driver
// leaves these adapters alone, so hidraw never sees them).

constexpr quint16 IoWarriorVendorId = 0x07C0;
constexpr quint16 IoWarrior24ProductId = 0x1501;
/// The interface of the I/O pins (pipe 0) and of the special-mode reports (pipe 1).
constexpr int IoWarriorPinInterface = 0;
constexpr int IoWarriorSpecialInterface = 1;
/// Milliseconds a read waits for the adapter's report.
constexpr int IoWarriorReadTimeout = 100;
constexpr int IoWarriorSpecialReportSize = 8;

struct THidDeviceInfo {
    QByteArray Path;
    quint16 ProductId = 0;
    int Interface = -1;
    QString Serial;
};

/// An open HID device.
class THidDevice {
public:
    virtual ~THidDevice() = default;
    /// Writes one report, its report ID first. False when the adapter refused it.
    virtual bool Write(const QByteArray& report) = 0;
    /// Reads one report of at most size bytes, waiting at most timeoutMs; empty on time-out
    /// or error.
    virtual QByteArray Read(int size, int timeoutMs) = 0;
};

/// The HID devices of one vendor on this computer.
class THidLayer {
public:
    virtual ~THidLayer() = default;
    virtual std::vector<THidDeviceInfo> Enumerate(quint16 vendorId) = 0;
    /// nullptr when the device cannot be opened.
    virtual std::unique_ptr<THidDevice> Open(const QByteArray& path) = 0;
};

/// hidapi with its libusb backend.
class THidApiLayer : public THidLayer {
public:
    THidApiLayer();
    ~THidApiLayer() override;
    std::vector<THidDeviceInfo> Enumerate(quint16 vendorId) override;
    std::unique_ptr<THidDevice> Open(const QByteArray& path) override;

private:
    bool Initialised = false;
};

/// The ports of an opened IO-Warrior 24: pin reports on interface 0, the special-mode
/// request and its answer on interface 1. A failed report reads as all pins high.
class TIoWarriorDevice : public TIoWarriorPorts {
public:
    TIoWarriorDevice(std::unique_ptr<THidDevice> pins, std::unique_ptr<THidDevice> special,
                     QString serial);
    void WriteBoth(quint8 port0, quint8 port1) override;
    std::array<quint8, 2> ReadBoth() override;
    /// The serial number as the adapter reports it (8 hexadecimal digits).
    const QString& Serial() const { return SerialNumber; }

    /// Finds the first IO-Warrior 24 with both interfaces and opens it; nullptr when none.
    static std::unique_ptr<TIoWarriorDevice> OpenFirst(THidLayer& hid);

private:
    std::unique_ptr<THidDevice> Pins;
    std::unique_ptr<THidDevice> Special;
    QString SerialNumber;
};
