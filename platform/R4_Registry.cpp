#include "platform/R4_Registry.h"

#include <QSettings>
#include <QtEndian>
#include <algorithm>
#include <bit>

namespace {

const QLatin1String DWordTag("dword:");
const QLatin1String StringTag("sz:");
const QLatin1String BinaryTag("binary:");

ERegistryError InvalidType(const QString& name) {
    return ERegistryError("Invalid data type for '" + name.toStdString() + "'");
}

ERegistryError NotWritable() {
    return ERegistryError("The settings store cannot be written: " +
                          TExtRegistry::StoreFileName().toStdString());
}

bool IsHexText(QStringView text) {
    return text.size() % 2 == 0 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
                      (c >= u'A' && c <= u'F');
           });
}

} // namespace

// ---------------------------------------------------------------------------------------
// TExtRegistry

TExtRegistry::TExtRegistry(const QString& key)
    : Store(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                        QStringLiteral("ORBEK"), QStringLiteral("ROVA 4"))) {
    if (!key.isEmpty()) {
        Store->beginGroup(key);
    }
}

TExtRegistry::~TExtRegistry() = default;

QString TExtRegistry::StoreFileName() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ORBEK"),
                     QStringLiteral("ROVA 4"))
        .fileName();
}

bool TExtRegistry::ValueExists(const QString& name) const {
    return Store->contains(name);
}

QStringList TExtRegistry::GetValueNames() const {
    return Store->childKeys();
}

QLatin1String TExtRegistry::TagOf(TValueType type) {
    switch (type) {
    case TValueType::DWord:
        return DWordTag;
    case TValueType::String:
        return StringTag;
    case TValueType::Binary:
        break;
    }
    return BinaryTag;
}

QString TExtRegistry::ReadTyped(const QString& name, TValueType type) const {
    const QVariant stored = Store->value(name);
    const QLatin1String tag = TagOf(type);
    if (stored.typeId() != QMetaType::QString || !stored.toString().startsWith(tag)) {
        throw InvalidType(name);
    }
    return stored.toString().mid(tag.size());
}

int TExtRegistry::ReadIntegerDef(const QString& name, int defaultValue) const {
    if (!ValueExists(name)) {
        return defaultValue;
    }
    bool ok = false;
    const int value = ReadTyped(name, TValueType::DWord).toInt(&ok, 10);
    if (!ok) {
        throw InvalidType(name);
    }
    return value;
}

bool TExtRegistry::ReadBoolDef(const QString& name, bool defaultValue) const {
    return ReadIntegerDef(name, defaultValue ? 1 : 0) != 0;
}

double TExtRegistry::ReadFloatDef(const QString& name, double defaultValue) const {
    if (!ValueExists(name)) {
        return defaultValue;
    }
    const QByteArray bytes = ReadBinaryData(name);
    if (bytes.size() != sizeof(double)) {
        throw InvalidType(name);
    }
    return std::bit_cast<double>(qFromLittleEndian<quint64>(bytes.constData()));
}

QString TExtRegistry::ReadStringDef(const QString& name, const QString& defaultValue) const {
    if (!ValueExists(name)) {
        return defaultValue;
    }
    return ReadTyped(name, TValueType::String);
}

QByteArray TExtRegistry::ReadBinaryData(const QString& name) const {
    const QString hex = ReadTyped(name, TValueType::Binary);
    if (!IsHexText(hex)) {
        throw InvalidType(name);
    }
    return QByteArray::fromHex(hex.toLatin1());
}

void TExtRegistry::EnsureWritable() {
    // Checking opens the file, so it is done once per opened key.
    if (!Writable) {
        if (!Store->isWritable()) {
            throw NotWritable();
        }
        Writable = true;
    }
}

void TExtRegistry::WriteTyped(const QString& name, TValueType type, const QString& payload) {
    EnsureWritable();
    Store->setValue(name, TagOf(type) + payload);
}

void TExtRegistry::WriteInteger(const QString& name, int value) {
    WriteTyped(name, TValueType::DWord, QString::number(value));
}

void TExtRegistry::WriteBool(const QString& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TExtRegistry::WriteFloat(const QString& name, double value) {
    QByteArray bytes(sizeof(double), '\0');
    qToLittleEndian(std::bit_cast<quint64>(value), bytes.data());
    WriteBinaryData(name, bytes);
}

void TExtRegistry::WriteString(const QString& name, const QString& value) {
    WriteTyped(name, TValueType::String, value);
}

void TExtRegistry::WriteBinaryData(const QString& name, const QByteArray& value) {
    WriteTyped(name, TValueType::Binary, QString::fromLatin1(value.toHex()));
}

void TExtRegistry::DeleteValue(const QString& name) {
    EnsureWritable();
    Store->remove(name);
}

void TExtRegistry::CloseKey() {
    Store->sync();
    if (Store->status() != QSettings::NoError) {
        throw NotWritable();
    }
}
