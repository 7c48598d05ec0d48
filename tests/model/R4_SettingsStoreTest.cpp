#include "model/R4_SettingsStore.h"
#include "platform/R4_Folders.h"
#include "platform/R4_Registry.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

/// Every test starts from an empty store and the factory values in memory.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearStore();
        Settings() = FactorySettings();
    }
    void TearDown() override { ClearStore(); }

    static void ClearStore() {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ORBEK"),
                        QStringLiteral("ROVA 4"));
        store.clear();
        store.sync();
    }

    /// Writes a raw INI text for one value, bypassing the typed writes.
    static void WriteRaw(const QString& name, const QString& text) {
        QSettings store(TExtRegistry::StoreFileName(), QSettings::IniFormat);
        store.setValue(name, text);
        store.sync();
    }
};

TEST_F(RegistryTest, StoreIsAnIniFileOfTheProgramInTheUsersConfigFolder) {
    EXPECT_EQ(TExtRegistry::StoreFileName(), QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) +
                                                 QStringLiteral("/ORBEK/ROVA 4.ini"));
}

TEST_F(RegistryTest, EmptyStoreGivesTheListedDefaults) {
    Settings() = TSettings();
    Settings().MainX1 = 12345;
    ASSERT_EQ(LoadSettings(), 0);
    const TSettings& s = Settings();
    EXPECT_EQ(s, FactorySettings());

    struct TRow {
        const char* Name;
        QVariant Actual;
        QVariant Expected;
    };
#define ROW(field, expected)                                                                       \
    TRow {                                                                                         \
#field, QVariant::fromValue(s.field),                                                      \
            QVariant::fromValue(static_cast <decltype(s.field)>(expected))                         \
    }
    const QString courier = QStringLiteral("Courier New");
    const QString work = PersonalFolder() + QStringLiteral("/ROVA4");
    const TRow rows[] = {
        ROW(MainX1, 10),
        ROW(MainX2, 950),
        ROW(MainY2, 700),
        ROW(ProjectWindowVisible, false),
        ROW(ToolbarExportLeft, 782),
        ROW(ToolbarClipboardLeft, 466),
        ROW(GMVY1, 150),
        ROW(GMVAuto, true),
        ROW(DisplayLeftLimit, -9999),
        ROW(DisplayRightLimit, 9999),
        ROW(BarGraphX2, 120),
        ROW(BarGraphY2, 80),
        ROW(BarGraphBarsFilled, true),
        ROW(BarGraphUseFontColor, true),
        ROW(BarGraphBarHeight, 12),
        ROW(BarGraphHZoom, 50),
        ROW(BarGraphGRDrawLegende, true),
        ROW(BarGraphFontName, courier),
        ROW(BarGraphAddGraphHeight, 5),
        ROW(BarGraphShowSapwood, true),
        ROW(YTGraphX1, 200),
        ROW(YTGraphMaximized, false),
        ROW(YTGraphShowGleichlauf, true),
        ROW(YTGraphMouseWheelDelta, 10),
        ROW(YTGraphVLogZoom, 40),
        ROW(YTGraphV2LogZoom, 150),
        ROW(YTGraphShowInfos, true),
        ROW(YTGraphDrawWeiser, true),
        ROW(YTGraphMaxOrdinate, 1000),
        ROW(YTGraphRingInfoAngle, 30),
        ROW(ExtGraphX1, 400),
        ROW(ExtGraphShowDates, true),
        ROW(ExtGraphFollowSample, false),
        ROW(ExtGraphLogBarSpace, 20),
        ROW(ExtGraphMeanValueLines, true),
        ROW(ITRDBY2, 200),
        ROW(RecListX1, 700),
        ROW(RecListY2, 500),
        ROW(RecListDisplayColors, true),
        ROW(RecListDisplayRecordHint, true),
        ROW(ColWidth0, 150),
        ROW(ColWidth5, 22),
        ROW(ColWidth6, 50),
        ROW(ColWidth8, 45),
        ROW(RecordList_Docked, true),
        ROW(RecordList_D3, 20),
        ROW(HemmenhofenImportY2, 500),
        ROW(CatrasImportFilesHeight, 250),
        ROW(FHImportLastPath, work),
        ROW(LMXImportLastPath, work),
        ROW(LMXLastDPI, 1200),
        ROW(LMXEditHeader, true),
        ROW(FHSyncWidth, 520),
        ROW(FHSyncSorting, 1),
        ROW(SyncStartYear, -5000),
        ROW(MeanValuePrefix, QStringLiteral("Mean Value ")),
        ROW(MeanValueSuffix, QString()),
        ROW(StatisticsThresholdBP, 3),
        ROW(StatisticsThresholdGL, 75),
        ROW(StatisticsThresholdOlap, 25),
        ROW(StatisticsWeiserMinPercent, 75),
        ROW(MissingRingValue, 0),
        ROW(IndexWindowX2, 788),
        ROW(IndexWindowY2, 490),
        ROW(PrintWindowY2, 430),
        ROW(PrintLayout, QString()),
        ROW(LayoutDir, work + QStringLiteral("/Layouts")),
        ROW(SpeciesListFilename, work + QStringLiteral("/Species/ITRDB.XML")),
        ROW(HeaderPropertyListFilename, work + QStringLiteral("/KEYS_TSAP30.XML")),
        ROW(LocationDir, work + QStringLiteral("/Locations")),
        ROW(HDDir, work),
        ROW(BackupTime, 0),
        ROW(BackupEnabled, false),
        ROW(BackupTMPCopy, true),
        ROW(SkeletonOld, false),
        ROW(SkeletonMaxWidth, 1),
        ROW(SkeletonThreshold2, 1),
        ROW(DesityGraphDrawText, false),
        ROW(DesityUseColors, true),
        ROW(Language, 2),
        ROW(SaveProjectSettingsToXML, true),
        ROW(LoadProjectSettingsFromXML, false),
        ROW(ClipboardFormat, 1),
        ROW(TucsonMeanValue, 100),
        ROW(Warning_WKT, true),
        ROW(VZMDV, ProgramFolder() + QStringLiteral("vzmdv")),
    };
#undef ROW
    for (const TRow& row : rows) {
        EXPECT_EQ(row.Actual, row.Expected) << row.Name;
    }
    const TColor colors[14] = {0,        16777215, 16777215, 16777215, 0,     0,        0,
                               16711680, 255,      8421504,  65280,    32768, 12632256, 0};
    for (size_t slot = 0; slot < 30; ++slot) {
        EXPECT_EQ(s.Colors[slot], slot < 14 ? colors[slot] : 0u) << "Colors" << slot;
    }
    for (double threshold : s.StatisticsThresholdSlot) {
        EXPECT_EQ(threshold, 0);
    }
}

