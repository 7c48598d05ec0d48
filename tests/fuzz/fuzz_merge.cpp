// Feeds arbitrary bytes to the merge of another project file: reading it must give a result
// code, and merging all it holds must leave every group and record of the current project
// linked to groups of that project, with nothing left behind in the other one.
#include "formats/R4_Merge.h"
#include "model/R4_Objects.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

namespace {

bool LinksStayInside(const TProject& project) {
    for (const auto& group : project.Groups) {
        if (group->Parent && project.IndexOfGroup(group->Parent) < 0) {
            return false;
        }
    }
    for (const auto& record : project.Records) {
        if (project.IndexOfGroup(record->Owner) < 0) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("other.r4p"));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size)) {
        return 0;
    }
    file.close();
    TMergeSource source;
    if (ReadMergeSource(fileName, source) != TMergeReadResult::Read) {
        return 0;
    }
    for (int pass = 0; pass < 2; ++pass) {
        TProject target;
        target.ActiveGroup = target.AddGroup(std::make_unique<TGroup>());
        TMergeChoice choice;
        choice.Info = true;
        choice.Settings = true;
        choice.AllData = pass == 0;
        // The second pass ticks every record but no group: all land in the active group.
        for (const auto& record : source.Project->Records) {
            choice.Ticked.insert(record.get());
        }
        const size_t records = source.Project->Records.size();
        MergeProject(target, source, choice);
        if (!LinksStayInside(target) || !source.Project->Records.empty() ||
            target.Records.size() != records) {
            __builtin_trap();
        }
        if (ReadMergeSource(fileName, source) != TMergeReadResult::Read) {
            __builtin_trap();
        }
    }
    return 0;
}
