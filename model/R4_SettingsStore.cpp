#include "model/R4_SettingsStore.h"

#include "language/R4_Text.h"
#include "platform/R4_Registry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <variant>

namespace {

/// Rounds halves to even and saturates, so that any real becomes a storable integer.
int RoundToStoredInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::nearbyint(value);
    return static_cast<int>(std::clamp(rounded, double(INT_MIN), double(INT_MAX)));
}

// ---------------------------------------------------------------------------------------
// Reads and writes of one value by the C++ type that holds it.

template <typename T>
T ReadValueOf(const TExtRegistry& reg, const QString& name, const T& defaultValue) {
    if constexpr (std::is_same_v<T, bool>) {
        return reg.ReadBoolDef(name, defaultValue);
    } else if constexpr (std::is_same_v<T, int>) {
        return reg.ReadIntegerDef(name, defaultValue);
    } else if constexpr (std::is_same_v<T, double>) {
        return reg.ReadFloatDef(name, defaultValue);
    } else {
        static_assert(std::is_same_v<T, QString>);
        return reg.ReadStringDef(name, defaultValue);
    }
}

template <typename T> void WriteValueOf(TExtRegistry& reg, const QString& name, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        reg.WriteBool(name, value);
    } else if constexpr (std::is_same_v<T, int>) {
        reg.WriteInteger(name, value);
    } else if constexpr (std::is_same_v<T, double>) {
        reg.WriteFloat(name, value);
    } else {
        static_assert(std::is_same_v<T, QString>);
        reg.WriteString(name, value);
    }
}

/// Reads a value for a window's own options: one that cannot be read keeps its default.
template <typename T>
T ReadOrDefault(const TExtRegistry& reg, const QString& name, const T& defaultValue) {
    try {
        return ReadValueOf(reg, name, defaultValue);
    } catch (const ERegistryError&) {
        return defaultValue;
    }
}

// ---------------------------------------------------------------------------------------
// The value list of the program's key: one entry per stored value, in the order of reading
// and writing. A plain field is stored with the type of its C++ field; the others convert.

/// One of the ten dating-index thresholds (a real).
struct TSlotField {
    size_t Index;
};
/// One of the thirty colour slots (stored as an integer).
struct TColorField {
    size_t Index;
};
/// A window state held as "maximised" and stored as 0 (normal) or 2 (maximised).
struct TWindowStateField {
    bool TSettings::*Field;
};
/// A real stored rounded to an integer.
struct TRoundedField {
    double TSettings::*Field;
};

using TField =
    std::variant<int TSettings::*, bool TSettings::*, double TSettings::*, QString TSettings::*,
                 TSlotField, TColorField, TWindowStateField, TRoundedField>;

struct TValue {
    QString Name;
    TField Field;
};

template <typename S, typename T> auto& Ref(S& s, T TSettings::*field) {
    return s.*field;
}
template <typename S> auto& Ref(S& s, TSlotField field) {
    return s.StatisticsThresholdSlot[field.Index];
}
template <typename S> auto& Ref(S& s, TColorField field) {
    return s.Colors[field.Index];
}
template <typename S> auto& Ref(S& s, TWindowStateField field) {
    return s.*field.Field;
}
template <typename S> auto& Ref(S& s, TRoundedField field) {
    return s.*field.Field;
}

constexpr int WindowStateMaximized = 2;

template <typename F, typename T> T ToStored(F, const T& value) {
    return value;
}
int ToStored(TColorField, TColor value) {
    return static_cast<int>(value);
}
int ToStored(TWindowStateField, bool maximized) {
    return maximized ? WindowStateMaximized : 0;
}
int ToStored(TRoundedField, double value) {
    return RoundToStoredInt(value);
}

template <typename F, typename T> T FromStored(F, const T& stored) {
    return stored;
}
TColor FromStored(TColorField, int stored) {
    return static_cast<TColor>(stored);
}
bool FromStored(TWindowStateField, int stored) {
    return stored == WindowStateMaximized;
}
double FromStored(TRoundedField, int stored) {
    return stored;
}

void ReadValue(const TExtRegistry& reg, const TValue& value, TSettings& s,
               const TSettings& defaults) {
    std::visit(
        [&](auto field) {
            const auto stored = ReadValueOf(reg, value.Name, ToStored(field, Ref(defaults, field)));
            Ref(s, field) = FromStored(field, stored);
        },
        value.Field);
}

