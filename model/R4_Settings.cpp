#include "model/R4_Settings.h"

#include "platform/R4_Folders.h"

#include <QDate>
#include <algorithm>

namespace {

/// The factory values of the inherited display and statistics fields; those not named here
/// are stored only with a project and keep their zero value.
void SetProgramSettingDefaults(TProgramSetting& s) {
    const QString courier = QStringLiteral("Courier New");
    s.BarGraphX1 = 10;
    s.BarGraphY1 = 10;
    s.BarGraphX2 = 120;
    s.BarGraphY2 = 80;
    s.BarGraphBarsFilled = true;
    s.BarGraphUseFontColor = true;
    s.BarGraphBarHeight = 12;
    s.BarGraphBarSpace = 2;
    s.BarGraphHZoom = 50;
    s.BarGraphShowKeycodes = true;
    s.BarGraphGRDrawBars = true;
    s.BarGraphGRDrawGroupNames = true;
    s.BarGraphGRDrawLegende = true;
    s.BarGraphFontName = courier;
    s.BarGraphFontSize = 8;
    s.BarGraphAddGraphHeight = 5;

    s.YTGraphX1 = 200;
    s.YTGraphY1 = 200;
    s.YTGraphX2 = 400;
    s.YTGraphY2 = 300;
    s.YTGraphShowGleichlauf = true;
    s.YTGraphMouseWheelDelta = 10;
    s.YTGraphFontName = courier;
    s.YTGraphFontSize = 8;
    s.YTGraphHZoom = 50;
    s.YTGraphVLogZoom = 40;
    s.YTGraphV2LogZoom = 150;
    s.YTGraphVDezZoom = 10;
    s.YTGraphAddGraphHeight = 5;
    s.YTGraphLogarithmic = true;
    s.YTGraphShowKeycodes = true;
    s.YTGraphShowInfos = true;
    s.YTGraphPointSize = 4;
    s.YTGraphDrawWeiser = true;
    s.YTGraphMaxOrdinate = 1000;

    s.ExtGraphX1 = 400;
    s.ExtGraphY1 = 400;
    s.ExtGraphX2 = 250;
    s.ExtGraphY2 = 200;
    s.ExtGraphFontName = courier;
    s.ExtGraphFontSize = 8;
    s.ExtGraphShowKeycode = true;
    s.ExtGraphShowDates = true;
    s.ExtGraphLogarithmic = true;
    s.ExtGraphPointSize = 4;
    s.ExtGraphHZoom = 50;
    s.ExtGraphVLogZoom = 10;
    s.ExtGraphVDezZoom = 10;
    s.ExtGraphLogBarSpace = 20;
    s.ExtGraphDezBarSpace = 10;

    s.RecListX1 = 700;
    s.RecListY1 = 100;
    s.RecListX2 = 250;
    s.RecListY2 = 500;
    s.RecListDisplayKeycode = true;
    s.RecListDisplayLength = true;

    s.StatisticsThresholdBP = 3;
    s.StatisticsThresholdHO = 3;
    s.StatisticsThresholdGL = 75;
    s.StatisticsThresholdOlap = 25;
    s.StatisticsWeiserMinBel = 4;
    s.StatisticsWeiserMinPercent = 75;

    s.SkeletonUseColors = true;
    s.SkeletonOld = false;
    s.SkeletonMaxWidth = 1;
    s.SkeletonThreshold1 = 1;
    s.SkeletonThreshold2 = 1;

    s.Colors = {0,        16777215, 16777215, 16777215, 0,     0,        0,
                16711680, 255,      8421504,  65280,    32768, 12632256, 0};
}

void SetFolderDefaults(TSettings& s) {
    const QString work = WorkFolder();
    s.HemmenhofenImportLastPath = work;
    s.TucsonImportLastPath = work;
    s.FHImportLastPath = work;
    s.CatrasImportLastPath = work;
    s.LMXImportLastPath = work;
    s.LayoutDir = WorkLayoutsFolder();
    s.SpeciesListFilename = WorkSpeciesFolder() + QStringLiteral("/ITRDB.XML");
    s.HeaderPropertyListFilename = work + QStringLiteral("/KEYS_TSAP30.XML");
    s.WaldkanteDir = work;
    s.LocationDir = WorkLocationsFolder();
    s.HDDir = work;
    s.VZMDV = ProgramFolder() + QStringLiteral("vzmdv");
    s.VZMMC = ProgramFolder() + QStringLiteral("vzmmc");
}

/// Years beyond the current one that the factory synchronisation range reaches, so that a
/// sample cored this year, or in the years the settings stay in use, still finds its place.
constexpr int SyncEndYearMargin = 10;

} // namespace

