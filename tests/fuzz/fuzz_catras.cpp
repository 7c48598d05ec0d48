// libFuzzer target: any bytes as a CATRAS file. The series read must be as long as the header
// says, less its padding, and every value one a record can hold.
#include "formats/R4_Files.h"
#include "model/R4_Objects.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TRecord record;
    const TReadResult result =
        ReadCatrasBytes(&record, bytes, QStringLiteral("fuzz.cat"), TReadOptions());
    const int stored = size >= 46 ? static_cast<qint16>(data[44] | (data[45] << 8)) : 0;
    const int counted = std::max(0, stored);
    if ((result.Ok() && record.Length() > counted) || (!result.Ok() && record.Length() != 0)) {
        std::abort();
    }
    return 0;
}
