#pragma once

#include "model/R4_Settings.h"

#include <vector>

// The program's values in the settings store: reading them into Settings() at start-up,
// writing them back at the end, and the stored options of single windows.

/// Reads the language number (Language, default 2) into Settings() and makes it the language
/// of the text lookup; nothing else. A value that cannot be read leaves the default.
void ReadLanguageSetting();

/// Reads every program value into Settings(), each applied as it is read, then moves the
/// windows onto the primary screen. Returns 0; a value of the wrong type raises
/// ERegistryError, and the caller then applies ResetSettings.
int LoadSettings();
/// Writes every program value from Settings(). Stops at the first error and returns 1
/// (values written before it stay); 0 on success.
int SaveSettings();
/// Puts the factory values into Settings() without touching the store; the record list's
/// columns 7 and 8, its group-member and index-function switches, the ITRDB window's place
/// and the LMX import's folder, resolution and header switch are kept. Then runs
/// SettingsHooks().SettingsReset.
void ResetSettings();

/// Reads the cross-dating window's options and appends the stored item lists to its lists
/// (nothing is cleared). A value that cannot be read keeps the struct's value; an item
/// record that cannot be read is skipped.
void LoadCrossDatingSettings(TCrossDatingSettings& xdate);
/// Writes the options and both item lists (available items first, then the selected ones;
/// captions cut to 30 characters). Returns 0, or 1 when an error stopped it.
int SaveCrossDatingSettings(const TCrossDatingSettings& xdate);

/// The group-synchronisation assistant's and the grid report's stored thresholds, defaults
/// from the program's current thresholds. A value that cannot be read takes its default.
TAssistantThresholds LoadSyncGroupThresholds(const TSettings& program);
int SaveSyncGroupThresholds(const TAssistantThresholds& thresholds);
TAssistantThresholds LoadGridReportThresholds(const TSettings& program);

/// The recent-files list, most recent first, at most HistoryListCapacity entries. Reading
/// stops at the first entry that is missing or cannot be read.
std::vector<THistoryEntry> LoadHistoryList();
/// Writes the first HistoryListCapacity entries and deletes the stored entries beyond them.
/// Returns 0, or 1 when an error stopped it.
int SaveHistoryList(const std::vector<THistoryEntry>& history);
