// Replays seed files through a fuzz target's entry point, so that the normal test build runs
// every reader over its corpus under the sanitizers. Arguments: files or folders (read
// recursively). A target that finds a fault aborts, which fails the test.
#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool Replay(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qUtf8Printable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const QString seed = QFile::decodeName(argv[i]);
        if (QFileInfo(seed).isFile()) {
            replayed += Replay(seed) ? 1 : 0;
            continue;
        }
        QDirIterator files(seed, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            replayed += Replay(files.next()) ? 1 : 0;
        }
    }
    std::printf("replayed %d seeds\n", replayed);
    return replayed > 0 ? 0 : 1;
}
