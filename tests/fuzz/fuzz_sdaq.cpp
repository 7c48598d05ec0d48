// libFuzzer target: any bytes as a SKEODAQ file. Each series becomes a record of one ring per
// measurement, or of none when a ring cannot be held.
#include "formats/R4_SDAQ.h"
#include "model/R4_Objects.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TVProject project;
    project.LoadBytes(bytes, QStringLiteral("fuzz.sdaq"));
    for (const TVMeasurementObject& series : project.Series) {
        TRecord record;
        const TReadResult result = SeriesToRecord(series, project.FileName, true, record);
        const auto rings = static_cast<int>(series.Measurements.size());
        if (record.Length() != (result.Ok() ? rings : 0)) {
            std::abort();
        }
    }
    return 0;
}
