/*
 * Reaches the IO-Warrior 24 through hidapi: THidApiLayer lists and opens HID devices, and each
 * open handle lives in a THidApiDevice that closes it on destruction. OpenFirst pairs an adapter's
 * pin interface with its special-mode interface by serial number and opens both. WriteBoth then
 * sends pin reports on the first, while ReadBoth sends a status request on the second and reads
 * the answer there.
 */
#include "acquisition/R4_HidLayer.h"

#include <hidapi.h>

namespace {

/// The special-mode report that asks the adapter for the current pin status.
constexpr quint8 ReadPinsReport = 0xFF;

class THidApiDevice : public THidDevice {
public:
    explicit THidApiDevice(hid_device* device) : Device(device) {}
    ~THidApiDevice() override { hid_close(Device); }
    THidApiDevice(const THidApiDevice&) = delete;
    THidApiDevice& operator=(const THidApiDevice&) = delete;

    bool Write(const QByteArray& report) override {
        const auto* bytes = reinterpret_cast<const unsigned char*>(report.constData());
        // hid_write returns the bytes written or -1, so a short write and an error both count as
        // failure.
        return hid_write(Device, bytes, static_cast<size_t>(report.size())) == report.size();
    }

    QByteArray Read(int size, int timeoutMs) override {
        QByteArray report(size, '\0');
        auto* bytes = reinterpret_cast<unsigned char*>(report.data());
        const int read = hid_read_timeout(Device, bytes, static_cast<size_t>(size), timeoutMs);
        // hid_read_timeout gives 0 on time-out and -1 on error, both returned as an empty array; a
        // shorter report is cut to the bytes received.
        return read > 0 ? report.left(read) : QByteArray();
    }

private:
    hid_device* Device;
};

} // namespace

// If hid_init fails, Enumerate finds nothing, Open gives nullptr and the destructor skips
// hid_exit.
THidApiLayer::THidApiLayer() : Initialised(hid_init() == 0) {}

THidApiLayer::~THidApiLayer() {
    if (Initialised) {
        hid_exit();
    }
}

std::vector<THidDeviceInfo> THidApiLayer::Enumerate(quint16 vendorId) {
    std::vector<THidDeviceInfo> found;
    if (!Initialised) {
        return found;
    }
    hid_device_info* list = hid_enumerate(vendorId, 0);
    for (const hid_device_info* info = list; info; info = info->next) {
        THidDeviceInfo device;
        device.Path = QByteArray(info->path);
        device.ProductId = info->product_id;
        device.Interface = info->interface_number;
        if (info->serial_number) {
            device.Serial = QString::fromWCharArray(info->serial_number);
        }
        found.push_back(device);
    }
    hid_free_enumeration(list);
    return found;
}

std::unique_ptr<THidDevice> THidApiLayer::Open(const QByteArray& path) {
    hid_device* device = Initialised ? hid_open_path(path.constData()) : nullptr;
    if (!device) {
        return nullptr;
    }
    return std::make_unique<THidApiDevice>(device);
}

TIoWarriorDevice::TIoWarriorDevice(std::unique_ptr<THidDevice> pins,
                                   std::unique_ptr<THidDevice> special, QString serial)
    : Pins(std::move(pins)), Special(std::move(special)), SerialNumber(std::move(serial)) {}

void TIoWarriorDevice::WriteBoth(quint8 port0, quint8 port1) {
    // The leading 0 is the report ID, followed by the levels for port 0 and port 1.
    const char report[] = {0x00, static_cast<char>(port0), static_cast<char>(port1)};
    Pins->Write(QByteArray(report, sizeof report));
}

std::array<quint8, 2> TIoWarriorDevice::ReadBoth() {
    QByteArray request(IoWarriorSpecialReportSize, '\0');
    request[0] = static_cast<char>(ReadPinsReport);
    if (!Special->Write(request)) {
        return {0xFF, 0xFF};
    }
    const QByteArray answer = Special->Read(IoWarriorSpecialReportSize, IoWarriorReadTimeout);
    // The answer must echo the request's report ID and carry both port bytes after it; a timed-out
    // read is empty and fails the size test.
    if (answer.size() < 3 || static_cast<quint8>(answer[0]) != ReadPinsReport) {
        return {0xFF, 0xFF};
    }
    return {static_cast<quint8>(answer[1]), static_cast<quint8>(answer[2])};
}

std::unique_ptr<TIoWarriorDevice> TIoWarriorDevice::OpenFirst(THidLayer& hid) {
    const std::vector<THidDeviceInfo> devices = hid.Enumerate(IoWarriorVendorId);
    const auto interfaceOf = [&devices](const QString& serial, int number) {
        for (const THidDeviceInfo& device : devices) {
            if (device.ProductId == IoWarrior24ProductId && device.Serial == serial &&
                device.Interface == number) {
                return device.Path;
            }
        }
        return QByteArray();
    };
    for (const THidDeviceInfo& device : devices) {
        // hidapi lists each interface as its own entry, so the pin interface is the anchor and the
        // special interface is found by the same serial.
        if (device.ProductId != IoWarrior24ProductId || device.Interface != IoWarriorPinInterface) {
            continue;
        }
        const QByteArray specialPath = interfaceOf(device.Serial, IoWarriorSpecialInterface);
        if (specialPath.isEmpty()) {
            continue;
        }
        std::unique_ptr<THidDevice> pins = hid.Open(device.Path);
        // The special interface is opened only after the pin interface; when either fails, any
        // handle already opened is released as the loop moves to the next adapter.
        std::unique_ptr<THidDevice> special = pins ? hid.Open(specialPath) : nullptr;
        if (special) {
            return std::make_unique<TIoWarriorDevice>(std::move(pins), std::move(special),
                                                      device.Serial);
        }
    }
    return nullptr;
}
