/*
 * Keeps the measuring window's settings and the ring widths it collects. The settings load key by
 * key from TExtRegistry, each falling back to the struct's default, and are saved back the same
 * way. TZelomatMeasurement turns raw counter values into widths measured from a mark. It stores a
 * width as a ring, or as earlywood then latewood when EarlyLatewood is set, signals each stored
 * entry by sound and writes the rings with a header into a TRecord. Read sets the width that
 * TakeRing stores, and a stored ring moves the mark to that raw value.
 */
#include "acquisition/R4_Zelomat.h"

#include "acquisition/XUSBKorbyx.h"
#include "model/R4_Objects.h"
#include "platform/R4_Registry.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

constexpr int DecadeLength = 10;

bool Permitted(double value) {
    return TRingList<double>::Permitted(value);
}

} // namespace

TZelomatSettings LoadZelomatSettings() {
    const TExtRegistry store;
    const TZelomatSettings defaults;
    TZelomatSettings settings;
    settings.X1 = store.ReadIntegerDef(QStringLiteral("ZelomatX1"), defaults.X1);
    settings.Y1 = store.ReadIntegerDef(QStringLiteral("ZelomatY1"), defaults.Y1);
    // Width and height are raised to the minimum size, and the quadrature mode is clamped, so a
    // stored 7 loads as 3.
    settings.Width = std::max(store.ReadIntegerDef(QStringLiteral("ZelomatWidth"), defaults.Width),
                              ZelomatMinimumSize.width());
    settings.Height =
        std::max(store.ReadIntegerDef(QStringLiteral("ZelomatHeight"), defaults.Height),
                 ZelomatMinimumSize.height());
    settings.QuadMode = std::clamp(
        store.ReadIntegerDef(QStringLiteral("ZelomatQuadMode"), defaults.QuadMode), 1, 3);
    settings.RefreshCycle =
        store.ReadIntegerDef(QStringLiteral("ZelomatRefreshCycle"), defaults.RefreshCycle);
    settings.ThreadIdle =
        store.ReadIntegerDef(QStringLiteral("ZelomatThreadIdle"), defaults.ThreadIdle);
    settings.WaitState =
        store.ReadIntegerDef(QStringLiteral("ZelomatWaitState"), defaults.WaitState);
    settings.ThreadPriority =
        store.ReadIntegerDef(QStringLiteral("ZelomatThreadPriority"), defaults.ThreadPriority);
    settings.MMSystem = store.ReadBoolDef(QStringLiteral("ZelomatMMSystem"), defaults.MMSystem);
    settings.EncoderResolution =
        store.ReadFloatDef(QStringLiteral("ZelomatEncoderResolution"), defaults.EncoderResolution);
    settings.SpindleHub =
        store.ReadFloatDef(QStringLiteral("ZelomatSpindleHub"), defaults.SpindleHub);
    settings.Direction = store.ReadBoolDef(QStringLiteral("ZelomatDirection"), defaults.Direction);
    settings.RoundValues =
        store.ReadBoolDef(QStringLiteral("ZelomatRoundValues"), defaults.RoundValues);
    settings.InfoHistory =
        store.ReadStringDef(QStringLiteral("ZelomatInfoHistory"), defaults.InfoHistory);
    settings.ClickSounds =
        store.ReadBoolDef(QStringLiteral("ZelomatClickSounds"), defaults.ClickSounds);
    settings.Simulator = store.ReadBoolDef(QStringLiteral("ZelomatSimulator"), defaults.Simulator);
    return settings;
}

void SaveZelomatSettings(const TZelomatSettings& settings) {
    TExtRegistry store;
    store.WriteInteger(QStringLiteral("ZelomatX1"), settings.X1);
    store.WriteInteger(QStringLiteral("ZelomatY1"), settings.Y1);
    store.WriteInteger(QStringLiteral("ZelomatWidth"), settings.Width);
    store.WriteInteger(QStringLiteral("ZelomatHeight"), settings.Height);
    store.WriteInteger(QStringLiteral("ZelomatQuadMode"), settings.QuadMode);
    store.WriteInteger(QStringLiteral("ZelomatRefreshCycle"), settings.RefreshCycle);
    store.WriteInteger(QStringLiteral("ZelomatThreadIdle"), settings.ThreadIdle);
    store.WriteInteger(QStringLiteral("ZelomatWaitState"), settings.WaitState);
    store.WriteInteger(QStringLiteral("ZelomatThreadPriority"), settings.ThreadPriority);
    store.WriteBool(QStringLiteral("ZelomatMMSystem"), settings.MMSystem);
    store.WriteFloat(QStringLiteral("ZelomatEncoderResolution"), settings.EncoderResolution);
    store.WriteFloat(QStringLiteral("ZelomatSpindleHub"), settings.SpindleHub);
    store.WriteBool(QStringLiteral("ZelomatDirection"), settings.Direction);
    store.WriteBool(QStringLiteral("ZelomatRoundValues"), settings.RoundValues);
    store.WriteString(QStringLiteral("ZelomatInfoHistory"), settings.InfoHistory);
    store.WriteBool(QStringLiteral("ZelomatClickSounds"), settings.ClickSounds);
    store.WriteBool(QStringLiteral("ZelomatSimulator"), settings.Simulator);
    store.CloseKey();
}

