// libFuzzer target: any bytes as a WinDendro file.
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
    const TReadResult result =
        ReadWinDendroLines(lines, QStringLiteral("fuzz.txt"), TReadOptions(), records);
    // Every tree comes from a line of its own after the two header lines.
    if (records.size() + 2 > static_cast<size_t>(std::max<qsizetype>(lines.size(), 2)) ||
        (!result.Ok() && result.Text().isEmpty())) {
        std::abort();
    }
    return 0;
}