void WriteValue(TExtRegistry& reg, const TValue& value, const TSettings& s) {
    std::visit([&](auto field) { WriteValueOf(reg, value.Name, ToStored(field, Ref(s, field))); },
               value.Field);
}

void CopyValue(const TValue& value, const TSettings& from, TSettings& to) {
    std::visit([&](auto field) { Ref(to, field) = Ref(from, field); }, value.Field);
}

#define R4_VALUE(name)                                                                             \
    TValue {                                                                                       \
        QStringLiteral(#name), &TSettings::name                                                    \
    }

std::vector<TValue> BuildValueList() {
    std::vector<TValue> list = {
        // Main window.
        R4_VALUE(MainX1), R4_VALUE(MainY1), R4_VALUE(MainX2), R4_VALUE(MainY2),
        R4_VALUE(ProjectWindowVisible), R4_VALUE(ToolbarFilesVisible), R4_VALUE(ToolbarFilesLeft),
        R4_VALUE(ToolbarStatisticsVisible), R4_VALUE(ToolbarStatisticsLeft),
        R4_VALUE(ToolbarExportVisible), R4_VALUE(ToolbarExportLeft), R4_VALUE(ToolbarImportVisible),
        R4_VALUE(ToolbarImportLeft), R4_VALUE(ToolbarToolsVisible), R4_VALUE(ToolbarToolsLeft),
        R4_VALUE(ToolbarGroupsVisible), R4_VALUE(ToolbarGroupsLeft),
        R4_VALUE(ToolbarClipboardVisible), R4_VALUE(ToolbarClipboardLeft),
        // Check-group-mean-value window.
        R4_VALUE(GMVX1), R4_VALUE(GMVY1), R4_VALUE(GMVX2), R4_VALUE(GMVY2), R4_VALUE(GMVAuto),
        // Common time range of the graphs.
        R4_VALUE(DisplayLeftLimit), R4_VALUE(DisplayRightLimit),
        // Bar graph.
        R4_VALUE(BarGraphX1), R4_VALUE(BarGraphY1), R4_VALUE(BarGraphX2), R4_VALUE(BarGraphY2),
        R4_VALUE(BarGraphBarsFilled), R4_VALUE(BarGraphAdaptFontSize),
        R4_VALUE(BarGraphUseFontColor), R4_VALUE(BarGraphFollowSample), R4_VALUE(BarGraphBarHeight),
        R4_VALUE(BarGraphBarSpace), R4_VALUE(BarGraphHZoom), R4_VALUE(BarGraphShowXOnly),
        R4_VALUE(BarGraphShowSelGroupOnly), R4_VALUE(BarGraphShowGleichlauf),
        R4_VALUE(BarGraphShowKeycodes), R4_VALUE(BarGraphShowDates),
        R4_VALUE(BarGraphShowGroupRectangles), R4_VALUE(BarGraphGRDrawBars),
        R4_VALUE(BarGraphGRDrawGroupNames), R4_VALUE(BarGraphGRDrawLegende),
        R4_VALUE(BarGraphFontName), R4_VALUE(BarGraphFontSize), R4_VALUE(BarGraphFontColor),
        R4_VALUE(BarGraphFontBold), R4_VALUE(BarGraphFontItalic), R4_VALUE(BarGraphAddGraphHeight),
        R4_VALUE(BarGraphDrawGrid), R4_VALUE(BarGraphTOffset), R4_VALUE(BarGraphShowSkeleton),
        R4_VALUE(BarGraphShowBelegung), R4_VALUE(BarGraphYearCursor), R4_VALUE(BarGraphShowPith),
        R4_VALUE(BarGraphShowSapwood),
        // YT graph.
        R4_VALUE(YTGraphX1), R4_VALUE(YTGraphY1), R4_VALUE(YTGraphX2), R4_VALUE(YTGraphY2),
        TValue{QStringLiteral("YTGraphMaximized"), TWindowStateField{&TSettings::YTGraphMaximized}},
        R4_VALUE(YTGraphShowGleichlauf), R4_VALUE(YTGraphMouseWheelDelta),
        R4_VALUE(YTGraphFontName), R4_VALUE(YTGraphFontSize), R4_VALUE(YTGraphFontColor),
        R4_VALUE(YTGraphFontBold), R4_VALUE(YTGraphFontItalic), R4_VALUE(YTGraphHZoom),
        R4_VALUE(YTGraphVLogZoom), R4_VALUE(YTGraphV2LogZoom), R4_VALUE(YTGraphVDezZoom),
        R4_VALUE(YTGraphAddGraphHeight), R4_VALUE(YTGraphLogarithmic),
        R4_VALUE(YTGraphDoubleLogarithmic), R4_VALUE(YTGraphLMXConnect),
        R4_VALUE(YTGraphShowPoints), R4_VALUE(YTGraphShowGrid), R4_VALUE(YTGraphShowKeycodes),
        R4_VALUE(YTGraphShowDates), R4_VALUE(YTGraphShowInfos), R4_VALUE(YTGraphShowPith),
        R4_VALUE(YTGraphShowSapwood), R4_VALUE(YTGraphFollowSample), R4_VALUE(YTGraphPointSize),
        R4_VALUE(YTGraphDrawWeiser), R4_VALUE(YTGraphYShift), R4_VALUE(YTGraphMaxOrdinate),
        R4_VALUE(YTGraphTOffset), R4_VALUE(YTGraphShowXOnly), R4_VALUE(YTGraphShowMeanOnly),
        R4_VALUE(YTGraphShowRefSamp), R4_VALUE(YTGraphShowActGroupOnly),
        R4_VALUE(YTGraphShowSkeleton), R4_VALUE(YTGraphShowBelegung), R4_VALUE(YTGraphYearCursor),
        R4_VALUE(YTGraphRingInfoAngle),
        // Stacked YT graph.
        R4_VALUE(ExtGraphX1), R4_VALUE(ExtGraphY1), R4_VALUE(ExtGraphX2), R4_VALUE(ExtGraphY2),
        R4_VALUE(ExtGraphFontName), R4_VALUE(ExtGraphFontSize), R4_VALUE(ExtGraphFontColor),
        R4_VALUE(ExtGraphAdaptFontSize), R4_VALUE(ExtGraphFontBold), R4_VALUE(ExtGraphFontItalic),
        R4_VALUE(ExtGraphShowKeycode), R4_VALUE(ExtGraphShowGleichlauf),
        R4_VALUE(ExtGraphShowDates), R4_VALUE(ExtGraphShowInfos), R4_VALUE(ExtGraphShowRefSamp),
        R4_VALUE(ExtGraphShowGrid), R4_VALUE(ExtGraphShowPoints), R4_VALUE(ExtGraphShowXOnly),
        R4_VALUE(ExtGraphShowActGroupOnly), R4_VALUE(ExtGraphLogarithmic),
        R4_VALUE(ExtGraphFollowSample), R4_VALUE(ExtGraphPointSize), R4_VALUE(ExtGraphHZoom),
        R4_VALUE(ExtGraphVLogZoom), R4_VALUE(ExtGraphVDezZoom), R4_VALUE(ExtGraphLogBarSpace),
        R4_VALUE(ExtGraphDezBarSpace), R4_VALUE(ExtGraphDrawWeiser), R4_VALUE(ExtGraphTOffset),
        R4_VALUE(ExtGraphShowSkeleton), R4_VALUE(ExtGraphShowBelegung),
        R4_VALUE(ExtGraphYearCursor), R4_VALUE(ExtGraphShowPith), R4_VALUE(ExtGraphShowSapwood),
        R4_VALUE(ExtGraphMeanValueLines), R4_VALUE(ExtGraphRingInfoAngle),
        // ITRDB import window.
        R4_VALUE(ITRDBX1), R4_VALUE(ITRDBY1), R4_VALUE(ITRDBX2), R4_VALUE(ITRDBY2),
        // Record list.
        R4_VALUE(RecListX1), R4_VALUE(RecListY1), R4_VALUE(RecListX2), R4_VALUE(RecListY2),
        R4_VALUE(RecListDisplayColors), R4_VALUE(RecListDisplayKeycode),
        R4_VALUE(RecListDisplayLength), R4_VALUE(RecListDisplayLocation),
        R4_VALUE(RecListDisplaySpecies), R4_VALUE(RecListDisplaySapwood),
        R4_VALUE(RecListDisplayEndYear), R4_VALUE(RecListDisplayGroupMembers),
        R4_VALUE(RecListDisplayIndexFunction), R4_VALUE(RecListDisplayGroupHint),
        R4_VALUE(RecListDisplayRecordHint), R4_VALUE(ColWidth0), R4_VALUE(ColWidth1),
        R4_VALUE(ColWidth2), R4_VALUE(ColWidth3), R4_VALUE(ColWidth4), R4_VALUE(ColWidth5),
        R4_VALUE(ColWidth6), R4_VALUE(ColWidth7), R4_VALUE(ColWidth8), R4_VALUE(RecordList_Docked),
        R4_VALUE(RecordList_D1), R4_VALUE(RecordList_D2), R4_VALUE(RecordList_D3),
        R4_VALUE(RecordList_D4),
        // Import dialogs.
        R4_VALUE(HemmenhofenImportX1), R4_VALUE(HemmenhofenImportY1), R4_VALUE(HemmenhofenImportX2),
        R4_VALUE(HemmenhofenImportY2), R4_VALUE(HemmenhofenImportFilesHeight),
        R4_VALUE(HemmenhofenImportLastPath), R4_VALUE(TucsonImportX1), R4_VALUE(TucsonImportY1),
        R4_VALUE(TucsonImportX2), R4_VALUE(TucsonImportY2), R4_VALUE(TucsonImportFilesHeight),
        R4_VALUE(TucsonImportLastPath), R4_VALUE(FHImportX1), R4_VALUE(FHImportY1),
        R4_VALUE(FHImportX2), R4_VALUE(FHImportY2), R4_VALUE(FHImportFilesHeight),
        R4_VALUE(FHImportLastPath), R4_VALUE(CatrasImportX1), R4_VALUE(CatrasImportY1),
        R4_VALUE(CatrasImportX2), R4_VALUE(CatrasImportY2), R4_VALUE(CatrasImportFilesHeight),
        R4_VALUE(CatrasImportLastPath), R4_VALUE(LMXImportX1), R4_VALUE(LMXImportY1),
        R4_VALUE(LMXImportX2), R4_VALUE(LMXImportY2), R4_VALUE(LMXImportLastPath),
        TValue{QStringLiteral("LMXLastDPI"), TRoundedField{&TSettings::LMXLastDPI}},
        R4_VALUE(LMXEditHeader),
        // Synchronisation window and limits.
        R4_VALUE(FHSyncX1), R4_VALUE(FHSyncY1), R4_VALUE(FHSyncWidth), R4_VALUE(FHSyncHeight),
        R4_VALUE(FHSyncSorting), R4_VALUE(FHSyncSortOrder), R4_VALUE(SyncStartYear),
        R4_VALUE(SyncEndYear),
        // Mean values.
        R4_VALUE(IncludeRingInfoToMean), R4_VALUE(MeanValuePrefix), R4_VALUE(MeanValueSuffix),
        // Statistics.
        R4_VALUE(StatisticsThresholdBP), R4_VALUE(StatisticsThresholdHO),
        R4_VALUE(StatisticsThresholdGL)};
    for (size_t slot = 0; slot < TProgramSetting::Slots().size(); ++slot) {
        list.push_back({QStringLiteral("StatisticsThresholdSlot%1").arg(slot), TSlotField{slot}});
    }
    list.insert(list.end(), {R4_VALUE(StatisticsThresholdOlap), R4_VALUE(StatisticsThresholdUseBP),
                             R4_VALUE(StatisticsThresholdUseHO), R4_VALUE(StatisticsThresholdUseGL),
                             R4_VALUE(StatisticsThresholdUseDI), R4_VALUE(StatisticsThresholdUseOL),
                             R4_VALUE(StatisticsUseThresholds), R4_VALUE(StatisticsWeiserMinBel),
                             R4_VALUE(StatisticsWeiserMinPercent), R4_VALUE(SlotTest),
                             // Missing ring value.
                             R4_VALUE(MissingRingValue)});
    for (size_t slot = 0; slot < TProgramSetting::ColorTable().size(); ++slot) {
        list.push_back({QStringLiteral("Colors%1").arg(slot), TColorField{slot}});
    }
    list.insert(
        list.end(),
        {// Record editor.
         R4_VALUE(EditRecordX1), R4_VALUE(EditRecordY1), R4_VALUE(EditRecordX2),
         R4_VALUE(EditRecordY2), R4_VALUE(EditRecordVST3Height), R4_VALUE(EditRecordHeaderHeight),
         // Index window.
         R4_VALUE(IndexWindowX1), R4_VALUE(IndexWindowY1), R4_VALUE(IndexWindowX2),
         R4_VALUE(IndexWindowY2), R4_VALUE(IndexWindowChartWidth), R4_VALUE(IndexWindowStatHeight),
         R4_VALUE(IndexWindowLegendVisible), R4_VALUE(IndexWindowApplyAutomatic),
         // Print window.
         R4_VALUE(PrintWindowX1), R4_VALUE(PrintWindowY1), R4_VALUE(PrintWindowX2),
         R4_VALUE(PrintWindowY2), R4_VALUE(PrintMonoChrome), R4_VALUE(PrintGrid),
         R4_VALUE(PrintLayout), R4_VALUE(LayoutDir),
         // Vocabulary files.
         R4_VALUE(LocationListFilename), R4_VALUE(LocationListAskForListUpdate),
         R4_VALUE(SpeciesListFilename), R4_VALUE(SpeciesListAskForListUpdate),
         R4_VALUE(WaldkanteListFilename), R4_VALUE(WaldkanteListAskForListUpdate),
         R4_VALUE(HeaderDefinitionListFilename), R4_VALUE(ApplyHeaderDefinitionList),
         R4_VALUE(HeaderPropertyListFilename), R4_VALUE(WaldkanteDir), R4_VALUE(LocationDir),
         R4_VALUE(HDDir),
         // Backup and measuring.
         R4_VALUE(BackupTime), R4_VALUE(BackupEnabled), R4_VALUE(BackupTMPCopy),
         R4_VALUE(ContinuousMeasuring), R4_VALUE(SaveAfterMeasuring),
         // Skeleton and density graphs.
         R4_VALUE(SkeletonUseColors), R4_VALUE(SkeletonOld), R4_VALUE(SkeletonMaxWidth),
         R4_VALUE(SkeletonThreshold1), R4_VALUE(SkeletonThreshold2), R4_VALUE(DesityGraphDrawText),
         R4_VALUE(DesityUseColors),
         // General.
         R4_VALUE(LinkAbszissa), R4_VALUE(Language), R4_VALUE(SaveProjectSettingsToXML),
         R4_VALUE(LoadProjectSettingsFromXML), R4_VALUE(RoundLMXDistances),
         R4_VALUE(ClipboardFormat), R4_VALUE(ITRDBURL), R4_VALUE(TucsonMeanValue),
         R4_VALUE(UseYearZero), R4_VALUE(Warning_Pith), R4_VALUE(Warning_Location),
         R4_VALUE(Warning_Species), R4_VALUE(Warning_WKY), R4_VALUE(Warning_WKT), R4_VALUE(VZMDV),
         R4_VALUE(VZMMC)});
    return list;
}

#undef R4_VALUE

const std::vector<TValue>& ValueList() {
    static const std::vector<TValue> list = BuildValueList();
    return list;
}

/// The values that ResetSettings leaves as they are.
bool KeptByReset(const QString& name) {
    static const QStringList kept = {QStringLiteral("ColWidth7"),
                                     QStringLiteral("ColWidth8"),
                                     QStringLiteral("RecListDisplayGroupMembers"),
                                     QStringLiteral("RecListDisplayIndexFunction"),
                                     QStringLiteral("ITRDBX1"),
                                     QStringLiteral("ITRDBY1"),
                                     QStringLiteral("ITRDBX2"),
                                     QStringLiteral("ITRDBY2"),
                                     QStringLiteral("LMXImportLastPath"),
                                     QStringLiteral("LMXLastDPI"),
                                     QStringLiteral("LMXEditHeader")};
    return kept.contains(name);
}

std::optional<QSize> PrimaryScreenSize() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return std::nullopt;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return std::nullopt;
    }
    return screen->size();
}

} // namespace

