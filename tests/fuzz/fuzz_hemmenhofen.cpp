// libFuzzer target: any bytes as a Hemmenhofen file, read, written and read again.
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lines = DecodeTextLines(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    TRecordList records;
    ReadHemmenhofenLines(lines, QStringLiteral("fuzz.m"), records);
    QStringList written;
    for (const auto& record : records) {
        WriteHemmenhofenRecord(*record, written, true);
    }
    TRecordList again;
    ReadHemmenhofenLines(written, QStringLiteral("again.m"), again);
    // Every record written reads back, with as many rings (values are positive integers).
    if (again.size() != records.size()) {
        std::abort();
    }
    for (size_t i = 0; i < records.size(); ++i) {
        if (again[i]->Length() != records[i]->Length()) {
            std::abort();
        }
    }
    return 0;
}