TEST_F(RegistryTest, EveryTypeSurvivesASaveAndLoad) {
    TSettings& s = Settings();
    s.GMVX1 = -123;                                              // integer
    s.GMVAuto = false;                                           // boolean
    s.StatisticsThresholdBP = 2.718281828459045;                 // real
    s.StatisticsThresholdSlot[9] = -1e-300;                      // real in the slot loop
    s.MeanValueSuffix = QStringLiteral(" a,b=c;\"d\" ü€ \n x "); // string
    s.Colors[29] = 0xFFFFFFFFu;                                  // colour beyond int's range
    s.YTGraphMaximized = true;
    s.ColorDrawing = true;
    const TSettings saved = s;
    ASSERT_EQ(SaveSettings(), 0);

    s = TSettings();
    ASSERT_EQ(LoadSettings(), 0);
    EXPECT_EQ(s, saved);
    EXPECT_EQ(s.MeanValuePrefix, QStringLiteral("Mean Value ")) << "keeps its trailing blank";
}

TEST_F(RegistryTest, ConvertedValuesAreStoredInTheirStoredForm) {
    Settings().YTGraphMaximized = true;
    Settings().LMXLastDPI = 1250.5;
    Settings().BackupTime = 60;
    Settings().BackupEnabled = false;
    ASSERT_EQ(SaveSettings(), 0);

    const TExtRegistry reg;
    EXPECT_EQ(reg.ReadIntegerDef(QStringLiteral("YTGraphMaximized"), -1), 2);
    EXPECT_EQ(reg.ReadIntegerDef(QStringLiteral("LMXLastDPI"), -1), 1250) << "halves to even";
    EXPECT_DOUBLE_EQ(reg.ReadFloatDef(QStringLiteral("StatisticsThresholdGL"), -1), 75);

    ASSERT_EQ(LoadSettings(), 0);
    EXPECT_TRUE(Settings().YTGraphMaximized);
    EXPECT_EQ(Settings().LMXLastDPI, 1250);
    EXPECT_TRUE(Settings().BackupEnabled) << "follows BackupTime after loading";
}

