/*
 * Supplies the measuring link's adapter bus. TUsbAdapterBus reaches the CompuLAB through its
 * device class and opens the IO-Warrior 24 through an HID layer it owns, holding one opened
 * IO-Warrior until the next open or close. MakeAdapterBus chooses between that bus and the
 * simulated counter box.
 */
#include "acquisition/R4_AdapterBus.h"

#include "acquisition/R4_HidLayer.h"
#include "acquisition/R4_KorbyxSimulator.h"

#include <QtGlobal>

namespace {

constexpr quint8 CompuLabWriteRequest = 0x15;
constexpr quint8 CompuLabReadRequest = 0x14;

} // namespace

bool TCompuLabDevice::Request(const TRequest&) {
    // The device path of the adapter's driver does not exist on this system: the open fails
    // and the request ends there.
    return false;
}

bool TCompuLabDevice::Exists() {
    return Request({CompuLabReadRequest, 0, 0});
}

void TCompuLabDevice::WritePort(int port, quint8 value) {
    Request({CompuLabWriteRequest, static_cast<quint8>(port), value});
}

quint8 TCompuLabDevice::ReadPort(int port) {
    Request({CompuLabReadRequest, static_cast<quint8>(port), 0});
    return Reply[1];
}

TUsbAdapterBus::TUsbAdapterBus() : TUsbAdapterBus(std::make_unique<THidApiLayer>()) {}

TUsbAdapterBus::TUsbAdapterBus(std::unique_ptr<THidLayer> hid) : Hid(std::move(hid)) {}

TUsbAdapterBus::~TUsbAdapterBus() = default;

TCompuLabPorts* TUsbAdapterBus::ProbeCompuLab() {
    return CompuLab.Exists() ? &CompuLab : nullptr;
}

TIoWarriorPorts* TUsbAdapterBus::OpenIoWarrior(QString& serial) {
    // Any IO-Warrior opened before stays open during the search and is released by this
    // assignment, even when it assigns nullptr.
    IoWarrior = TIoWarriorDevice::OpenFirst(*Hid);
    if (!IoWarrior) {
        return nullptr;
    }
    serial = IoWarrior->Serial();
    return IoWarrior.get();
}

void TUsbAdapterBus::CloseIoWarrior() {
    IoWarrior.reset();
}

std::unique_ptr<TAdapterBus> MakeAdapterBus(bool useSimulator) {
    // An unset or non-numeric variable reads as 0 and matches neither kind; e.g. 2 gives a
    // simulated CompuLAB even when useSimulator is false.
    const int simulatedKind = qEnvironmentVariableIntValue("ROVA4_KORBYX_SIMULATOR");
    if (simulatedKind == KindCompuLab || simulatedKind == KindIoWarrior) {
        return std::make_unique<TKorbyxSimulator>(static_cast<TKorbyxKind>(simulatedKind));
    }
    if (useSimulator) {
        return std::make_unique<TKorbyxSimulator>(KindIoWarrior);
    }
    return std::make_unique<TUsbAdapterBus>();
}