// ---------------------------------------------------------------------------------------
// The program's values

void ReadLanguageSetting() {
    Settings().Language = ReadOrDefault(TExtRegistry(), QStringLiteral("Language"), 2);
    SetTextLanguage(Settings().Language);
}

int LoadSettings() {
    TSettings& s = Settings();
    const TSettings defaults = FactorySettings();
    const TExtRegistry reg;
    for (const TValue& value : ValueList()) {
        ReadValue(reg, value, s, defaults);
    }
    // The slot test indexes the ten slots; a stored number outside them selects the first.
    if (s.SlotTest < 0 || s.SlotTest >= static_cast<int>(TProgramSetting::Slots().size())) {
        s.SlotTest = 0;
    }
    s.BackupEnabled = s.BackupTime > 0;
    if (const std::optional<QSize> screen = PrimaryScreenSize()) {
        ClampWindowsToScreen(s, *screen);
    }
    return 0;
}

int SaveSettings() {
    try {
        TExtRegistry reg;
        for (const TValue& value : ValueList()) {
            WriteValue(reg, value, Settings());
        }
        reg.CloseKey();
        return 0;
    } catch (const ERegistryError&) {
        return 1;
    }
}

void ResetSettings() {
    TSettings reset = FactorySettings();
    reset.RecListX1 = 500;
    reset.ColWidth6 = 10;
    TSettings& s = Settings();
    for (const TValue& value : ValueList()) {
        if (!KeptByReset(value.Name)) {
            CopyValue(value, reset, s);
        }
    }
    s.YTGraphMaximized = true;
    if (SettingsHooks().SettingsReset) {
        SettingsHooks().SettingsReset();
    }
}

