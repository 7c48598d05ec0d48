// libFuzzer target: any bytes as a Heidelberg file, read, written and read again.
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lines = DecodeTextLines(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    TRecordList records;
    ReadHeidelbergLines(lines, QStringLiteral("fuzz.fh"), TReadOptions(), records);
    QStringList written;
    for (const auto& record : records) {
        WriteHeidelbergRecord(record.get(), &written, false, true, true);
    }
    TRecordList again;
    ReadHeidelbergLines(written, QStringLiteral("again.fh"), TReadOptions(), again);
    // What was written must read back as the same number of records, unless a record's last
    // value rounds to 0 (values below half a unit cannot be written).
    bool writable = true;
    for (const auto& record : records) {
        writable = writable && std::nearbyint(record->Values[record->Length() - 1]) != 0;
    }
    if (writable && again.size() != records.size()) {
        std::abort();
    }
    return 0;
}