TEST_F(RegistryTest, LoadingClampsTheSlotTestAndMovesWindowsOntoTheScreen) {
    {
        TExtRegistry reg;
        reg.WriteInteger(QStringLiteral("SlotTest"), 12);
        reg.WriteInteger(QStringLiteral("MainX1"), -40);
        reg.WriteInteger(QStringLiteral("YTGraphY1"), 100000);
        reg.WriteInteger(QStringLiteral("GMVX1"), -40);
    }
    ASSERT_EQ(LoadSettings(), 0);
    EXPECT_EQ(Settings().SlotTest, 0);
    EXPECT_EQ(Settings().MainX1, 0);
    EXPECT_EQ(Settings().YTGraphY1, 100);
    EXPECT_EQ(Settings().GMVX1, -40);
}

TEST_F(RegistryTest, ReadsRefuseAValueOfAnotherType) {
    {
        TExtRegistry reg;
        reg.WriteString(QStringLiteral("S"), QStringLiteral("1"));
        reg.WriteInteger(QStringLiteral("I"), 1);
        reg.WriteBinaryData(QStringLiteral("B4"), QByteArray(4, '\0'));
        reg.WriteFloat(QStringLiteral("F"), 1.5);
    }
    WriteRaw(QStringLiteral("Untagged"), QStringLiteral("10"));
    WriteRaw(QStringLiteral("BadNumber"), QStringLiteral("dword:ten"));
    WriteRaw(QStringLiteral("BadHex"), QStringLiteral("binary:0g"));
    const TExtRegistry reg;
    EXPECT_THROW(reg.ReadBoolDef(QStringLiteral("S"), false), ERegistryError);
    EXPECT_THROW(reg.ReadIntegerDef(QStringLiteral("S"), 0), ERegistryError);
    EXPECT_THROW(reg.ReadStringDef(QStringLiteral("I"), QString()), ERegistryError);
    EXPECT_THROW(reg.ReadFloatDef(QStringLiteral("I"), 0), ERegistryError);
    EXPECT_THROW(reg.ReadFloatDef(QStringLiteral("B4"), 0), ERegistryError);
    EXPECT_THROW(reg.ReadIntegerDef(QStringLiteral("F"), 0), ERegistryError);
    EXPECT_THROW(reg.ReadStringDef(QStringLiteral("Untagged"), QString()), ERegistryError);
    EXPECT_THROW(reg.ReadIntegerDef(QStringLiteral("BadNumber"), 0), ERegistryError);
    EXPECT_THROW(reg.ReadBinaryData(QStringLiteral("BadHex")), ERegistryError);
    EXPECT_TRUE(reg.ReadBoolDef(QStringLiteral("I"), false));
    EXPECT_EQ(reg.ReadStringDef(QStringLiteral("Missing"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(RegistryTest, AWrongTypeFailsTheLoadAndTheResetGivesFactoryValues) {
    {
        TExtRegistry reg;
        reg.WriteInteger(QStringLiteral("MainX1"), 77);
        reg.WriteString(QStringLiteral("BarGraphBarsFilled"), QStringLiteral("TRUE"));
    }
    Settings().ColWidth7 = 99;
    Settings().LMXLastDPI = 600;
    Settings().ITRDBX1 = 5;
    EXPECT_THROW(LoadSettings(), ERegistryError);
    EXPECT_EQ(Settings().MainX1, 77) << "values before the failing one are applied";

    int resets = 0;
    SettingsHooks().SettingsReset = [&resets] { ++resets; };
    ResetSettings();
    SettingsHooks().SettingsReset = nullptr;

    TSettings expected = FactorySettings();
    expected.RecListX1 = 500;
    expected.ColWidth6 = 10;
    expected.YTGraphMaximized = true;
    expected.ColWidth7 = 99; // left as they are
    expected.LMXLastDPI = 600;
    expected.ITRDBX1 = 5;
    EXPECT_EQ(Settings(), expected);
    // Factory and reset agree on the synchronisation range, which reaches past this year.
    EXPECT_GT(Settings().SyncEndYear, QDate::currentDate().year());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(TExtRegistry().ReadIntegerDef(QStringLiteral("MainX1"), 0), 77)
        << "the store is untouched";
}

TEST_F(RegistryTest, SaveStopsWithResultOneWhenTheStoreCannotBeWritten) {
    const QString file = TExtRegistry::StoreFileName();
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file should be
    EXPECT_EQ(SaveSettings(), 1);
    EXPECT_EQ(SaveCrossDatingSettings(TCrossDatingSettings()), 1);
    EXPECT_EQ(SaveHistoryList({}), 1);
    QDir().rmdir(file);
}

TEST_F(RegistryTest, LanguageIsReadAloneWithDefaultTwo) {
    Settings().Language = 7;
    ReadLanguageSetting();
    EXPECT_EQ(Settings().Language, 2);
    TExtRegistry().WriteInteger(QStringLiteral("Language"), 3);
    TExtRegistry().WriteString(QStringLiteral("MainX1"), QStringLiteral("x"));
    ReadLanguageSetting();
    EXPECT_EQ(Settings().Language, 3);
    TExtRegistry().WriteString(QStringLiteral("Language"), QStringLiteral("3"));
    ReadLanguageSetting();
    EXPECT_EQ(Settings().Language, 2) << "an unreadable language number leaves the default";
}

TEST_F(RegistryTest, CrossDatingOptionsAndItemListsRoundTrip) {
    TCrossDatingSettings xdate;
    xdate.WelcomeDialog = true;
    xdate.Algorithm = 2;
    xdate.Logic = 1;
    xdate.BestValueCount = 15;
    xdate.ExcelStyle = false;
    xdate.TabSize = 40;
    const QString longCaption = QStringLiteral("A caption that is longer than thirty characters");
    xdate.AvailableItems = {{QStringLiteral("TBP"), 1}, {longCaption, 65535}};
    xdate.SelectedItems = {{QStringLiteral("Gleichlauf ü€"), 3}, {QStringLiteral("Ω"), 4}};
    for (int i = 0; i < 11; ++i) { // more than ten: the counters order beyond "10" < "2"
        xdate.SelectedRingInfos.push_back({QString::number(i), static_cast<std::uint16_t>(i)});
    }
    ASSERT_EQ(SaveCrossDatingSettings(xdate), 0);

    TCrossDatingSettings loaded;
    LoadCrossDatingSettings(loaded);
    EXPECT_TRUE(loaded.WelcomeDialog);
    EXPECT_EQ(loaded.Algorithm, 2);
    EXPECT_EQ(loaded.Logic, 1);
    EXPECT_EQ(loaded.BestValueCount, 15);
    EXPECT_FALSE(loaded.ExcelStyle);
    EXPECT_EQ(loaded.TabSize, 40);
    EXPECT_EQ(loaded.Zoom, 100);
    const std::vector<TCrossDatingItem> available = {{QStringLiteral("TBP"), 1},
                                                     {longCaption.left(30), 65535}};
    const std::vector<TCrossDatingItem> selected = {{QStringLiteral("Gleichlauf ü€"), 3},
                                                    {QStringLiteral("?"), 4}};
    EXPECT_EQ(loaded.AvailableItems, available);
    EXPECT_EQ(loaded.SelectedItems, selected);
    EXPECT_TRUE(loaded.AvailableRingInfos.empty());
    EXPECT_EQ(loaded.SelectedRingInfos, xdate.SelectedRingInfos);

    LoadCrossDatingSettings(loaded);
    EXPECT_EQ(loaded.AvailableItems.size(), 4u) << "loading appends to the lists";
}

TEST_F(RegistryTest, CrossDatingItemRecordsAreReadDefensively) {
    TCrossDatingSettings xdate;
    xdate.AvailableItems = {
        {QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}, {QStringLiteral("c"), 3}};
    ASSERT_EQ(SaveCrossDatingSettings(xdate), 0);
    xdate.AvailableItems.resize(1);
    ASSERT_EQ(SaveCrossDatingSettings(xdate), 0);
    {
        TExtRegistry list(QStringLiteral("XDATE/ItemList"));
        QByteArray overlong(36, 'x');
        overlong[0] = static_cast<char>(200); // length byte beyond the caption field
        overlong[32] = 7;
        overlong[33] = 0;
        overlong[34] = 1;
        list.WriteBinaryData(QStringLiteral("1"), overlong);
        list.WriteBinaryData(QStringLiteral("2"), QByteArray(20, '\0')); // wrong size
        list.WriteString(QStringLiteral("3"), QStringLiteral("not binary"));
    }
    TExtRegistry(QStringLiteral("XDATE")).WriteString(QStringLiteral("Zoom"), QStringLiteral("x"));

    TCrossDatingSettings loaded;
    LoadCrossDatingSettings(loaded);
    EXPECT_EQ(loaded.Zoom, 100) << "an unreadable option keeps its default";
    const std::vector<TCrossDatingItem> available = {{QStringLiteral("a"), 1}};
    const std::vector<TCrossDatingItem> selected = {{QString(30, u'x'), 7}};
    EXPECT_EQ(loaded.AvailableItems, available) << "values of the longer list are gone";
    EXPECT_EQ(loaded.SelectedItems, selected);
}

TEST_F(RegistryTest, HistoryListKeepsFourAndDeletesValuesBeyondTheCount) {
    std::vector<THistoryEntry> history;
    for (int i = 0; i < 6; ++i) {
        history.push_back({QStringLiteral("/p/%1.r4p").arg(i), QStringLiteral("&%1 p").arg(i)});
    }
    ASSERT_EQ(SaveHistoryList(history), 0);
    history.resize(4);
    EXPECT_EQ(LoadHistoryList(), history);
    EXPECT_FALSE(TExtRegistry(QStringLiteral("HistoryList")).ValueExists(QStringLiteral("File4")));

    history.resize(2);
    ASSERT_EQ(SaveHistoryList(history), 0);
    EXPECT_EQ(LoadHistoryList(), history);
    const TExtRegistry reg(QStringLiteral("HistoryList"));
    EXPECT_EQ(reg.GetValueNames().size(), 4) << reg.GetValueNames().join(u',').toStdString();
}

TEST_F(RegistryTest, AssistantThresholdsDefaultToTheCurrentProgramThresholds) {
    TSettings& s = Settings();
    s.StatisticsThresholdBP = 4.5;
    s.StatisticsThresholdHO = 5.5;
    s.StatisticsThresholdGL = 66;
    s.SlotTest = 3;
    s.StatisticsThresholdSlot[3] = 0.25;

    const TAssistantThresholds defaults = LoadSyncGroupThresholds(s);
    EXPECT_EQ(defaults.TBP, 4.5);
    EXPECT_EQ(defaults.THO, 5.5);
    EXPECT_EQ(defaults.TGL, 66);
    EXPECT_EQ(defaults.TDI, 0.25);
    EXPECT_FALSE(defaults.UseBP || defaults.UseHO || defaults.UseGL || defaults.UseDI ||
                 defaults.SetCheckmarks);

    TAssistantThresholds stored = defaults;
    stored.TBP = 7;
    stored.SetCheckmarks = true;
    stored.UseDI = true;
    ASSERT_EQ(SaveSyncGroupThresholds(stored), 0);
    const TAssistantThresholds loaded = LoadSyncGroupThresholds(s);
    EXPECT_EQ(loaded.TBP, 7);
    EXPECT_TRUE(loaded.SetCheckmarks);
    EXPECT_TRUE(loaded.UseDI);
    EXPECT_EQ(LoadGridReportThresholds(s).TBP, 4.5) << "the grid report has its own values";
}

} // namespace
