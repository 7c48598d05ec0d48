// The counter box's byte sequences through both adapter kinds, and the IO-Warrior's reports.
#include "acquisition/R4_KorbyxProtocol.h"
#include "acquisition/KorbyxFakes.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The accesses of one command or data byte through each kind.
QStringList CompuLabCommand(quint8 b) {
    return {QStringLiteral("W0=") + Hex(b), QStringLiteral("W1=0D"), QStringLiteral("W1=0C"),
            QStringLiteral("W1=0D")};
}
QStringList CompuLabData(quint8 b) {
    return {QStringLiteral("W0=") + Hex(b), QStringLiteral("W1=09"), QStringLiteral("W1=08"),
            QStringLiteral("W1=09")};
}
QStringList WarriorStrobe(quint8 b, const char* high, const char* low) {
    const QString data = QStringLiteral("B") + Hex(b) + QLatin1Char(',');
    return {data + QLatin1String(high), data + QLatin1String(low), data + QLatin1String(high),
            QStringLiteral("P")};
}
QStringList WarriorCommand(quint8 b) {
    return WarriorStrobe(b, "0F", "0E");
}
QStringList WarriorData(quint8 b) {
    return WarriorStrobe(b, "0B", "0A");
}

QStringList Preset(const std::function<QStringList(quint8)>& command,
                   const std::function<QStringList(quint8)>& data) {
    return command(0x01) + data(0x00) + data(0x00) + data(0x7F) + command(0x08);
}

struct TTraceCase {
    const char* Name;
    std::function<void(TKorbyxProtocol&)> Run;
    QStringList CompuLab;
    QStringList IoWarrior;
};

class ProtocolTrace : public ::testing::TestWithParam<TTraceCase> {};

TEST_P(ProtocolTrace, SendsTheBytesOfEachKind) {
    const TTraceCase& trace = GetParam();
    TRecordingPorts compuLabPorts;
    TCompuLabProtocol compuLab(compuLabPorts);
    trace.Run(compuLab);
    EXPECT_EQ(compuLabPorts.Trace, trace.CompuLab);

    TRecordingPorts warriorPorts;
    TIoWarriorProtocol warrior(warriorPorts,
                               [&warriorPorts] { warriorPorts.Trace << QStringLiteral("P"); });
    trace.Run(warrior);
    EXPECT_EQ(warriorPorts.Trace, trace.IoWarrior);
}

QStringList CompuLabReading() {
    return CompuLabCommand(0x02) + CompuLabCommand(0x01) +
           QStringList{QStringLiteral("W1=05"), QStringLiteral("W1=01"), QStringLiteral("R0"),
                       QStringLiteral("W1=09"), QStringLiteral("W1=01"), QStringLiteral("R0"),
                       QStringLiteral("W1=09"), QStringLiteral("W1=01"), QStringLiteral("R0"),
                       QStringLiteral("W1=09"), QStringLiteral("R1")};
}

QStringList WarriorReading() {
    QStringList trace = WarriorCommand(0x03) + QStringList{QStringLiteral("P")};
    for (int pass = 0; pass < 3; ++pass) {
        trace << QStringLiteral("BFF,09") << QStringLiteral("BFF,01") << QStringLiteral("RB")
              << QStringLiteral("RB") << QStringLiteral("RB");
    }
    return trace;
}

