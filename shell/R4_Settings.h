#pragma once

#include "model/R4_ProgramSetting.h"

#include <QString>

/// The program-wide settings held in memory for the whole run. The display and statistics
/// values that a project can carry as its own copy are inherited from TProgramSetting under
/// the same names; the program-only values follow. The settings store loads, saves and
/// resets them; every other unit only reads them (or writes them through a setup window).
struct TSettings : TProgramSetting {
    // Dendro model and mean values.
    double MissingRingValue = 0;
    bool UseYearZero = false;
    bool IncludeRingInfoToMean = true;
    QString MeanValuePrefix = QStringLiteral("Mean Value ");
    QString MeanValueSuffix;
    bool Warning_Pith = true;
    bool Warning_Location = true;
    bool Warning_Species = true;
    bool Warning_WKY = true;
    bool Warning_WKT = true;

    // Project file and safety copies.
    bool SaveProjectSettingsToXML = true;
    bool LoadProjectSettingsFromXML = false;
    int BackupTime = 0;
    bool BackupEnabled = false;
    bool BackupTMPCopy = true;

    // Graph drawing: false draws every graph in black for black-and-white copies.
    bool ColorDrawing = true;

    // Language library number (1 German, 2 English, 3 French).
    int Language = 2;
};

/// The program's settings. Starts with the factory values.
TSettings& Settings();

/// The factory values of every program setting.
TSettings FactorySettings();