QString QuadModeName(int mode) {
    constexpr int factors[] = {1, 2, 4};
    // e.g. mode 3 gives "x4", and an out-of-range 0 gives "x1".
    return QStringLiteral("x") + QString::number(factors[std::clamp(mode, 1, 3) - 1]);
}

void TZelomatMeasurement::Read(int raw) {
    Raw = raw;
    // e.g. Mark 0x7F0000, raw 0x7F0064, Direction true, SpindleHub 1 and EncoderResolution 1000
    // give 100 * 1 / 1000 * 100 = 10; measured against the direction, the width turns negative.
    const double steps = Direction ? raw - Mark : Mark - raw;
    CurrentValue = steps * SpindleHub / EncoderResolution * 100;
    if (RoundValues) {
        // Under the default rounding mode halves go to the even integer, so 2.5 becomes 2.
        CurrentValue = std::nearbyint(CurrentValue);
    }
}

QString TZelomatMeasurement::ValueText() const {
    return QString::number(CurrentValue, 'f', RoundValues ? 0 : 1);
}

bool TZelomatMeasurement::TakeRing(const QString& info) {
    // The latewood half adds to the earlywood in the last entry. That entry exists because
    // EarlywoodNext is false only after an earlywood entry was pushed. The sum and the
    // earlywood-to-latewood ratio must then be permitted.
    const bool latewoodHalf = EarlyLatewood && !EarlywoodNext;
    const double earlywood = latewoodHalf ? Entries.back().Earlywood : 0;
    // Requiring CurrentValue > 0 also keeps the ratio's divisor from being zero.
    const bool storable = CurrentValue > 0 && Permitted(earlywood + CurrentValue) &&
                          Permitted(earlywood / CurrentValue);
    if (!storable) {
        PlaySignal(SignalError, SoundCard);
        return false;
    }
    // The mark moves only when a width is stored, so after a rejection the next reading still runs
    // from the old mark.
    Mark = Raw;
    if (!EarlyLatewood) {
        Entries.push_back({CurrentValue, 0, 0, info});
    } else if (EarlywoodNext) {
        Entries.push_back({0, CurrentValue, 0, QString()});
        EarlywoodNext = false;
    } else {
        Entries.back().Latewood = CurrentValue;
        Entries.back().Info = info;
        EarlywoodNext = true;
    }
    const int count = static_cast<int>(Entries.size());
    // In earlywood/latewood mode the ring in progress is the last entry, otherwise it is the next
    // one; e.g. three plain rings give 4.
    RingNumber = EarlyLatewood ? count : count + 1;
    PlayDecadeSignal();
    return true;
}

void TZelomatMeasurement::PlayDecadeSignal() const {
    // Entries are counted, so an earlywood half and its latewood give the same signal; e.g. the
    // tenth entry plays the high signal for both.
    const bool decade = Entries.size() % DecadeLength == 0;
    PlaySignal(decade ? SignalHigh : SignalLow, SoundCard);
}

void TZelomatMeasurement::DeleteLast() {
    if (!Entries.empty()) {
        Entries.pop_back();
    }
    // A whole entry is removed, so an earlywood/latewood pair goes together and measuring resumes
    // with an earlywood.
    EarlywoodNext = true;
    RingNumber = static_cast<int>(Entries.size()) + 1;
}

void TZelomatMeasurement::DeleteAll() {
    Entries.clear();
    EarlywoodNext = true;
    RingNumber = 1;
}

void TZelomatMeasurement::WriteRecord(TRecord& record, int quadMode, double missingRingValue,
                                      const QDateTime& when) const {
    record.ClearRings();
    record.ReserveRings(static_cast<int>(Entries.size()));
    for (const TMyMeasurement& entry : Entries) {
        double width = entry.Width;
        double ratio = 0;
        if (EarlyLatewood) {
            // An entry missing either half is written with missingRingValue as its width and a
            // ratio of 0.
            const bool complete = entry.Earlywood != 0 && entry.Latewood != 0;
            width = complete ? entry.Earlywood + entry.Latewood : missingRingValue;
            ratio = complete ? entry.Earlywood / entry.Latewood : 0;
        }
        record.AppendRing(width, width, entry.Info, 1, 1, ratio, 0);
    }
    const QLocale locale;
    // e.g. mode 3 gives "DAQ=Zelomat x4"; the date and time follow the default locale's short date
    // and long time formats.
    record.Header.append(QStringLiteral("DAQ=Zelomat ") + QuadModeName(quadMode));
    record.Header.append(QStringLiteral("PersID=") + CurrentUserName());
    record.Header.append(QStringLiteral("MeasuringDate=") +
                         locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                         locale.toString(when.time(), QLocale::LongFormat));
}
