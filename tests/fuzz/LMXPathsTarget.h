#pragma once
// The body of the fuzz targets of the XML measurement files, "lmxx" and "lmx4": any bytes as
// such a file. Every path gives at most one width for each of its measurement points, each one
// a record can hold, or none at all.
#include "formats/R4_LMX.h"
#include "model/R4_Objects.h"

#include <QCoreApplication>
#include <cstdlib>

/// ReadLMXXBytes or ReadLMX4Bytes.
using TLMXBytesReader = TReadResult (*)(const QByteArray&, const QString&, TLMXFile&);

inline int FuzzLMXPaths(const uint8_t* data, size_t size, TLMXBytesReader read,
                        const QString& fileName) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TLMXFile file;
    read(bytes, fileName, file);
    TRecordList records;
    LMXRecords(fileName, file, file.Dpi, true, records);
    if (records.size() > file.Paths.size()) {
        std::abort();
    }
    for (int path = 0; path < static_cast<int>(file.Paths.size()); ++path) {
        TRecord record;
        const TReadResult widths = PathToRecord(file, path, file.Dpi, false, record);
        int measurements = 0;
        for (const TLMXXYear& point : file.Years) {
            measurements += point.Path == path && point.Kind == LMXMeasurementPoint ? 1 : 0;
        }
        if (record.Length() > measurements || (!widths.Ok() && record.Length() != 0)) {
            std::abort();
        }
    }
    return 0;
}