// ---------------------------------------------------------------------------------------
// The cross-dating window's key

namespace {

const QString CrossDatingKey = QStringLiteral("XDATE");
constexpr int ItemRecordSize = 36;
constexpr int ItemCaptionMax = 30;
constexpr int ItemIdOffset = 32;
constexpr int ItemSelectedOffset = 34;

/// Text in the system's 8-bit code page; a character it cannot hold becomes "?".
QByteArray ToAnsi(const QString& text) {
    QStringEncoder encoder("windows-1252");
    QByteArray bytes = encoder.encode(text);
    bytes.replace('\x1a', '?');
    return bytes;
}

QString FromAnsi(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

QByteArray EncodeItemRecord(const TCrossDatingItem& item, bool selected) {
    QByteArray record(ItemRecordSize, '\0');
    const QByteArray caption = ToAnsi(item.Caption).left(ItemCaptionMax);
    record[0] = static_cast<char>(caption.size());
    std::copy(caption.begin(), caption.end(), record.begin() + 1);
    qToLittleEndian<quint16>(item.Id, record.data() + ItemIdOffset);
    record[ItemSelectedOffset] = selected ? 1 : 0;
    return record;
}

struct TItemRecord {
    TCrossDatingItem Item;
    bool Selected = false;
};

/// The record's fields; the caption's length byte is clamped to the caption field.
std::optional<TItemRecord> DecodeItemRecord(const QByteArray& record) {
    if (record.size() != ItemRecordSize) {
        return std::nullopt;
    }
    const int length = std::min(static_cast<int>(static_cast<quint8>(record[0])), ItemCaptionMax);
    TItemRecord decoded;
    decoded.Item.Caption = FromAnsi(record.mid(1, length));
    decoded.Item.Id = qFromLittleEndian<quint16>(record.constData() + ItemIdOffset);
    decoded.Selected = record[ItemSelectedOffset] != 0;
    return decoded;
}

/// The value names of a key ordered by their counter (the order they were written in);
/// names that are not counters follow in the store's order.
QStringList NamesInCounterOrder(const TExtRegistry& reg) {
    QStringList names = reg.GetValueNames();
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        bool aIsCounter = false;
        bool bIsCounter = false;
        const qulonglong aCounter = a.toULongLong(&aIsCounter);
        const qulonglong bCounter = b.toULongLong(&bIsCounter);
        if (aIsCounter != bIsCounter) {
            return aIsCounter;
        }
        return aIsCounter && aCounter < bCounter;
    });
    return names;
}

