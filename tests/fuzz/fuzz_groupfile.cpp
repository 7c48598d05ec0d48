// libFuzzer target: any bytes as a group file of either version.
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lines = DecodeTextLines(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const TGroupInfo info = ReadGroupLines(lines, QStringLiteral("fuzz.grp"));
    // Six lines a member: never more members than the lines allow (one for a bare file).
    if (info.Entries.size() > static_cast<size_t>(lines.size()) / 6 + 1) {
        std::abort();
    }
    return 0;
}
