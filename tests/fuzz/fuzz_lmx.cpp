// libFuzzer target: any bytes as a binary measurement file. A file of whole records gives at
// most one point a record and at most one width a measurement point; any other size gives
// nothing.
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
    const TReadResult result = ReadLMX3Bytes(bytes, QStringLiteral("fuzz.lmx"), file);
    const bool whole = size % 296 == 0;
    if (result.Ok() != whole || file.Points.size() > size / 296) {
        std::abort();
    }
    TRecord record;
    for (const double dpi : {static_cast<double>(file.Dpi), 1200.0}) {
        const TReadResult widths = LMX3ToRecord(file, dpi, dpi > 1200, record);
        if (record.Length() > file.CountPoints(LMXMeasurementPoint) ||
            (!widths.Ok() && record.Length() != 0)) {
            std::abort();
        }
    }
    return 0;
}