void AppendItemList(const QString& key, std::vector<TCrossDatingItem>& available,
                    std::vector<TCrossDatingItem>& selected) {
    const TExtRegistry reg(key);
    for (const QString& name : NamesInCounterOrder(reg)) {
        std::optional<TItemRecord> record;
        try {
            record = DecodeItemRecord(reg.ReadBinaryData(name));
        } catch (const ERegistryError&) {
            continue;
        }
        if (record) {
            (record->Selected ? selected : available).push_back(record->Item);
        }
    }
}

/// Writes the available items, then the selected ones, named by a counter from 0, and
/// removes the values of an earlier, longer list, which would otherwise be read back as
/// extra items.
void WriteItemList(const QString& key, const std::vector<TCrossDatingItem>& available,
                   const std::vector<TCrossDatingItem>& selected) {
    TExtRegistry reg(key);
    QStringList written;
    auto writeAll = [&](const std::vector<TCrossDatingItem>& items, bool isSelected) {
        for (const TCrossDatingItem& item : items) {
            const QString name = QString::number(written.size());
            reg.WriteBinaryData(name, EncodeItemRecord(item, isSelected));
            written.append(name);
        }
    };
    writeAll(available, false);
    writeAll(selected, true);
    for (const QString& name : reg.GetValueNames()) {
        if (!written.contains(name)) {
            reg.DeleteValue(name);
        }
    }
    reg.CloseKey();
}

} // namespace

