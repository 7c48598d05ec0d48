// libFuzzer target: any bytes as an "lmxx" file (the checks in LMXPathsTarget.h).
#include "LMXPathsTarget.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzLMXPaths(data, size, ReadLMXXBytes, QStringLiteral("fuzz.lmxx"));
}
