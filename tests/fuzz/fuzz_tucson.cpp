// libFuzzer target: any bytes as a Tucson ring-width and chronology file, read, written and
// read again.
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
    IsTucsonChronology(lines);
    TRecordList chronologies;
    ReadTucsonChronologyLines(lines, QStringLiteral("fuzz.crn"), true, TReadOptions(),
                              chronologies);
    TRecordList records;
    ReadTucsonRingLines(lines, QStringLiteral("fuzz.rwl"), TTucsonOptions(), TReadOptions(),
                        records);
    QStringList keycodes;
    for (const auto& record : records) {
        keycodes.append(record->Keycode);
    }
    const QStringList ids = UniqueTucsonIds(keycodes, nullptr);
    QStringList written;
    for (size_t i = 0; i < records.size(); ++i) {
        WriteTucsonRecord(*records[i], ids[static_cast<qsizetype>(i)], written);
    }
    TRecordList again;
    TTucsonOptions noHeader;
    noHeader.HeaderLines = 0;
    const TReadResult result =
        ReadTucsonRingLines(written, QStringLiteral("again.rwl"), noHeader, TReadOptions(), again);
    // What was written must read back whole, series for series, when its years fit the
    // four-digit year field.
    bool writable = true;
    for (const auto& record : records) {
        writable = writable && record->Offset >= -9999 && record->EndYear() < 9999;
    }
    if (writable && (!result.Ok() || again.size() != records.size())) {
        std::abort();
    }
    return 0;
}