void LoadCrossDatingSettings(TCrossDatingSettings& xdate) {
    const TCrossDatingSettings defaults;
    {
        const TExtRegistry reg(CrossDatingKey);
        auto read = [&reg](const char* name, auto& field, const auto& defaultValue) {
            field = ReadOrDefault(reg, QString::fromLatin1(name), defaultValue);
        };
        read("WelcomeDialog", xdate.WelcomeDialog, defaults.WelcomeDialog);
        read("Algorithm", xdate.Algorithm, defaults.Algorithm);
        read("Logic", xdate.Logic, defaults.Logic);
        read("BestValueCount", xdate.BestValueCount, defaults.BestValueCount);
        read("WriteHeader", xdate.WriteHeader, defaults.WriteHeader);
        read("WriteRecordList", xdate.WriteRecordList, defaults.WriteRecordList);
        read("ExcelStyle", xdate.ExcelStyle, defaults.ExcelStyle);
        read("TabSize", xdate.TabSize, defaults.TabSize);
        read("Zoom", xdate.Zoom, defaults.Zoom);
    }
    AppendItemList(CrossDatingKey + QStringLiteral("/ItemList"), xdate.AvailableItems,
                   xdate.SelectedItems);
    AppendItemList(CrossDatingKey + QStringLiteral("/RIList"), xdate.AvailableRingInfos,
                   xdate.SelectedRingInfos);
}

