#pragma once
// Stand-ins for the adapters: ports that record every access as text and answer reads from a
// list, and an HID layer with fake IO-Warrior devices.

#include "acquisition/R4_HidLayer.h"
#include "acquisition/R4_KorbyxPorts.h"

#include <QStringList>
#include <deque>

inline QString Hex(quint8 byte) {
    return QStringLiteral("%1").arg(uint(byte), 2, 16, QLatin1Char('0')).toUpper();
}

/// Records "W<port>=<byte>", "R<port>", "B<port0>,<port1>" and "RB"; reads answer from
/// the queues (0 when used up).
class TRecordingPorts : public TCompuLabPorts, public TIoWarriorPorts {
public:
    void WritePort(int port, quint8 value) override {
        Trace << QStringLiteral("W%1=%2").arg(port).arg(Hex(value));
    }
    quint8 ReadPort(int port) override {
        Trace << QStringLiteral("R%1").arg(port);
        return Next(SingleReads);
    }
    void WriteBoth(quint8 port0, quint8 port1) override {
        Trace << QStringLiteral("B%1,%2").arg(Hex(port0), Hex(port1));
    }
    std::array<quint8, 2> ReadBoth() override {
        Trace << QStringLiteral("RB");
        if (PairReads.empty()) {
            return {0, 0};
        }
        const auto pair = PairReads.front();
        PairReads.pop_front();
        return pair;
    }

    QStringList Trace;
    std::deque<quint8> SingleReads;
    std::deque<std::array<quint8, 2>> PairReads;

private:
    static quint8 Next(std::deque<quint8>& reads) {
        if (reads.empty()) {
            return 0;
        }
        const quint8 byte = reads.front();
        reads.pop_front();
        return byte;
    }
};

/// A fake HID device: records its writes, answers reads from a queue.
class TFakeHidDevice : public THidDevice {
public:
    explicit TFakeHidDevice(std::vector<QByteArray>& writes, std::deque<QByteArray>& answers,
                            std::vector<int>& timeouts)
        : Writes(writes), Answers(answers), Timeouts(timeouts) {}
    bool Write(const QByteArray& report) override {
        Writes.push_back(report);
        return true;
    }
    QByteArray Read(int size, int timeoutMs) override {
        Timeouts.push_back(timeoutMs);
        if (Answers.empty()) {
            return {};
        }
        QByteArray answer = Answers.front().left(size);
        Answers.pop_front();
        return answer;
    }

private:
    std::vector<QByteArray>& Writes;
    std::deque<QByteArray>& Answers;
    std::vector<int>& Timeouts;
};

/// An HID layer that lists the given devices and opens them as fakes sharing one record.
class TFakeHidLayer : public THidLayer {
public:
    std::vector<THidDeviceInfo> Enumerate(quint16 vendorId) override {
        EnumeratedVendor = vendorId;
        return Devices;
    }
    std::unique_ptr<THidDevice> Open(const QByteArray& path) override {
        Opened.push_back(path);
        auto& writes = path.endsWith("1") ? SpecialWrites : PinWrites;
        return std::make_unique<TFakeHidDevice>(writes, Answers, Timeouts);
    }

    std::vector<THidDeviceInfo> Devices;
    quint16 EnumeratedVendor = 0;
    std::vector<QByteArray> Opened;
    std::vector<QByteArray> PinWrites;
    std::vector<QByteArray> SpecialWrites;
    std::deque<QByteArray> Answers;
    std::vector<int> Timeouts;
};
