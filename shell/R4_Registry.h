#pragma once

#include "shell/R4_Settings.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QSettings;

/// A value of the settings store that cannot be read as the type asked for, or a store that
/// cannot be written.
class ERegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One key of the program's settings store (organisation "ORBEK", application "ROVA 4"; on
/// Linux an INI file in the user's config folder). Every value keeps the type it was written
/// with: integer and boolean (a 32-bit signed number, booleans 1 and 0), string, binary (a
/// real is 8 bytes of a little-endian IEEE double). In the INI file a value reads
/// "dword:<decimal>", "sz:<text>" or "binary:<hex bytes>".
///
/// A read returns the stored value when a value of that name exists and the default when it
/// does not; a value stored with another type (or not in one of these forms) raises
/// ERegistryError and is never converted. Writes raise ERegistryError when the store cannot
/// be written; CloseKey reports a failed flush the same way.
class TExtRegistry {
public:
    /// Opens the key below the program's root key: empty for the root, "XDATE/ItemList" for
    /// a subkey. A key that does not exist is created by its first write.
    explicit TExtRegistry(const QString& key = QString());
    ~TExtRegistry();
    TExtRegistry(const TExtRegistry&) = delete;
    TExtRegistry& operator=(const TExtRegistry&) = delete;

    bool ValueExists(const QString& name) const;
    /// The names of the key's values, in the store's order.
    QStringList GetValueNames() const;

    int ReadIntegerDef(const QString& name, int defaultValue) const;
    bool ReadBoolDef(const QString& name, bool defaultValue) const;
    double ReadFloatDef(const QString& name, double defaultValue) const;
    QString ReadStringDef(const QString& name, const QString& defaultValue) const;
    /// The bytes of a binary value; raises when it is missing or not binary.
    QByteArray ReadBinaryData(const QString& name) const;

    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    void WriteFloat(const QString& name, double value);
    void WriteString(const QString& name, const QString& value);
    void WriteBinaryData(const QString& name, const QByteArray& value);
    void DeleteValue(const QString& name);

    /// Flushes the key's changes to the store; raises when they could not be written.
    void CloseKey();

    /// The file that holds the store.
    static QString StoreFileName();

private:
    enum class TValueType { DWord, String, Binary };
    static QLatin1String TagOf(TValueType type);
    QString ReadTyped(const QString& name, TValueType type) const;
    void WriteTyped(const QString& name, TValueType type, const QString& payload);
    void EnsureWritable();

    std::unique_ptr<QSettings> Store;
    bool Writable = false;
};

/// Reads the language number (Language, default 2) into Settings(); nothing else. A value
/// that cannot be read leaves the default.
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
