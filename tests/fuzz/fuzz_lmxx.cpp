// libFuzzer target: any bytes as an "lmxx" file. Every path gives at most one width for each of
// its measurement points, each one a record can hold, or none at all.
#include "formats/R4_LMX.h"
#include "model/R4_Objects.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TLMXFile file;
    ReadLMXXBytes(bytes, QStringLiteral("fuzz.lmxx"), file);
    TRecordList records;
    LMXRecords(QStringLiteral("fuzz.lmxx"), file, file.Dpi, true, records);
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
