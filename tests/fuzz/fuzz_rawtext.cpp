// libFuzzer target: any bytes as the free text of the raw data import.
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
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TRecord record;
    const TReadResult result = ReadRawText(record, text, QStringLiteral("fuzz.txt"));
    // Every ring is a number of its own, so there are fewer rings than characters; a refused
    // text leaves no rings; every ring lies in the range a ring list holds.
    const bool tooMany = record.Length() > text.size();
    const bool leftRings = !result.Ok() && record.Length() != 0;
    const bool outOfRange = std::any_of(record.Values.begin(), record.Values.end(),
                                        [](double value) { return value < 0 || value > 100000; });
    if (tooMany || leftRings || outOfRange || (!result.Ok() && result.Text().isEmpty())) {
        std::abort();
    }
    return 0;
}
