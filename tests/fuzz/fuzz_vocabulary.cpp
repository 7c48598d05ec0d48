// Feeds arbitrary bytes to the readers of the five program-wide lists (vocabularies, key-fields,
// header definitions): each must return a result code, never crash or hang; a list that loads
// must also save and read back with the same number of entries.
#include "model/R4_Vocabulary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {

QTemporaryDir* Folder = nullptr;

size_t EntryCount(TListKind kind) {
    switch (kind) {
    case TListKind::Location:
        return Vocabulary(TVocabularyKind::Location).size();
    case TListKind::Species:
        return Vocabulary(TVocabularyKind::Species).size();
    case TListKind::WaldKante:
        return Vocabulary(TVocabularyKind::WaldKante).size();
    case TListKind::HeaderDefinitions:
        return HeaderDefinitions().size();
    case TListKind::HeaderProperties:
        break;
    }
    return HeaderProperties().size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    static QTemporaryDir folder;
    Folder = &folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input = Folder->filePath(QStringLiteral("input.xml"));
    const QString output = Folder->filePath(QStringLiteral("output.xml"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly)) {
        return 0;
    }
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    for (const TListKind kind : {TListKind::Location, TListKind::Species, TListKind::WaldKante,
                                 TListKind::HeaderDefinitions, TListKind::HeaderProperties}) {
        const int result = LoadList(kind, input);
        if (result != ListLoaded && result != ListEmpty) {
            __builtin_trap();
        }
        if (result != ListLoaded) {
            continue;
        }
        const size_t count = EntryCount(kind);
        if (SaveList(kind, output) != ListSaved || LoadList(kind, output) != ListLoaded ||
            EntryCount(kind) != count) {
            __builtin_trap(); // what was read must be written so that it reads back
        }
    }
    return 0;
}
