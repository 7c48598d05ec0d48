#pragma once

#include <QtGlobal>
#include <array>

// The two 8-bit ports that both adapter kinds wire to the counter box. Port 1 carries the box's
// control lines, port 0 the data byte.

/// Adapter kinds as the measuring window and the settings number them.
enum TKorbyxKind : int { KindNone = 0, KindCompuLab = 2, KindIoWarrior = 3 };

/// The CompuLAB adapter: one port at a time, each access a request of its own.
class TCompuLabPorts {
public:
    virtual ~TCompuLabPorts() = default;
    virtual void WritePort(int port, quint8 value) = 0;
    virtual quint8 ReadPort(int port) = 0;
};

/// The IO-Warrior 24: both ports are written in one report and read in one report.
class TIoWarriorPorts {
public:
    virtual ~TIoWarriorPorts() = default;
    virtual void WriteBoth(quint8 port0, quint8 port1) = 0;
    /// Port 0 and port 1 as the adapter reports them.
    virtual std::array<quint8, 2> ReadBoth() = 0;
};
