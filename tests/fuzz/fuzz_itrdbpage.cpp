// Feeds arbitrary bytes to the data bank window's page reading: the data text is found in one
// pass over the page, is a part of it, and whatever it holds imports through the Tucson
// readers without a fault.
#include "formats/R4_Files.h"
#include "formats/R4_ITRDB.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString page = DecodeText(bytes).Text;
    const TITRDBText html = ExtractITRDBText(page, false);
    // An importable HTML page has its markers, and its data text is a part of the page.
    if ((html.Importable() && !page.contains(QLatin1String("<"))) || !page.contains(html.Text)) {
        __builtin_trap();
    }
    static QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("page.txt"));
    if (!WriteTextLines(fileName, DecodeTextLines(html.Text.toUtf8()))) {
        return 0;
    }
    TProject project;
    project.ActiveGroup = project.AddGroup(std::make_unique<TGroup>());
    const int imported = ImportITRDBFile(project, fileName, true, 3, TReadOptions());
    if (imported != static_cast<int>(project.Records.size())) {
        __builtin_trap();
    }
    return 0;
}
