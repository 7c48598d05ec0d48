/*
 * Reads another project file into a separate TMergeSource and moves the chosen parts of it into a
 * target project. ReadMergeSource first loads the whole project through ReadProject. It then
 * rereads the same open file from the start with ScanAttributes to collect the PROJECT and
 * SETTINGS attribute lines. MergeProject copies settings and project info, moves either every
 * group and record or only the ticked ones, and then rebuilds each tree's mean values. Moved
 * objects leave null slots in the source vectors, which are erased so the source keeps only what
 * stayed behind.
 */
#include "formats/R4_Merge.h"
#include "analysis/R4_Means.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"
#include "model/R4_Xml.h"

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <algorithm>

// Project is never null: both the constructor and Clear give it a fresh, empty TProject.
TMergeSource::TMergeSource() : Project(std::make_unique<TProject>()) {}

TMergeSource::~TMergeSource() = default;

void TMergeSource::Clear() {
    Project = std::make_unique<TProject>();
    InfoLines.clear();
    SettingsLines.clear();
    Read = false;
}

namespace {

/// name=value of every attribute but the first in name order.
QStringList AttributeLines(const QXmlStreamAttributes& attributes, bool withoutPassword) {
    // QMap::insert keeps one value per name, the last one read, so a repeated attribute gives a
    // single line.
    QMap<QString, QString> sorted;
    for (const QXmlStreamAttribute& attribute : attributes) {
        sorted.insert(attribute.name().toString(), attribute.value().toString());
    }
    QStringList lines;
    for (auto it = sorted.cbegin(); it != sorted.cend(); ++it) {
        // With withoutPassword the Password key is dropped wherever it falls. For example,
        // attributes B, Password and A give only the B line, because A is first in name order and
        // is skipped.
        if (it != sorted.cbegin() && !(withoutPassword && it.key() == QLatin1String("Password"))) {
            lines << it.key() + QLatin1Char('=') + it.value();
        }
    }
    return lines;
}

/// The attribute lists of the PROJECT and SETTINGS elements.
void ScanAttributes(QIODevice& device, TMergeSource& source) {
    QXmlStreamReader xml(&device);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // A refused token ends the scan with whatever lines were gathered so far; the project
        // itself was already read by then.
        if (R4Xml::IsRefusedToken(token)) {
            return;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("PROJECT")) {
            source.InfoLines = AttributeLines(xml.attributes(), true);
        } else if (xml.name() == QLatin1String("SETTINGS")) {
            source.SettingsLines = AttributeLines(xml.attributes(), false);
        } else if (xml.name() == QLatin1String("GROUP") || xml.name() == QLatin1String("RECORD")) {
            return; // both come before the first group
        }
    }
}

// A null parent or owner counts as absent, and a non-null one counts only if it was moved into the
// target.
bool InTarget(const TProject& target, const TGroup* group) {
    return group && target.IndexOfGroup(group) >= 0;
}

// Groups go before records, as in MergeTicked. Afterwards the source vectors hold only moved-from
// null pointers, hence the clears.
void MergeEverything(TProject& target, TProject& source) {
    for (auto& group : source.Groups) {
        target.AddGroup(std::move(group));
    }
    for (auto& record : source.Records) {
        target.AddRecord(std::move(record));
    }
    source.Groups.clear();
    source.Records.clear();
}

