// libFuzzer target: any bytes as a page layout file, read, written and read again.
#include "graphs/R4_PageLayout.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TPrintPage page;
    QStringList messages;
    if (ReadPageLayout(bytes, page, messages) != TLayoutLoad::Loaded) {
        return 0;
    }
    // What was read is written and must read back as the same number of elements.
    const QByteArray written = PageLayoutText(page, QStringLiteral("fuzz.r4d"));
    TPrintPage again;
    if (ReadPageLayout(written, again, messages) != TLayoutLoad::Loaded ||
        again.size() != page.size() ||
        PageLayoutText(again, QStringLiteral("fuzz.r4d")) != written) {
        std::abort();
    }
    return 0;
}
