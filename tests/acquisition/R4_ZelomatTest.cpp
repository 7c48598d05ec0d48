// The measurement of one record: readings to ring widths, triggers, early-/latewood halves,
// the record's lists and header, and the window's stored options.
#include "acquisition/R4_Zelomat.h"
#include "acquisition/XUSBKorbyx.h"
#include "model/R4_Objects.h"
#include "platform/R4_Registry.h"

#include <gtest/gtest.h>

namespace {

class ZelomatMeasurement : public ::testing::Test {
protected:
    void SetUp() override {
        SetSignalPlayer([this](int signal, bool) { Signals.push_back(signal); });
    }
    void TearDown() override { SetSignalPlayer(nullptr); }

    /// Moves the counter by steps from the mark and triggers.
    bool Ring(int steps, const QString& info = QString()) {
        Measure.Read(Measure.Mark + steps);
        return Measure.TakeRing(info);
    }

    TZelomatMeasurement Measure;
    std::vector<int> Signals;
};

TEST_F(ZelomatMeasurement, ValueFollowsDirectionAndSign) {
    struct TCase {
        bool Direction;
        int Steps;
        double Value;
    };
    // Spindle hub 5 mm, 1000 steps per revolution: one step is 0.5 hundredths of a mm.
    for (const TCase& row : {TCase{false, -1000, 500}, TCase{false, 1000, -500},
                             TCase{true, 1000, 500}, TCase{true, -1000, -500}}) {
        Measure.Direction = row.Direction;
        Measure.Read(KorbyxZero + row.Steps);
        EXPECT_EQ(Measure.CurrentValue, row.Value) << row.Direction << " " << row.Steps;
    }
    EXPECT_FALSE(Measure.TakeRing(QString()));
    EXPECT_TRUE(Measure.Entries.empty());
    EXPECT_EQ(Signals, std::vector<int>{SignalError});
}

TEST_F(ZelomatMeasurement, RoundsHalvesToEvenOrShowsOneDecimal) {
    Measure.Direction = true;
    struct TCase {
        int Steps;
        bool Round;
        double Value;
        const char* Text;
    };
    for (const TCase& row : {TCase{25, true, 12, "12"}, TCase{27, true, 14, "14"},
                             TCase{25, false, 12.5, "12.5"}, TCase{1, false, 0.5, "0.5"}}) {
        Measure.RoundValues = row.Round;
        Measure.Read(KorbyxZero + row.Steps);
        EXPECT_EQ(Measure.CurrentValue, row.Value);
        EXPECT_EQ(Measure.ValueText(), QLatin1String(row.Text));
    }
}

TEST_F(ZelomatMeasurement, TenthRingPlaysTheHighSignal) {
    Measure.Direction = true;
    for (int ring = 0; ring < 10; ++ring) {
        ASSERT_TRUE(Ring(200));
    }
    EXPECT_EQ(Signals, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Measure.RingNumber, 11);
    EXPECT_EQ(Measure.Mark, KorbyxZero + 2000);
}

TEST_F(ZelomatMeasurement, RefusesAWidthNoRecordCanHold) {
    Measure.Direction = true;
    EXPECT_FALSE(Ring(200010)); // 1000.05 mm
    EXPECT_TRUE(Measure.Entries.empty());
    EXPECT_EQ(Measure.Mark, KorbyxZero);
}

TEST_F(ZelomatMeasurement, EarlyAndLatewoodMakeOneRing) {
    Measure.Direction = true;
    Measure.EarlyLatewood = true;
    ASSERT_TRUE(Ring(60, QStringLiteral("ignored")));
    EXPECT_FALSE(Measure.RingComplete());
    EXPECT_EQ(Measure.RingNumber, 1);
    ASSERT_TRUE(Ring(20, QStringLiteral("frost")));
    EXPECT_TRUE(Measure.RingComplete());
    ASSERT_EQ(Measure.Entries.size(), 1u);
    EXPECT_EQ(Measure.Entries[0].Earlywood, 30);
    EXPECT_EQ(Measure.Entries[0].Latewood, 10);
    EXPECT_EQ(Measure.Entries[0].Info, QStringLiteral("frost"));
}

TEST_F(ZelomatMeasurement, DeleteLastAfterAnEarlywoodHalfRemovesTheWholeRing) {
    Measure.Direction = true;
    Measure.EarlyLatewood = true;
    Ring(60);
    Ring(20);
    Ring(40);
    Measure.DeleteLast();
    EXPECT_EQ(Measure.Entries.size(), 1u);
    EXPECT_TRUE(Measure.EarlywoodNext);
    EXPECT_EQ(Measure.RingNumber, 2);
    Ring(50);
    EXPECT_EQ(Measure.Entries.back().Earlywood, 25);
    EXPECT_EQ(Measure.Entries.back().Latewood, 0);
}

TEST_F(ZelomatMeasurement, WritesTheSevenListsAndTheHeaderLines) {
    Measure.Direction = true;
    Measure.EarlyLatewood = true;
    Ring(60);
    Ring(20, QStringLiteral("scar"));
    Ring(40);
    TRecord record;
    record.AppendRing(5, 5);
    record.Header << QStringLiteral("Keycode=X");
    const QDateTime when(QDate(2026, 5, 4), QTime(13, 14, 15));
    Measure.WriteRecord(record, 3, 999, when);

    ASSERT_EQ(record.Length(), 2);
    EXPECT_EQ(record.Values[0], 40);
    EXPECT_EQ(record.RawValues[0], 40);
    EXPECT_EQ(record.Ratios[0], 3);
    EXPECT_EQ(record.RingInfos[0], QStringLiteral("scar"));
    EXPECT_EQ(record.Values[1], 999); // latewood missing
    EXPECT_EQ(record.Ratios[1], 0);
    for (int ring = 0; ring < 2; ++ring) {
        EXPECT_EQ(record.Depths[ring], 1);
        EXPECT_EQ(record.Increasing[ring], 1);
        EXPECT_EQ(record.Signatures[ring], 0);
    }
    const QLocale locale;
    EXPECT_EQ(
        record.Header,
        (QStringList{QStringLiteral("Keycode=X"), QStringLiteral("DAQ=Zelomat x4"),
                     QStringLiteral("PersID=") + CurrentUserName(),
                     QStringLiteral("MeasuringDate=") +
                         locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                         locale.toString(when.time(), QLocale::LongFormat)}));
}

TEST(ZelomatSettings, DefaultAndStoredSizesAreNeverBelowTheMinimum) {
    TExtRegistry store;
    store.DeleteValue(QStringLiteral("ZelomatWidth"));
    store.DeleteValue(QStringLiteral("ZelomatHeight"));
    store.CloseKey();
    TZelomatSettings settings = LoadZelomatSettings();
    EXPECT_GE(settings.Width, ZelomatMinimumSize.width());
    EXPECT_GE(settings.Height, ZelomatMinimumSize.height());

    settings.Width = 300;
    settings.Height = 900;
    settings.SpindleHub = 2.5;
    settings.InfoHistory = QStringLiteral("frost\r\nscar");
    SaveZelomatSettings(settings);
    const TZelomatSettings read = LoadZelomatSettings();
    EXPECT_EQ(read.Width, ZelomatMinimumSize.width());
    EXPECT_EQ(read.Height, 900);
    EXPECT_EQ(read.SpindleHub, 2.5);
    EXPECT_EQ(read.InfoHistory, settings.InfoHistory);
    SaveZelomatSettings(TZelomatSettings());
}

} // namespace
