#pragma once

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
