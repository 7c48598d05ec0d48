/*
 * Checks whether the active group can take imported records, turns a refusal into message text,
 * makes groups for imports, and feeds records into a project through TRecordImport. Each Add may
 * ask the duplicate question, gives the record to the target group and remembers that group's
 * root. Finish must follow the last Add: it marks the project modified and rebuilds the means of
 * each remembered root once.
 */
#include "formats/R4_Import.h"
#include "analysis/R4_Means.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"

#include <algorithm>

namespace {

// Text numbers handed to LoadText for the refusal messages and their follow-up lines.
constexpr int TextGroupFixed = 513;
constexpr int TextUnlockFirst = 514;
constexpr int TextGroupLocked = 543;
constexpr int TextUnlockToApply = 544;
constexpr int TextNoActiveGroup = 30253;

} // namespace

TImportRefusal CheckImportTarget(const TProject& project) {
    if (!project.ActiveGroup) {
        return TImportRefusal::NoActiveGroup;
    }
    // Fixed is tested before Locked, so a group that is both reports GroupFixed.
    if (project.ActiveGroup->Fixed) {
        return TImportRefusal::GroupFixed;
    }
    if (project.ActiveGroup->Locked) {
        return TImportRefusal::GroupLocked;
    }
    return TImportRefusal::None;
}

QString ImportRefusalText(TImportRefusal refusal) {
    switch (refusal) {
    case TImportRefusal::GroupFixed:
        return LoadText(TextGroupFixed) + QLatin1String("\r\n") + LoadText(TextUnlockFirst);
    case TImportRefusal::GroupLocked:
        return LoadText(TextGroupLocked) + QLatin1String("\r\n") + LoadText(TextUnlockToApply);
    case TImportRefusal::NoActiveGroup:
        return LoadText(TextNoActiveGroup);
    case TImportRefusal::None:
        break;
    }
    return QString();
}

TGroup* AddImportGroup(TProject& project, const QString& name, TGroup* parent) {
    std::unique_ptr<TGroup> group = NewGroup(project);
    group->Name = project.GroupNameExists(name) ? project.UniqueGroupName(name) : name;
    group->Parent = parent;
    group->Visible = true;
    group->IsChrono = false;
    return project.AddGroup(std::move(group));
}

TRecordImport::TRecordImport(TProject& project, TImportQuestions& questions, TGroup* target)
    : Project(project), Questions(questions), TargetGroup(target ? target : project.ActiveGroup) {}

bool TRecordImport::Add(std::unique_ptr<TRecord> record) {
    // A null record returns false like a cancelled import, but does not set the cancel flag.
    if (IsCancelled || !record) {
        return false;
    }
    if (Project.KeycodeExists(record->Keycode)) {
        switch (Questions.AskDuplicate(record->Keycode)) {
        case TDuplicateAnswer::LoadAnyway:
            break;
        case TDuplicateAnswer::Skip:
            ++Skipped;
            return true;
        case TDuplicateAnswer::Cancel:
            IsCancelled = true;
            return false;
        }
    }
    record->Owner = TargetGroup;
    Project.AddRecord(std::move(record));
    ++Added;
    // Without a target group there is no root, so no mean value is rebuilt for that record.
    TGroup* root = TargetGroup ? RootGroup(TargetGroup) : nullptr;
    // The linear search keeps each root once, in the order it was first touched.
    if (root && std::find(TouchedRoots.begin(), TouchedRoots.end(), root) == TouchedRoots.end()) {
        TouchedRoots.push_back(root);
    }
    return true;
}

int TRecordImport::Finish() {
    // Skipped records leave Modified unchanged.
    if (Added > 0) {
        Project.Modified = true;
    }
    for (TGroup* root : TouchedRoots) {
        try {
            RebuildMeans(Project, root, true, MeanOptionsFromSettings());
        } catch (const ERangeError&) {
            // A depth beyond the ring lists' range leaves that mean value empty; the imported
            // records themselves stay.
        }
    }
    return Added;
}