int SaveCrossDatingSettings(const TCrossDatingSettings& xdate) {
    try {
        TExtRegistry reg(CrossDatingKey);
        reg.WriteBool(QStringLiteral("WelcomeDialog"), xdate.WelcomeDialog);
        reg.WriteInteger(QStringLiteral("Algorithm"), xdate.Algorithm);
        reg.WriteInteger(QStringLiteral("Logic"), xdate.Logic);
        reg.WriteInteger(QStringLiteral("BestValueCount"), xdate.BestValueCount);
        reg.WriteBool(QStringLiteral("WriteHeader"), xdate.WriteHeader);
        reg.WriteBool(QStringLiteral("WriteRecordList"), xdate.WriteRecordList);
        reg.WriteBool(QStringLiteral("ExcelStyle"), xdate.ExcelStyle);
        reg.WriteInteger(QStringLiteral("TabSize"), xdate.TabSize);
        reg.WriteInteger(QStringLiteral("Zoom"), xdate.Zoom);
        reg.CloseKey();
        WriteItemList(CrossDatingKey + QStringLiteral("/ItemList"), xdate.AvailableItems,
                      xdate.SelectedItems);
        WriteItemList(CrossDatingKey + QStringLiteral("/RIList"), xdate.AvailableRingInfos,
                      xdate.SelectedRingInfos);
        return 0;
    } catch (const ERegistryError&) {
        return 1;
    }
}

// ---------------------------------------------------------------------------------------
// The assistants' thresholds

