// Feeds arbitrary bytes to the project-file reader: it must return a result code, never
// crash, hang or grow without bound; a document it accepts must also save and read back.
#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    TProject project;
    if (ReadProject(project, input) != LoadOk) {
        return 0;
    }
    QByteArray saved;
    QBuffer output(&saved);
    output.open(QIODevice::WriteOnly);
    if (!WriteProject(project, output)) {
        __builtin_trap();
    }
    output.close();
    output.open(QIODevice::ReadOnly);
    TProject again;
    if (ReadProject(again, output) != LoadOk || again.Records.size() != project.Records.size() ||
        again.Groups.size() != project.Groups.size()) {
        __builtin_trap(); // what was read must be written so that it reads back
    }
    return 0;
}
