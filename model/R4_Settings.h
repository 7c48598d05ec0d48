#pragma once

#include "model/R4_ProgramSetting.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

/// The program-wide settings held in memory for the whole run, named as the settings store
/// names its values. The display and statistics values that a project can carry as its own
/// copy are inherited from TProgramSetting; the program-only values follow. The settings
/// store loads, saves and resets them; windows apply their geometry and switches from here
/// when they are built and write them back before the settings are saved.
///
/// Four inherited fields are the project record's names of program values held under the
/// store's names here: StatisticsMWPrefix/StatisticsMWSuffix are MeanValuePrefix/
/// MeanValueSuffix, BelDrawText/BelUseColors are DesityGraphDrawText/DesityUseColors. The
/// program reads the store's names; ProgramSettingsToProject and ProjectSettingsToProgram
/// map them. YTGraphMaximized is stored as the window state 0 (normal) or 2 (maximised).
struct TSettings : TProgramSetting {
    // Main window.
    int MainX1 = 10;
    int MainY1 = 10;
    int MainX2 = 950;
    int MainY2 = 700;
    bool ProjectWindowVisible = false;
    bool ToolbarFilesVisible = true;
    int ToolbarFilesLeft = 11;
    bool ToolbarStatisticsVisible = true;
    int ToolbarStatisticsLeft = 150;
    bool ToolbarExportVisible = true;
    int ToolbarExportLeft = 782;
    bool ToolbarImportVisible = true;
    int ToolbarImportLeft = 592;
    bool ToolbarToolsVisible = true;
    int ToolbarToolsLeft = 353;
    bool ToolbarGroupsVisible = true;
    int ToolbarGroupsLeft = 529;
    bool ToolbarClipboardVisible = true;
    int ToolbarClipboardLeft = 466;

    // Check-group-mean-value window.
    int GMVX1 = 15;
    int GMVY1 = 150;
    int GMVX2 = 220;
    int GMVY2 = 150;
    bool GMVAuto = true;

    // Common time range of the YT, stacked and bar graphs (see ApplyDisplayLimits).
    int DisplayLeftLimit = -9999;
    int DisplayRightLimit = 9999;

    // Bar graph, beyond the inherited values.
    bool BarGraphYearCursor = true;
    bool BarGraphShowPith = true;
    bool BarGraphShowSapwood = true;

    // YT graph, beyond the inherited values.
    bool YTGraphLMXConnect = false;
    bool YTGraphShowPith = true;
    bool YTGraphShowSapwood = true;
    bool YTGraphYearCursor = true;
    int YTGraphRingInfoAngle = 30;

    // Stacked YT graph, beyond the inherited values.
    bool ExtGraphYearCursor = true;
    bool ExtGraphShowPith = true;
    bool ExtGraphShowSapwood = true;
    bool ExtGraphMeanValueLines = true;
    int ExtGraphRingInfoAngle = 30;

    // ITRDB import window.
    int ITRDBX1 = 100;
    int ITRDBY1 = 100;
    int ITRDBX2 = 500;
    int ITRDBY2 = 200;

    // Record list, beyond the inherited values: switches, column widths and docking
    // (RecordList_D1..D4 = left, top, right, bottom of the docked rectangle).
    bool RecListDisplayColors = true;
    bool RecListDisplayGroupMembers = false;
    bool RecListDisplayIndexFunction = false;
    bool RecListDisplayGroupHint = true;
    bool RecListDisplayRecordHint = true;
    int ColWidth0 = 150;
    int ColWidth1 = 40;
    int ColWidth2 = 40;
    int ColWidth3 = 30;
    int ColWidth4 = 20;
    int ColWidth5 = 22;
    int ColWidth6 = 50;
    int ColWidth7 = 40;
    int ColWidth8 = 45;
    bool RecordList_Docked = true;
    int RecordList_D1 = 20;
    int RecordList_D2 = 20;
    int RecordList_D3 = 20;
    int RecordList_D4 = 20;