INSTANTIATE_TEST_SUITE_P(
    Korbyx, ProtocolTrace,
    ::testing::Values(
        TTraceCase{"SendCommand", [](TKorbyxProtocol& p) { p.SendCommand(0x20); },
                   CompuLabCommand(0x20), WarriorCommand(0x20)},
        TTraceCase{"SendData", [](TKorbyxProtocol& p) { p.SendData(0xA5); }, CompuLabData(0xA5),
                   WarriorData(0xA5)},
        TTraceCase{"PresetCounter", [](TKorbyxProtocol& p) { p.PresetCounter(0x7F0000); },
                   Preset(CompuLabCommand, CompuLabData), Preset(WarriorCommand, WarriorData)},
        TTraceCase{"InitBox", [](TKorbyxProtocol& p) { p.InitBox(3); },
                   CompuLabCommand(0x20) + CompuLabCommand(0x68) + CompuLabCommand(0xA0) +
                       CompuLabCommand(0xC3) + Preset(CompuLabCommand, CompuLabData),
                   WarriorCommand(0x20) + WarriorCommand(0x68) + WarriorCommand(0xA0) +
                       WarriorCommand(0xC3) + Preset(WarriorCommand, WarriorData)},
        TTraceCase{"ReadCounter", [](TKorbyxProtocol& p) { p.ReadCounter(false); },
                   CompuLabReading(), WarriorReading()}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(KorbyxProtocol, CompuLabReadingTakesNineteenPortAccesses) {
    TRecordingPorts ports;
    TCompuLabProtocol(ports).ReadCounter(false);
    EXPECT_EQ(ports.Trace.size(), 19);
}

TEST(KorbyxProtocol, CompuLabReadsBytesLowFirstAndTheTriggerFromBit1) {
    TRecordingPorts ports;
    ports.SingleReads = {0x34, 0x12, 0x7F, 0x02};
    TKorbyxReading reading = TCompuLabProtocol(ports).ReadCounter(false);
    EXPECT_EQ(reading.Value, 0x7F1234);
    EXPECT_EQ(reading.A, 0x34);
    EXPECT_EQ(reading.C, 0x7F);
    EXPECT_TRUE(reading.Trigger);

    ports.SingleReads = {0x34, 0x12, 0x7F, 0xFD};
    EXPECT_FALSE(TCompuLabProtocol(ports).ReadCounter(true).Trigger);
}

TEST(KorbyxProtocol, IoWarriorTakesTheSecondReadAndTheTriggerOfTheLastPass) {
    TRecordingPorts ports;
    TIoWarriorProtocol protocol(ports, [] {});
    ports.PairReads = {{0x11, 0x80}, {0x34, 0}, {0x22, 0},  // pass A: trigger bit ignored
                       {0x11, 0},    {0x12, 0}, {0x22, 0},  // pass B
                       {0x11, 0x80}, {0x7F, 0}, {0x22, 0}}; // pass C: first read's bit 7
    TKorbyxReading reading = protocol.ReadCounter(false);
    EXPECT_EQ(reading.Value, 0x7F1234);
    EXPECT_TRUE(reading.Trigger);

    ports.PairReads = {{0, 0}, {0x34, 0}, {0, 0},       {0, 0},   {0x12, 0},
                       {0, 0}, {0, 0x7F}, {0x7F, 0x80}, {0, 0x80}};
    EXPECT_FALSE(protocol.ReadCounter(true).Trigger);
}

TEST(KorbyxProtocol, IoWarriorKeepsThePreviousTriggerWhenTheValueReadsZero) {
    TRecordingPorts ports;
    TIoWarriorProtocol protocol(ports, [] {});
    EXPECT_TRUE(protocol.ReadCounter(true).Trigger);
    EXPECT_FALSE(protocol.ReadCounter(false).Trigger);
}

THidDeviceInfo Device(quint16 product, int interface, const char* serial) {
    return {QByteArray("usb-") + serial + "-" + QByteArray::number(interface), product, interface,
            QString::fromLatin1(serial)};
}

TEST(IoWarriorDevice, OpensBothInterfacesOfTheFirstIoWarrior24) {
    TFakeHidLayer hid;
    hid.Devices = {Device(0x1500, 0, "00000001"), Device(0x1501, 1, "00000002"),
                   Device(0x1501, 0, "00001A2B"), Device(0x1501, 1, "00001A2B")};
    std::unique_ptr<TIoWarriorDevice> device = TIoWarriorDevice::OpenFirst(hid);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(hid.EnumeratedVendor, IoWarriorVendorId);
    EXPECT_EQ(device->Serial(), QStringLiteral("00001A2B"));
    EXPECT_EQ(hid.Opened, (std::vector<QByteArray>{"usb-00001A2B-0", "usb-00001A2B-1"}));
}

TEST(IoWarriorDevice, NoneWithoutBothInterfaces) {
    TFakeHidLayer hid;
    hid.Devices = {Device(0x1501, 0, "00000002"), Device(0x1500, 1, "00000002")};
    EXPECT_EQ(TIoWarriorDevice::OpenFirst(hid), nullptr);
    EXPECT_TRUE(hid.Opened.empty());
}

TEST(IoWarriorDevice, FramesPinAndSpecialModeReports) {
    TFakeHidLayer hid;
    hid.Devices = {Device(0x1501, 0, "00001A2B"), Device(0x1501, 1, "00001A2B")};
    std::unique_ptr<TIoWarriorDevice> device = TIoWarriorDevice::OpenFirst(hid);
    ASSERT_NE(device, nullptr);

    device->WriteBoth(0x12, 0x0F);
    EXPECT_EQ(hid.PinWrites, (std::vector<QByteArray>{QByteArray::fromHex("00120F")}));

    hid.Answers = {QByteArray::fromHex("FF5A83000000000000")};
    EXPECT_EQ(device->ReadBoth(), (std::array<quint8, 2>{0x5A, 0x83}));
    EXPECT_EQ(hid.SpecialWrites,
              (std::vector<QByteArray>{QByteArray::fromHex("FF00000000000000")}));
    EXPECT_EQ(hid.Timeouts, (std::vector<int>{100}));

    // A time-out or a report of another kind reads as floating pins.
    hid.Answers = {QByteArray()};
    EXPECT_EQ(device->ReadBoth(), (std::array<quint8, 2>{0xFF, 0xFF}));
    hid.Answers = {QByteArray::fromHex("015A830000000000")};
    EXPECT_EQ(device->ReadBoth(), (std::array<quint8, 2>{0xFF, 0xFF}));
}

} // namespace
