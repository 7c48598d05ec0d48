#pragma once
// Measurement files of the image measuring program built in memory: binary records of 296
// bytes and small XML files.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cstring>

namespace LMXFixture {

constexpr int RecordSize = 296;

/// One record of a binary file.
inline QByteArray Record(qint32 x, qint32 y, qint32 path, quint8 kind,
                         const QByteArray& text = QByteArray()) {
    QByteArray record(RecordSize, '\0');
    record[0] = static_cast<char>(text.size());
    std::memcpy(record.data() + 1, text.constData(), static_cast<size_t>(text.size()));
    record[256] = static_cast<char>(kind);
    // The millimetre fields hold something the reader must not use.
    const double stale = 12345.5;
    std::memcpy(record.data() + 264, &stale, sizeof stale);
    std::memcpy(record.data() + 272, &stale, sizeof stale);
    qToLittleEndian<qint32>(x, record.data() + 280);
    qToLittleEndian<qint32>(y, record.data() + 284);
    qToLittleEndian<qint32>(path, record.data() + 288);
    return record;
}

inline QByteArray Index(qint32 x, qint32 y, qint32 path, const QByteArray& text = {}) {
    return Record(x, y, path, 0, text);
}
inline QByteArray Measure(qint32 x, qint32 y, qint32 path, const QByteArray& text = {}) {
    return Record(x, y, path, 1, text);
}
inline QByteArray Resolution(qint32 dpi) {
    return Record(-10, -10, dpi, 0);
}
inline QByteArray ImageName(const QByteArray& name) {
    return Record(-9, -9, 0, 0, name);
}

inline bool WriteFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// An lmx4 file with paths of the given names, each an index point at (0, 0) and measurement
/// points every 100 pixels to the right, count per path.
inline QByteArray Lmx4(const QStringList& paths, int count, int dpi = 2540) {
    QByteArray xml =
        "<?xml version=\"1.0\"?>\n<LMX4>\n<ProjectData DPI=\"" + QByteArray::number(dpi) + "\"/>\n";
    for (const QString& path : paths) {
        xml += "<Path Name=\"" + path.toUtf8() + "\" GUID=\"{" + path.toUtf8() + "-guid}\">\n";
        xml += "<Index XPOS=\"0\" YPOS=\"0\" Info=\"start\"/>\n";
        for (int i = 1; i <= count; ++i) {
            xml += "<Measurement XPOS=\"" + QByteArray::number(100 * i) + "\" YPOS=\"0\" Info=\"r" +
                   QByteArray::number(i) + "\"/>\n";
        }
        xml += "</Path>\n";
    }
    return xml + "</LMX4>\n";
}

} // namespace LMXFixture