    // Import dialogs: geometry, height of the file list, last folder (the work folder by
    // default, filled in by FactorySettings).
    int HemmenhofenImportX1 = 100;
    int HemmenhofenImportY1 = 100;
    int HemmenhofenImportX2 = 500;
    int HemmenhofenImportY2 = 500;
    int HemmenhofenImportFilesHeight = 250;
    QString HemmenhofenImportLastPath;
    int TucsonImportX1 = 100;
    int TucsonImportY1 = 100;
    int TucsonImportX2 = 500;
    int TucsonImportY2 = 500;
    int TucsonImportFilesHeight = 250;
    QString TucsonImportLastPath;
    int FHImportX1 = 100;
    int FHImportY1 = 100;
    int FHImportX2 = 500;
    int FHImportY2 = 500;
    int FHImportFilesHeight = 250;
    QString FHImportLastPath;
    int CatrasImportX1 = 100;
    int CatrasImportY1 = 100;
    int CatrasImportX2 = 500;
    int CatrasImportY2 = 500;
    int CatrasImportFilesHeight = 250;
    QString CatrasImportLastPath;
    int LMXImportX1 = 100;
    int LMXImportY1 = 100;
    int LMXImportX2 = 500;
    int LMXImportY2 = 500;
    QString LMXImportLastPath;
    /// Image resolution of LMX measurements; stored rounded to an integer.
    double LMXLastDPI = 1200;
    bool LMXEditHeader = true;

    // Synchronisation window and limits. FHSyncSorting/FHSyncSortOrder are only kept.
    int FHSyncX1 = 120;
    int FHSyncY1 = 120;
    int FHSyncWidth = 520;
    int FHSyncHeight = 200;
    int FHSyncSorting = 1;
    bool FHSyncSortOrder = true;
    int SyncStartYear = -5000;
    int SyncEndYear = 2004;

    // Mean values.
    bool IncludeRingInfoToMean = true;
    QString MeanValuePrefix = QStringLiteral("Mean Value ");
    QString MeanValueSuffix;

    /// The ring value that marks a missing ring.
    double MissingRingValue = 0;

    // Record editor.
    int EditRecordX1 = 100;
    int EditRecordY1 = 100;
    int EditRecordX2 = 500;
    int EditRecordY2 = 500;
    int EditRecordVST3Height = 150;
    int EditRecordHeaderHeight = 150;

    // Index (filter) window.
    int IndexWindowX1 = 50;
    int IndexWindowY1 = 50;
    int IndexWindowX2 = 788;
    int IndexWindowY2 = 490;
    int IndexWindowChartWidth = 250;
    int IndexWindowStatHeight = 100;
    bool IndexWindowLegendVisible = true;
    bool IndexWindowApplyAutomatic = false;

    // Print window. LayoutDir is the initial folder of the layout dialogs.
    int PrintWindowX1 = 100;
    int PrintWindowY1 = 100;
    int PrintWindowX2 = 380;
    int PrintWindowY2 = 430;
    bool PrintMonoChrome = false;
    bool PrintGrid = false;
    QString PrintLayout;
    QString LayoutDir;

    // Vocabulary files and the folders of their editors' dialogs.
    QString LocationListFilename;
    bool LocationListAskForListUpdate = true;
    QString SpeciesListFilename;
    bool SpeciesListAskForListUpdate = true;
    QString WaldkanteListFilename;
    bool WaldkanteListAskForListUpdate = true;
    QString HeaderDefinitionListFilename;
    bool ApplyHeaderDefinitionList = false;
    QString HeaderPropertyListFilename;
    QString WaldkanteDir;
    QString LocationDir;
    QString HDDir;

    // Safety copies and measuring. BackupTime: seconds between automatic backups, 0 = off.
    int BackupTime = 0;
    bool BackupEnabled = false;
    bool BackupTMPCopy = true;
    bool ContinuousMeasuring = false;
    bool SaveAfterMeasuring = false;

    // Density graph (the stored names begin "Desity").
    bool DesityGraphDrawText = false;
    bool DesityUseColors = true;

    // General.
    bool LinkAbszissa = false;
    /// Language library number: 1 German, 2 English, 3 French, 4 Spanish, 5 Italian.
    int Language = 2;
    bool SaveProjectSettingsToXML = true;
    bool LoadProjectSettingsFromXML = false;
    bool RoundLMXDistances = true;
    /// Format of records copied to the clipboard: 1 Heidelberg, 2 Hemmenhofen, 3 Tucson.
    int ClipboardFormat = 1;
    QString ITRDBURL = QStringLiteral("https://www.ncei.noaa.gov/pub/data/paleo/treering/");
    int TucsonMeanValue = 100;
    bool UseYearZero = false;
    bool Warning_Pith = true;
    bool Warning_Location = true;
    bool Warning_Species = true;
    bool Warning_WKY = true;
    bool Warning_WKT = true;
    /// Programs of the video measuring device; kept and edited in the setup dialog only.
    QString VZMDV;
    QString VZMMC;