namespace {

TAssistantThresholds ThresholdDefaults(const TSettings& program) {
    TAssistantThresholds defaults;
    defaults.TBP = program.StatisticsThresholdBP;
    defaults.THO = program.StatisticsThresholdHO;
    defaults.TGL = program.StatisticsThresholdGL;
    const auto slot = static_cast<size_t>(std::clamp(
        program.SlotTest, 0, static_cast<int>(program.StatisticsThresholdSlot.size()) - 1));
    defaults.TDI = program.StatisticsThresholdSlot[slot];
    return defaults;
}

TAssistantThresholds LoadThresholds(const QString& prefix, const TSettings& program,
                                    bool withCheckmarks) {
    const TAssistantThresholds defaults = ThresholdDefaults(program);
    const TExtRegistry reg;
    TAssistantThresholds thresholds = defaults;
    auto read = [&](const char* suffix, auto& field) {
        field = ReadOrDefault(reg, prefix + QLatin1String(suffix), field);
    };
    read("TBP", thresholds.TBP);
    read("THO", thresholds.THO);
    read("TGL", thresholds.TGL);
    read("TDI", thresholds.TDI);
    if (withCheckmarks) {
        read("SetCheckmarks", thresholds.SetCheckmarks);
    }
    read("UseBP", thresholds.UseBP);
    read("UseHO", thresholds.UseHO);
    read("UseGL", thresholds.UseGL);
    read("UseDI", thresholds.UseDI);
    return thresholds;
}

const QString SyncGroupPrefix = QStringLiteral("A_SyncGroup");
const QString GridReportPrefix = QStringLiteral("A_GridReport");

} // namespace

TAssistantThresholds LoadSyncGroupThresholds(const TSettings& program) {
    return LoadThresholds(SyncGroupPrefix, program, true);
}

TAssistantThresholds LoadGridReportThresholds(const TSettings& program) {
    return LoadThresholds(GridReportPrefix, program, false);
}

int SaveSyncGroupThresholds(const TAssistantThresholds& t) {
    try {
        TExtRegistry reg;
        reg.WriteFloat(SyncGroupPrefix + QStringLiteral("TBP"), t.TBP);
        reg.WriteFloat(SyncGroupPrefix + QStringLiteral("THO"), t.THO);
        reg.WriteFloat(SyncGroupPrefix + QStringLiteral("TGL"), t.TGL);
        reg.WriteFloat(SyncGroupPrefix + QStringLiteral("TDI"), t.TDI);
        reg.WriteBool(SyncGroupPrefix + QStringLiteral("SetCheckmarks"), t.SetCheckmarks);
        reg.WriteBool(SyncGroupPrefix + QStringLiteral("UseBP"), t.UseBP);
        reg.WriteBool(SyncGroupPrefix + QStringLiteral("UseHO"), t.UseHO);
        reg.WriteBool(SyncGroupPrefix + QStringLiteral("UseGL"), t.UseGL);
        reg.WriteBool(SyncGroupPrefix + QStringLiteral("UseDI"), t.UseDI);
        reg.CloseKey();
        return 0;
    } catch (const ERegistryError&) {
        return 1;
    }
}

// ---------------------------------------------------------------------------------------
// The recent-files list

namespace {

const QString HistoryKey = QStringLiteral("HistoryList");

QString HistoryFileName(int index) {
    return QStringLiteral("File%1").arg(index);
}

QString HistoryCaptionName(int index) {
    return QStringLiteral("Name%1").arg(index);
}

/// The entry index of a "File<n>" or "Name<n>" value; -1 for any other name.
int HistoryIndexOf(const QString& name) {
    if (!name.startsWith(QLatin1String("File")) && !name.startsWith(QLatin1String("Name"))) {
        return -1;
    }
    bool ok = false;
    const int index = name.mid(4).toInt(&ok);
    return ok ? index : -1;
}

} // namespace

std::vector<THistoryEntry> LoadHistoryList() {
    std::vector<THistoryEntry> history;
    const TExtRegistry reg(HistoryKey);
    for (int index = 0; index < HistoryListCapacity; ++index) {
        if (!reg.ValueExists(HistoryFileName(index))) {
            break;
        }
        try {
            history.push_back({reg.ReadStringDef(HistoryFileName(index), QString()),
                               reg.ReadStringDef(HistoryCaptionName(index), QString())});
        } catch (const ERegistryError&) {
            break;
        }
    }
    return history;
}

int SaveHistoryList(const std::vector<THistoryEntry>& history) {
    try {
        TExtRegistry reg(HistoryKey);
        const int count = std::min(static_cast<int>(history.size()), HistoryListCapacity);
        for (int index = 0; index < count; ++index) {
            reg.WriteString(HistoryFileName(index), history[static_cast<size_t>(index)].File);
            reg.WriteString(HistoryCaptionName(index), history[static_cast<size_t>(index)].Name);
        }
        for (const QString& name : reg.GetValueNames()) {
            if (HistoryIndexOf(name) >= count) {
                reg.DeleteValue(name);
            }
        }
        reg.CloseKey();
        return 0;
    } catch (const ERegistryError&) {
        return 1;
    }
}
