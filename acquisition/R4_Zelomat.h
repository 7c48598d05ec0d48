#pragma once

#include "acquisition/R4_KorbyxProtocol.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <vector>

class TRecord;

/// One measured ring.
struct TMyMeasurement {
    double Width = 0;     ///< hundredths of a millimetre (normal mode), 0 in early-/latewood mode
    double Earlywood = 0; ///< early-/latewood mode
    double Latewood = 0;  ///< 0 until the second half of the ring is measured
    QString Info;
};

/// The measuring window's stored options.
struct TZelomatSettings {
    int X1 = 10;
    int Y1 = 10;
    int Width = 640;
    int Height = 480;
    int QuadMode = 1;
    int RefreshCycle = 1000;
    int ThreadIdle = 5;
    int WaitState = 1;
    int ThreadPriority = 1;
    bool MMSystem = false;
    double EncoderResolution = 1000;
    double SpindleHub = 5;
    bool Direction = false;
    bool RoundValues = true;
    QString InfoHistory;
    bool ClickSounds = false;
    /// Measure with the simulated counter box instead of the adapters.
    bool Simulator = false;
};

/// The measuring window is never smaller than this.
constexpr QSize ZelomatMinimumSize(640, 480);

/// Reads the window's options; a stored size below the minimum size grows to it. A value of
/// the wrong type raises ERegistryError.
TZelomatSettings LoadZelomatSettings();
/// Writes the window's options; raises ERegistryError when the store cannot be written.
void SaveZelomatSettings(const TZelomatSettings& settings);

/// "x1", "x2" or "x4" for quadrature mode 1, 2 or 3.
QString QuadModeName(int mode);

/// The measurement of one record: counter readings become the distance from the mark, a
/// trigger stores that distance as a ring (or a ring's earlywood or latewood half), and the
/// finished entries become the record's rings.
class TZelomatMeasurement {
public:
    double EncoderResolution = 1000; ///< counter steps per spindle revolution
    double SpindleHub = 5;           ///< millimetres of travel per spindle revolution
    bool RoundValues = true;
    bool Direction = false;
    bool EarlyLatewood = false;
    /// Signals through the sound card.
    bool SoundCard = false;

    std::vector<TMyMeasurement> Entries;
    int Mark = KorbyxZero;
    int Raw = KorbyxZero;
    double CurrentValue = 0;
    bool EarlywoodNext = true;
    /// The number the ring display shows.
    int RingNumber = 1;

    /// Takes a counter reading: the distance from the mark in the measuring direction, in
    /// hundredths of a millimetre, rounded halves to even when RoundValues is on.
    void Read(int raw);
    /// The value as the display shows it ("." as separator, 0 or 1 decimals).
    QString ValueText() const;
    /// Stores the current value as a ring or half ring and moves the mark to the reading; an
    /// error signal refuses a value that is not positive or that no record can hold. Plays
    /// the decade signal of the new count. False when refused.
    bool TakeRing(const QString& info);
    /// Removes the last entry; the next trigger measures an earlywood half again.
    void DeleteLast();
    void DeleteAll();
    /// A ring is complete: Ok may store the entries.
    bool RingComplete() const { return !EarlyLatewood || EarlywoodNext; }

    /// Replaces the record's rings by the entries and appends the three measuring header
    /// lines. A ring whose latewood is 0 gets missingRingValue.
    void WriteRecord(TRecord& record, int quadMode, double missingRingValue,
                     const QDateTime& when) const;

private:
    void PlayDecadeSignal() const;
};