TSettings FactorySettings() {
    TSettings factory;
    SetProgramSettingDefaults(factory);
    SetFolderDefaults(factory);
    factory.SyncEndYear = QDate::currentDate().year() + SyncEndYearMargin;
    return factory;
}

TSettings& Settings() {
    static TSettings settings = FactorySettings();
    return settings;
}

void ProgramSettingsToProject(const TSettings& program, TProgramSetting& project) {
    project = program;
    project.StatisticsMWPrefix = program.MeanValuePrefix;
    project.StatisticsMWSuffix = program.MeanValueSuffix;
    project.BelDrawText = program.DesityGraphDrawText;
    project.BelUseColors = program.DesityUseColors;
}

void ProjectSettingsToProgram(const TProgramSetting& project, TSettings& program) {
    static_cast<TProgramSetting&>(program) = project;
    program.MeanValuePrefix = project.StatisticsMWPrefix;
    program.MeanValueSuffix = project.StatisticsMWSuffix;
    program.DesityGraphDrawText = project.BelDrawText;
    program.DesityUseColors = project.BelUseColors;
}

QRect ClampToScreen(QRect window, QSize screen) {
    QPoint topLeft = window.topLeft();
    topLeft.setY(std::max(topLeft.y(), 0));
    topLeft.setX(std::max(topLeft.x(), 0));
    if (screen.height() < topLeft.y()) {
        topLeft.setY(100);
    }
    if (screen.width() < topLeft.x()) {
        topLeft.setX(100);
    }
    window.moveTopLeft(topLeft);
    return window;
}

void ClampWindowsToScreen(TSettings& s, QSize screen) {
    struct TPlace {
        int TSettings::*Left;
        int TSettings::*Top;
    };
    static const TPlace places[] = {
        {&TSettings::MainX1, &TSettings::MainY1},
        {&TSettings::BarGraphX1, &TSettings::BarGraphY1},
        {&TSettings::YTGraphX1, &TSettings::YTGraphY1},
        {&TSettings::ExtGraphX1, &TSettings::ExtGraphY1},
        {&TSettings::RecListX1, &TSettings::RecListY1},
        {&TSettings::HemmenhofenImportX1, &TSettings::HemmenhofenImportY1},
        {&TSettings::TucsonImportX1, &TSettings::TucsonImportY1},
        {&TSettings::FHImportX1, &TSettings::FHImportY1},
        {&TSettings::CatrasImportX1, &TSettings::CatrasImportY1},
        {&TSettings::LMXImportX1, &TSettings::LMXImportY1},
        {&TSettings::FHSyncX1, &TSettings::FHSyncY1},
        {&TSettings::EditRecordX1, &TSettings::EditRecordY1},
        {&TSettings::IndexWindowX1, &TSettings::IndexWindowY1},
        {&TSettings::PrintWindowX1, &TSettings::PrintWindowY1},
    };
    for (const TPlace& place : places) {
        // The size plays no part in the rule, so a unit rectangle stands for the window.
        const QRect clamped = ClampToScreen(QRect(s.*place.Left, s.*place.Top, 1, 1), screen);
        s.*place.Left = clamped.left();
        s.*place.Top = clamped.top();
    }
}

bool ApplyDisplayLimits(TScrollRange& bar, int left, int right) {
    if (right < left || right < bar.PageSize) {
        return false;
    }
    bar.Min = left;
    bar.Max = right;
    bar.Position = std::clamp(bar.Position, left, right);
    return true;
}

void AddHistoryEntry(std::vector<THistoryEntry>& history, const THistoryEntry& entry) {
    std::erase_if(history, [&entry](const THistoryEntry& old) { return old.File == entry.File; });
    history.insert(history.begin(), entry);
    if (history.size() > static_cast<size_t>(HistoryListCapacity)) {
        history.resize(HistoryListCapacity);
    }
}

TSettingsHooks& SettingsHooks() {
    static TSettingsHooks hooks;
    return hooks;
}