// The Selected flag of every source group, mean value and record is overwritten from the ticked
// set, so any earlier selection in the source is lost.
void MergeTicked(TProject& target, TProject& source, const QSet<const TDendroObject*>& ticked) {
    for (const auto& group : source.Groups) {
        group->Selected = ticked.contains(group.get());
        if (group->HasMeanValue) {
            group->MeanValue->Selected = ticked.contains(group->MeanValue.get());
        }
    }
    for (const auto& record : source.Records) {
        record->Selected = ticked.contains(record.get());
    }
    // Groups first, so that a merged record or child finds its merged group in the target.
    auto keptGroups = std::stable_partition(source.Groups.begin(), source.Groups.end(),
                                            [](const auto& group) { return !group->Selected; });
    const size_t firstMerged = target.Groups.size();
    for (auto it = keptGroups; it != source.Groups.end(); ++it) {
        target.AddGroup(std::move(*it));
    }
    // stable_partition put the unticked groups first, so the moved tail is erased and the groups
    // left behind keep their source order.
    source.Groups.erase(keptGroups, source.Groups.end());
    // A merged group keeps its parent only when that came along; top-level groups of the
    // other project join the active group too.
    for (size_t i = firstMerged; i < target.Groups.size(); ++i) {
        TGroup* group = target.Groups[i].get();
        // Parents are checked only after all ticked groups were moved, so a ticked child listed
        // before its ticked parent still keeps that parent.
        if (!InTarget(target, group->Parent)) {
            group->Parent = target.ActiveGroup;
        }
    }
    auto keptRecords = std::stable_partition(source.Records.begin(), source.Records.end(),
                                             [](const auto& record) { return !record->Selected; });
    for (auto it = keptRecords; it != source.Records.end(); ++it) {
        // Records follow the same rule: an owner left in the source, or none at all, is replaced
        // by the target's active group, which may itself be null.
        if (!InTarget(target, (*it)->Owner)) {
            (*it)->Owner = target.ActiveGroup;
        }
        target.AddRecord(std::move(*it));
    }
    source.Records.erase(keptRecords, source.Records.end());
}

/// Every mean value of the project, each tree from its root so that a parent's mean value
/// takes the fresh mean values of its children.
void RebuildTreeMeans(TProject& project) {
    for (size_t i = 0; i < project.Groups.size(); ++i) {
        TGroup* group = project.Groups[i].get();
        if (group->Parent) {
            continue;
        }
        try {
            // The options come from the current program settings, which MergeProject may just have
            // replaced with the other project's settings.
            RebuildMeans(project, group, true, MeanOptionsFromSettings());
        } catch (const ERangeError&) {
            // That mean value stays empty; the merged records are unaffected.
        }
    }
}

} // namespace

TMergeReadResult ReadMergeSource(const QString& fileName, TMergeSource& source,
                                 TProgressSink* progress) {
    // Cleared before anything else, so every failure return leaves the source empty with Read
    // false.
    source.Clear();
    // The file stays locked through both reads. QFile takes the descriptor with AutoCloseHandle,
    // so it is closed when file goes out of scope at return.
    const int descriptor = OpenLocked(fileName);
    if (descriptor < 0) {
        return TMergeReadResult::Locked;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        return TMergeReadResult::NotProjectFile;
    }
    if (ReadProject(*source.Project, file, progress) != LoadOk) {
        // Drops whatever a partial read put into the project.
        source.Clear();
        return TMergeReadResult::NotProjectFile;
    }
    // The other project's roles and active group mean nothing here.
    source.Project->Sample = nullptr;
    source.Project->Reference = nullptr;
    source.Project->ActiveGroup = nullptr;
    // The attribute scan reads the same open file again from its beginning.
    file.seek(0);
    ScanAttributes(file, source);
    source.Read = true;
    return TMergeReadResult::Read;
}

void MergeProject(TProject& target, TMergeSource& source, const TMergeChoice& choice) {
    TProject& other = *source.Project;
    // A file with no SETTINGS element gives no lines, so ticking Settings then leaves the target's
    // settings untouched.
    if (choice.Settings && !source.SettingsLines.isEmpty()) {
        target.Settings = other.Settings;
        // Program-wide settings follow only when the target is the project in use.
        if (&target == CurrentProject()) {
            ProjectSettingsToProgram(target.Settings, Settings());
        }
    }
    // Info needs a successful read, and only these five fields are copied.
    if (choice.Info && source.Read) {
        target.Description = other.Description;
        target.Name = other.Name;
        target.PersID = other.PersID;
        target.CreationDate = other.CreationDate;
        target.EditDate = other.EditDate;
    }
    if (choice.AllData) {
        MergeEverything(target, other);
    } else {
        MergeTicked(target, other, choice.Ticked);
    }
    // Means are rebuilt after every merge, even when nothing was moved.
    RebuildTreeMeans(target);
    target.Modified = true;
}