    // Graph drawing: false draws every graph in black for black-and-white copies. Not stored.
    bool ColorDrawing = true;

    /// The t-test's "Exact" choice (shortened windows at the end of a series); not stored.
    bool ExactTTest = false;

    bool operator==(const TSettings&) const = default;
};

/// The program's settings. Starts with the factory values.
TSettings& Settings();

/// The factory values of every program setting, as a first start without stored settings
/// reads them. The folder defaults are built from the work and program folders at the call.
TSettings FactorySettings();

/// Takes the program's settings into a project's record (before another project becomes
/// current, before a project is saved, for a new project).
void ProgramSettingsToProject(const TSettings& program, TProgramSetting& project);
/// Applies a project's record to the program (after another project became current, and
/// after a project was opened when LoadProjectSettingsFromXML is on).
void ProjectSettingsToProgram(const TProgramSetting& project, TSettings& program);

/// A window moved back onto a screen of the given size: a negative top or left becomes 0,
/// a top below the screen's height or a left beyond its width becomes 100. The size is kept.
QRect ClampToScreen(QRect window, QSize screen);
/// ClampToScreen on the stored places of the main window, the three graphs, the record list,
/// the five import dialogs, the synchronisation window, the record editor, the index window
/// and the print window.
void ClampWindowsToScreen(TSettings& settings, QSize screen);

/// The state of a horizontal scroll bar over calendar years.
struct TScrollRange {
    int Min = 0;
    int Max = 0;
    int PageSize = 0;
    int Position = 0;
};
/// Gives the bar the range [left, right], keeping its position clamped into the new range.
/// A range whose right end lies below its left end or below the bar's page size is not
/// applied: the bar stays as it is and the result is false.
bool ApplyDisplayLimits(TScrollRange& bar, int left, int right);

/// One entry of the cross-dating window's item lists.
struct TCrossDatingItem {
    QString Caption;
    std::uint16_t Id = 0;
    bool operator==(const TCrossDatingItem&) const = default;
};

/// The cross-dating window's stored options and item lists. Algorithm indexes "Check current
/// positions", "Find best matches", "Plain record list - no calculations"; Logic is 0 AND,
/// 1 OR; ExcelStyle false means text output.
struct TCrossDatingSettings {
    bool WelcomeDialog = false;
    int Algorithm = 0;
    int Logic = 0;
    int BestValueCount = 0;
    bool WriteHeader = true;
    bool WriteRecordList = true;
    bool ExcelStyle = true;
    int TabSize = 80;
    int Zoom = 100;
    std::vector<TCrossDatingItem> AvailableItems;
    std::vector<TCrossDatingItem> SelectedItems;
    std::vector<TCrossDatingItem> AvailableRingInfos;
    std::vector<TCrossDatingItem> SelectedRingInfos;
};

/// The thresholds of the group-synchronisation assistant and of the grid report, read each
/// time their window is shown; their defaults are the program's current thresholds.
struct TAssistantThresholds {
    double TBP = 0;
    double THO = 0;
    double TGL = 0;
    double TDI = 0;
    bool SetCheckmarks = false; // group-synchronisation assistant only
    bool UseBP = false;
    bool UseHO = false;
    bool UseGL = false;
    bool UseDI = false;
};

/// One project of the File menu's recent-files list.
struct THistoryEntry {
    QString File;
    QString Name;
    bool operator==(const THistoryEntry&) const = default;
};
constexpr int HistoryListCapacity = 4;
/// Puts the entry first, drops an older entry of the same file and keeps at most
/// HistoryListCapacity entries.
void AddHistoryEntry(std::vector<THistoryEntry>& history, const THistoryEntry& entry);

/// Notifications from the settings store to the windows.
struct TSettingsHooks {
    /// ResetSettings has put the factory values into Settings(): the main window sets graph
    /// mode 1, arranges its windows and lets every window apply the values.
    std::function<void()> SettingsReset;
};
TSettingsHooks& SettingsHooks();
