/*
 * Carries out the record list's commands on a project: groups, records, mean values, roles and
 * check marks, sort order, re-dating, the comparison cursor and drag and drop. Most commands
 * follow one order. Guards show a message and refuse when the focused or active group is fixed or
 * locked, and some commands then ask a yes/no question. Next they change the groups and records,
 * rebuild the mean values of every touched group tree through RebuildTrees, and set
 * project.Modified. Roles are cleared before a record or group they point to is deleted, so no
 * role is left pointing at a freed object. Mostly the return value tells whether anything changed;
 * ValidRingsCommand instead returns the new state of the switch.
 */
#include "model/R4_RecordOps.h"

#include "analysis/R4_Means.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"

#include <algorithm>
#include <set>

namespace {

// Texts by number.
constexpr int TextFixed = 513;
constexpr int TextUnfixFirst = 514;
constexpr int TextConvertMean = 519;
constexpr int TextConvertMeanEnd = 520;
constexpr int TextLocked = 543;
constexpr int TextUnlockFirst = 544;
constexpr int TextDeleteRecords = 1102;
constexpr int TextDeleteRecordsEnd = 1103;
constexpr int TextDeleteGroup = 1104;
constexpr int TextDeleteGroupEnd = 1105;
constexpr int TextEraseContents = 1106;
constexpr int TextContinue = 1107;
constexpr int TextMove = 1108;
constexpr int TextMoveToGroup = 1109;
constexpr int TextMoveEnd = 1110;
constexpr int TextDeleteGroups = 1111;
constexpr int TextDeleteGroupsEnd = 1112;
constexpr int TextOverwriteHeader = 3644;
constexpr int TextOverwriteHint = 3645;
constexpr int TextNoMeanValue = 3649;

// Only these two difference bits keep a group from being locked. Other set bits are only reported.
constexpr quint32 DifferenceErrorBits = DifferenceWaneyEdgeYear | DifferenceWaneyEdgeText;

// Joins the lines of every message and report built here.
const QString LineEnd = QStringLiteral("\r\n");

bool IsYes(TAnswer answer) {
    return answer == TAnswer::Yes;
}

/// A group whose members cannot change: fixed or locked.
bool IsBarred(const TGroup* group) {
    // A null group counts as not barred, so records without an owner can still be deleted, moved
    // and checked.
    return group && (group->Fixed || group->Locked);
}

void ClearRolesOf(TProject& project, const TRecord* record) {
    if (project.Sample == record) {
        project.ResetSample();
    }
    if (project.Reference == record) {
        project.ResetReference();
    }
}

/// Clears a role held by a record owned by the group or a group below it.
void ClearRolesInTree(TProject& project, const TGroup* group) {
    // A missing role (null record) is never in the tree. IsDescendantOf reaches records owned by
    // groups several levels down.
    const auto inTree = [group](const TRecord* record) {
        return record && (record->Owner == group || IsDescendantOf(record->Owner, group));
    };
    if (inTree(project.Sample)) {
        project.ResetSample();
    }
    if (inTree(project.Reference)) {
        project.ResetReference();
    }
}

/// Rebuilds the mean values of every group tree that holds one of the groups, once per tree.
void RebuildTrees(TProject& project, const std::vector<TGroup*>& groups) {
    // The set drops duplicate roots, so two groups of one tree cause one rebuild. Null entries are
    // skipped, so RebuildTree(project, nullptr) rebuilds nothing; this happens after deleting a
    // top-level group, whose parent is null.
    std::set<TGroup*> roots;
    for (TGroup* group : groups) {
        if (group) {
            roots.insert(RootGroup(group));
        }
    }
    for (TGroup* root : roots) {
        RebuildMeans(project, root, true, MeanOptionsFromSettings());
    }
}

void RebuildTree(TProject& project, TGroup* group) {
    RebuildTrees(project, {group});
}

/// A project always has a group, and the first group is active after a deletion.
void KeepOneGroupActive(TProject& project) {
    // Runs after deletions: an empty project gets a new group, and the first group becomes active
    // even when the one active before still exists.
    if (project.Groups.empty()) {
        project.AddGroup(NewGroup(project));
    }
    project.ActiveGroup = project.Groups.front().get();
}

template <typename T>
bool MoveInList(std::vector<std::unique_ptr<T>>& list, int index, TMove move) {
    // Swaps with the target position instead of shifting the rest. With 5 entries, Top from index
    // 3 exchanges entries 0 and 3, so the old first entry ends at 3. Up at index 0 gives -1, and
    // Top at index 0 gives the same index; both return false and change nothing.
    const int count = static_cast<int>(list.size());
    if (index < 0 || index >= count) {
        return false;
    }
    int other = index;
    switch (move) {
    case TMove::Up:
        other = index - 1;
        break;
    case TMove::Down:
        other = index + 1;
        break;
    case TMove::Top:
        other = 0;
        break;
    case TMove::Bottom:
        other = count - 1;
        break;
    }
    if (other < 0 || other >= count || other == index) {
        return false;
    }
    std::swap(list[static_cast<size_t>(index)], list[static_cast<size_t>(other)]);
    return true;
}

QString DifferenceReport(const TGroup& group) {
    // The group's name on its own line, then the text of its differences.
    return group.Name + LineEnd + DifferencesText(group);
}

void ShowNoMeanValue(const TGroup& group) {
    ShowMessage(group.Name + LineEnd + DashSeparator() + LineEnd + LoadText(TextNoMeanValue));
}

/// Locks a group with a mean value unless its differences hold an error; a role held by one
/// of its records is cleared, since a locked group stands for its mean value.
void LockGroup(TProject& project, TGroup& group) {
    // A missing mean value gets a message. Error bits return silently here, since ToggleLocked
    // shows the report itself. Locking also clears Fixed and collapses the row.
    if (!group.HasMeanValue) {
        ShowNoMeanValue(group);
        return;
    }
    if (group.Differences & DifferenceErrorBits) {
        return;
    }
    group.Fixed = false;
    group.Locked = true;
    group.Expanded = false;
    // The two role pointers are copied into the list before the loop, so clearing the first role
    // does not change the check of the second. Only plain records owned directly by this group
    // lose their role; its mean value keeps a role.
    for (const TRecord* role : {project.Sample, project.Reference}) {
        if (role && role->Owner == &group && !role->IsMeanValue) {
            ClearRolesOf(project, role);
        }
    }
}

// Unlocking also clears Fixed and expands the row, so a toggled group always ends up neither fixed
// nor locked.
void UnlockGroup(TGroup& group) {
    group.Fixed = false;
    group.Locked = false;
    group.Expanded = true;
}

bool AskMove(int count, const TGroup& target) {
    return IsYes(AskYesNo(LoadText(TextMove) + QString::number(count) + LoadText(TextMoveToGroup) +
                          target.Name + LoadText(TextMoveEnd)));
}

bool IsKeyLine(const QString& line, QString* name, QString* value) {
    // An '=' at position 0 or no '=' at all makes a plain line, so "=x" is not a key line. The
    // value may be empty.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0) {
        return false;
    }
    *name = line.left(equals);
    *value = line.mid(equals + 1);
    return true;
}

/// The template's header lines that carry something: no empty lines, no empty "name=".
QStringList FilledHeaderLines(const QStringList& header) {
    QStringList lines;
    for (const QString& line : header) {
        QString name;
        QString value;
        const bool keyLine = IsKeyLine(line, &name, &value);
        // "Site=" is dropped, "Site= x" and "note" are kept, and blank lines are dropped.
        if (keyLine ? !value.trimmed().isEmpty() : !line.trimmed().isEmpty()) {
            lines.append(line);
        }
    }
    return lines;
}

// With overwrite, each key line sets its value through SetHeaderValue, and plain lines are
// appended only if absent. Without overwrite, every line is appended, duplicates included.
void MergeHeaderLines(QStringList& header, const QStringList& lines, bool overwrite) {
    for (const QString& line : lines) {
        QString name;
        QString value;
        if (overwrite && IsKeyLine(line, &name, &value)) {
            SetHeaderValue(header, name, value);
        } else if (!overwrite || !header.contains(line)) {
            header.append(line);
        }
    }
}

// Each field is compared with the form as it was opened (untouched), not with the record's own
// value. A field left as shown, or emptied, or a sap wood count of 0 or less, leaves every
// record's own value in place.
void ApplyChangedFields(const TRecord& untouched, const TRecord& edited, TRecord& record) {
    const auto changedText = [](const QString& before, const QString& after) {
        return !after.isEmpty() && after != before;
    };
    if (changedText(untouched.Location, edited.Location)) {
        record.Location = edited.Location;
    }
    if (changedText(untouched.Species, edited.Species)) {
        record.Species = edited.Species;
    }
    if (changedText(untouched.Waldkante, edited.Waldkante)) {
        record.Waldkante = edited.Waldkante;
    }
    if (edited.SapWood > 0 && edited.SapWood != untouched.SapWood) {
        record.SapWood = edited.SapWood;
    }
    if (edited.Pith != untouched.Pith) {
        record.Pith = edited.Pith;
    }
}

/// True when the record's value reaches the group's mean value: it is checked and every
/// group between its owner and the group is checked and has a mean value.
bool ReachesMean(const TRecord& record, const TGroup* group) {
    if (!record.Checked) {
        return false;
    }
    // Walks up the owner chain until the group. Hitting a null owner means the record does not lie
    // under the group. Every group passed on the way must be checked and have a mean value.
    for (const TGroup* owner = record.Owner; owner != group; owner = owner->Parent) {
        if (!owner || !owner->Checked || !owner->HasMeanValue) {
            return false;
        }
    }
    return true;
}

// shift is the old end year minus the new one. For 1850 changed to 1860 the shift is -10, so every
// record whose values reach the sample's mean, and the sample itself, gain 10 years of offset. The
// sample is excluded from the loop so it moves only once. Locked records stay in place, and so do
// records whose owner's mean value is the reference.
void RedateMean(TProject& project, TRecord& sample, int shift) {
    const TGroup* group = sample.Owner;
    for (const auto& record : project.Records) {
        const TGroup* owner = record->Owner;
        const bool ownerIsReference =
            owner && owner->HasMeanValue && owner->MeanValue.get() == project.Reference;
        if (record.get() != &sample && !record->Locked && !ownerIsReference &&
            ReachesMean(*record, group)) {
            record->Offset -= shift;
        }
    }
    sample.Offset -= shift;
}

// A numeric key when Text is null, a text key otherwise. Text points into the record itself; the
// sort swaps unique_ptrs, which leaves the records where they are, so the pointer stays valid.
struct TSortItem {
    double Number = 0;
    const QString* Text = nullptr;
};

TSortItem SortItem(const TRecord& record, TSortKey key) {
    switch (key) {
    case TSortKey::Length:
        return {static_cast<double>(record.Length())};
    case TSortKey::EndYear:
        return {static_cast<double>(record.Offset + record.Length())};
    case TSortKey::StartYear:
        return {static_cast<double>(record.Offset)};
    case TSortKey::Keycode:
        return {0, &record.Keycode};
    case TSortKey::Species:
        return {0, &record.Species};
    case TSortKey::Location:
        return {0, &record.Location};
    case TSortKey::Checkmark:
        return {record.Checked ? 1.0 : 0.0};
    case TSortKey::Quality:
        return {static_cast<double>(record.Quality)};
    case TSortKey::FilterId:
        // Records without a filter sort by -1.
        return {static_cast<double>(record.Filter ? record.FilterSetting.FilterIndex : -1)};
    }
    return {};
}

/// Negative, zero or positive as a is below, equal to or above b; texts by character code.
int CompareItems(const TSortItem& a, const TSortItem& b) {
    // All items of one sort come from one key, so checking only a's Text is enough to know that b
    // is text too.
    if (a.Text) {
        return a.Text->compare(*b.Text, Qt::CaseSensitive);
    }
    return a.Number < b.Number ? -1 : (a.Number > b.Number ? 1 : 0);
}

/// The exchange sort over the taking-part positions: each position i is compared with every
/// later one j and the two are exchanged when out of order (descending also on equal keys).
template <typename T>
void ExchangeSort(std::vector<std::unique_ptr<T>>& list, const std::vector<size_t>& positions,
                  std::vector<TSortItem>& items, bool ascending) {
    // items[i] always describes list[positions[i]] because both are swapped together; entries
    // outside positions never move. Ascending keys 3,1,2 become 1,3,2 at i=0, then 1,2,3 at i=1.
    // For descending order the test order <= 0 also exchanges equal keys, so equal entries can
    // change places.
    for (size_t i = 0; i < positions.size(); ++i) {
        for (size_t j = i + 1; j < positions.size(); ++j) {
            const int order = CompareItems(items[i], items[j]);
            if (ascending ? order > 0 : order <= 0) {
                std::swap(list[positions[i]], list[positions[j]]);
                std::swap(items[i], items[j]);
            }
        }
    }
}

// A null onlyGroup sorts all records. Otherwise only the group's direct members take part, and
// they are sorted within the slots they already hold.
void SortRecordList(TProject& project, TSortKey key, const TGroup* onlyGroup, bool ascending) {
    std::vector<size_t> positions;
    std::vector<TSortItem> items;
    for (size_t i = 0; i < project.Records.size(); ++i) {
        const TRecord& record = *project.Records[i];
        if (!onlyGroup || record.Owner == onlyGroup) {
            positions.push_back(i);
            items.push_back(SortItem(record, key));
        }
    }
    ExchangeSort(project.Records, positions, items, ascending);
}

// Only groups with a mean value take part, keyed by that mean value; other groups keep their
// places.
void SortMeanValues(TProject& project, TSortKey key, bool ascending) {
    std::vector<size_t> positions;
    std::vector<TSortItem> items;
    for (size_t i = 0; i < project.Groups.size(); ++i) {
        const TGroup& group = *project.Groups[i];
        if (group.HasMeanValue) {
            positions.push_back(i);
            items.push_back(SortItem(*group.MeanValue, key));
        }
    }
    ExchangeSort(project.Groups, positions, items, ascending);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Guards

bool GuardNotFixed(const TProject& project, const TGroup* group) {
    // A null group checks the active group; when both are null the guard passes.
    const TGroup* checked = group ? group : project.ActiveGroup;
    if (checked && checked->Fixed) {
        ShowMessage(LoadText(TextFixed) + LineEnd + LoadText(TextUnfixFirst));
        return false;
    }
    return true;
}

bool GuardNotLocked(const TProject& project, const TGroup* group) {
    const TGroup* checked = group ? group : project.ActiveGroup;
    if (checked && checked->Locked) {
        ShowMessage(LoadText(TextLocked) + LineEnd + LoadText(TextUnlockFirst));
        return false;
    }
    return true;
}

// A focused group wins; otherwise the focused record's owner is used, or null when nothing is
// focused.
TGroup* FocusGroup(const TFocus& focus) {
    if (focus.Group) {
        return focus.Group;
    }
    return focus.Record ? focus.Record->Owner : nullptr;
}

bool IsPlainRecord(const TRecord* record) {
    return record && !record->IsMeanValue;
}

// ---------------------------------------------------------------------------------------------
// Groups

TGroup* CreateGroup(TProject& project, TGroup* parent) {
    // Only a parent is guarded, so a top-level group can always be created. Only top-level groups
    // start as chronologies. The new group becomes active.
    if (parent && (!GuardNotLocked(project, parent) || !GuardNotFixed(project, parent))) {
        return nullptr;
    }
    std::unique_ptr<TGroup> group = NewGroup(project);
    group->Visible = true;
    group->IsChrono = parent == nullptr;
    group->Parent = parent;
    project.ActiveGroup = project.AddGroup(std::move(group));
    return project.ActiveGroup;
}

// Removes a group just created and restores the previous active group, or the first group when
// there was none.
void DiscardNewGroup(TProject& project, TGroup* group, TGroup* previousActive) {
    project.DeleteGroupTree(group);
    project.ActiveGroup = previousActive;
    if (!project.ActiveGroup) {
        KeepOneGroupActive(project);
    }
}

bool DeleteGroupCommand(TProject& project, TGroup* group) {
    if (!group || !GuardNotFixed(project, group)) {
        return false;
    }
    if (!IsYes(AskYesNo(LoadText(TextDeleteGroup) + group->Name + LoadText(TextDeleteGroupEnd) +
                        LineEnd + LoadText(TextEraseContents) + LineEnd +
                        LoadText(TextContinue)))) {
        return false;
    }
    // The parent is taken before deletion, and roles are cleared first so neither role points into
    // the freed tree. The parent's tree is rebuilt afterwards so its mean value loses the deleted
    // group.
    TGroup* parent = group->Parent;
    ClearRolesInTree(project, group);
    project.DeleteGroupTree(group);
    KeepOneGroupActive(project);
    RebuildTree(project, parent);
    project.Modified = true;
    return true;
}

bool DeleteSelectedGroups(TProject& project) {
    std::vector<TGroup*> selected;
    for (const auto& group : project.Groups) {
        if (group->Selected) {
            selected.push_back(group.get());
        }
    }
    // The question is asked even when no group is selected.
    const bool yes =
        IsYes(AskYesNo(LoadText(TextDeleteGroups) + QString::number(selected.size()) +
                       LoadText(TextDeleteGroupsEnd) + LineEnd + LoadText(TextEraseContents) +
                       LineEnd + LoadText(TextContinue)));
    // Groups are deleted from last to first. A selected group already gone with an earlier deleted
    // tree is no longer found and is skipped.
    for (auto it = selected.rbegin(); yes && it != selected.rend(); ++it) {
        if (project.IndexOfGroup(*it) < 0) {
            continue; // went with the tree of a group deleted before
        }
        // ActiveGroup points at the group being deleted, so KeepOneGroupActive must run after the
        // loop; it also runs when the answer is no, and then makes the first group active.
        project.ActiveGroup = *it;
        ClearRolesInTree(project, *it);
        project.DeleteGroupTree(*it);
    }
    KeepOneGroupActive(project);
    if (yes) {
        // All means are rebuilt, since the trees of the deleted groups are gone.
        RebuildAllMeans(project, true, MeanOptionsFromSettings());
        project.Modified = true;
    }
    return yes;
}

std::vector<TGroup*> TargetGroups(const TProject& project, const TGroup* moved) {
    std::vector<TGroup*> targets;
    for (const auto& group : project.Groups) {
        // Excludes the moved group and its descendants, since either would make a group its own
        // ancestor, and also fixed or locked groups.
        if (group.get() != moved && !IsDescendantOf(group.get(), moved) && !IsBarred(group.get())) {
            targets.push_back(group.get());
        }
    }
    return targets;
}

bool MoveGroupToGroup(TProject& project, TGroup* group, TGroup* target, int nodeCount) {
    if (!group || !target || !GuardNotFixed(project, group)) {
        return false;
    }
    if (target == group || IsDescendantOf(target, group) || IsBarred(target) ||
        !AskMove(nodeCount, *target)) {
        return false;
    }
    // The old root is taken before reparenting so the old tree loses the group's values. If target
    // lies in the same tree, the set in RebuildTrees rebuilds that tree once.
    TGroup* oldRoot = RootGroup(group);
    group->Parent = target;
    RebuildTrees(project, {oldRoot, target});
    project.Modified = true;
    return true;
}

bool ToggleChrono(TProject& project, TGroup* group) {
    if (!group) {
        return false;
    }
    // Has no fixed or locked guard. The tree is rebuilt only when the group has a mean value.
    group->IsChrono = !group->IsChrono;
    if (group->HasMeanValue) {
        RebuildTree(project, group);
    }
    project.Modified = true;
    return true;
}

bool ToggleVisible(TProject& project, TGroup* group) {
    if (!group || !GuardNotFixed(project, group)) {
        return false;
    }
    group->Visible = !group->Visible;
    project.Modified = true;
    return true;
}

bool ToggleFixed(TProject& project, TGroup* group) {
    if (!group) {
        return false;
    }
    // Clearing Locked here, with LockGroup clearing Fixed, keeps a group from being both fixed and
    // locked.
    group->Fixed = !group->Fixed;
    group->Locked = false;
    project.Modified = true;
    return true;
}

bool ToggleLocked(TProject& project, TGroup* group) {
    // Returns false without a message when there is no mean value. An error in the differences
    // shows the report and refuses.
    if (!group || !group->HasMeanValue) {
        return false;
    }
    if (group->Locked) {
        UnlockGroup(*group);
    } else if (group->Differences & DifferenceErrorBits) {
        ShowMessage(DifferenceReport(*group));
        return false;
    } else {
        LockGroup(project, *group);
    }
    project.Modified = true;
    return true;
}

bool ToggleShowMeanOnly(TProject& project, TGroup* group) {
    if (!group) {
        return false;
    }
    group->ShowMeanOnly = !group->ShowMeanOnly;
    project.Modified = true;
    return true;
}

bool SetGroupChecks(TProject& project, TGroup* group, bool checked) {
    if (!group || !GuardNotFixed(project, group)) {
        return false;
    }
    project.SetCheckedAll(group, checked);
    // A series never keeps a check mark while it holds a role.
    for (TRecord* role : {project.Sample, project.Reference}) {
        if (role && role->Owner == group && !role->IsMeanValue) {
            role->Checked = false;
        }
    }
    if (group->HasMeanValue) {
        RebuildTree(project, group);
    }
    project.Modified = true;
    return true;
}

bool MakeGroupParent(TProject& project, TGroup* group) {
    if (!group || !GuardNotFixed(project, group) || !group->Parent) {
        return false;
    }
    // First the tree is rebuilt with the group unchecked while it still has its parent, so the old
    // parent's mean value drops it. Then it becomes top-level with its check restored and its own
    // tree is rebuilt. Without the first rebuild the old parent would keep the group's values.
    const bool checked = group->Checked;
    group->Checked = false;
    RebuildTree(project, group);
    group->Parent = nullptr;
    group->Checked = checked;
    RebuildTree(project, group);
    project.Modified = true;
    return true;
}

bool MoveGroup(TProject& project, TGroup* group, TMove move) {
    if (!MoveInList(project.Groups, project.IndexOfGroup(group), move)) {
        return false;
    }
    project.Modified = true;
    return true;
}

bool SelectGroupRecords(TProject& project, TGroup* group) {
    for (const auto& record : project.Records) {
        if (record->Owner == group) {
            record->Selected = true;
        }
    }
    // Returns false for a null group, after the loop has already selected any records without an
    // owner.
    return group != nullptr;
}

bool LockSelectedGroups(TProject& project) {
    for (const auto& each : project.Groups) {
        TGroup& group = *each;
        // Reports each unlocked group with any difference bit, selected or not.
        if (group.Differences != 0 && !group.Locked) {
            ShowMessage(DifferenceReport(group));
        }
        if (!group.Selected) {
            continue;
        }
        // A locked or fixed group is unlocked; any other selected group is locked, which LockGroup
        // may refuse.
        if (group.Locked || group.Fixed) {
            UnlockGroup(group);
        } else {
            LockGroup(project, group);
        }
    }
    project.Modified = true;
    return true;
}

bool SetSelectedGroupsVisible(TProject& project, bool visible) {
    for (const auto& group : project.Groups) {
        if (group->Selected) {
            group->Visible = visible;
        }
    }
    project.Modified = true;
    return true;
}

bool SetSelectedGroupsExpanded(TProject& project, bool expanded) {
    for (const auto& group : project.Groups) {
        if (group->Selected) {
            // A locked group stays collapsed even when expansion is asked for.
            group->Expanded = expanded && !group->Locked;
        }
    }
    project.Modified = true;
    return true;
}

bool ToggleSelectedGroupTypes(TProject& project) {
    std::vector<TGroup*> rebuild;
    for (const auto& group : project.Groups) {
        if (group->Selected) {
            group->IsChrono = !group->IsChrono;
            // Only groups with a mean value are collected, and they are rebuilt once per tree
            // after the loop.
            if (group->HasMeanValue) {
                rebuild.push_back(group.get());
            }
        }
    }
    RebuildTrees(project, rebuild);
    project.Modified = true;
    return true;
}

bool ToggleSelectedGroupsMeanOnly(TProject& project) {
    for (const auto& group : project.Groups) {
        if (group->Selected) {
            group->ShowMeanOnly = !group->ShowMeanOnly;
        }
    }
    project.Modified = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Records

bool DeleteSelectedRecords(TProject& project, int nodeCount) {
    // Both guards check the active group. nodeCount only appears in the question.
    if (!GuardNotLocked(project) || !GuardNotFixed(project)) {
        return false;
    }
    if (!IsYes(AskYesNo(LoadText(TextDeleteRecords) + QString::number(nodeCount) +
                        LoadText(TextDeleteRecordsEnd)))) {
        return false;
    }
    std::vector<TGroup*> owners;
    // Walking backwards keeps the positions not yet visited valid while records are removed.
    // Records of barred owners are kept.
    for (int i = static_cast<int>(project.Records.size()) - 1; i >= 0; --i) {
        TRecord* record = project.RecordAt(i);
        if (record->Selected && !IsBarred(record->Owner)) {
            owners.push_back(record->Owner);
            project.DeleteRecord(record);
        }
    }
    RebuildTrees(project, owners);
    project.Modified = true;
    return true;
}

bool MoveRecordsToGroup(TProject& project, TGroup* target, int nodeCount) {
    if (!target || !GuardNotLocked(project) || !GuardNotFixed(project) ||
        !GuardNotLocked(project, target) || !GuardNotFixed(project, target)) {
        return false;
    }
    if (!AskMove(nodeCount, *target)) {
        return false;
    }
    // The target and every old owner are rebuilt, so both the old and the new trees drop or gain
    // the records.
    std::vector<TGroup*> touched{target};
    for (const auto& record : project.Records) {
        if (record->Selected && !IsBarred(record->Owner)) {
            touched.push_back(record->Owner);
            record->Owner = target;
        }
    }
    RebuildTrees(project, touched);
    project.Modified = true;
    return true;
}

bool MoveRecord(TProject& project, TRecord* record, TMove move) {
    if (!MoveInList(project.Records, project.IndexOfRecord(record), move)) {
        return false;
    }
    project.Modified = true;
    return true;
}

bool ToggleRecordLocked(TProject& project, TRecord* record) {
    if (!record) {
        return false;
    }
    record->Locked = !record->Locked;
    project.Modified = true;
    return true;
}

bool RenameRecord(TProject& project, TRecord* record, const QString& keycode) {
    // Mean values cannot be renamed, and an empty or unchanged keycode is refused.
    if (!IsPlainRecord(record) || keycode.isEmpty() || record->Keycode == keycode) {
        return false;
    }
    record->Keycode = keycode;
    project.Modified = true;
    return true;
}

bool WriteBackRecord(TProject& project, const TRecord& edited, TRecord* record) {
    if (!record) {
        return false;
    }
    // The edited copy replaces the record's content; statistics and the owner's tree are then
    // brought up to date.
    CopyRecord(&edited, record);
    UpdateStatistics(*record);
    RebuildTree(project, record->Owner);
    project.Modified = true;
    return true;
}

QString MultipleEditKeycode() {
    // A fixed keycode text.
    return QStringLiteral("MULTIPLE RECORD EDIT DO NOT CHANGE LINE");
}

bool ApplyMultipleHeaderEdit(TProject& project, const TRecord& untouched, const TRecord& edited) {
    const QStringList lines = FilledHeaderLines(edited.Header);
    bool overwrite = false;
    // The overwrite question is asked only when the edit carries filled header lines.
    if (!lines.isEmpty()) {
        overwrite =
            IsYes(AskYesNo(LoadText(TextOverwriteHeader) + LineEnd + LoadText(TextOverwriteHint)));
    }
    bool changed = false;
    for (const auto& record : project.Records) {
        // Records of fixed or locked groups are left alone. Returns false, and leaves Modified as
        // it was, when no selected record could be changed.
        if (!record->Selected || IsBarred(record->Owner)) {
            continue;
        }
        ApplyChangedFields(untouched, edited, *record);
        MergeHeaderLines(record->Header, lines, overwrite);
        changed = true;
    }
    project.Modified = project.Modified || changed;
    return changed;
}

void FinishMultipleHeaderEdit(TProject& project) {
    // Only the active group's tree is rebuilt.
    RebuildTree(project, project.ActiveGroup);
}

// ---------------------------------------------------------------------------------------------
// Mean values

TRecord* ConvertMeanToRecord(TProject& project, TGroup* group) {
    if (!group || !group->HasMeanValue) {
        return nullptr;
    }
    const TRecord& mean = *group->MeanValue;
    if (!IsYes(AskYesNo(LoadText(TextConvertMean) + mean.Keycode + LoadText(TextConvertMeanEnd)))) {
        return nullptr;
    }
    // A copy of the mean value becomes a plain record of the same group; the group's mean value
    // itself stays. Returns the added record, or null on no mean value or a no answer.
    auto record = std::make_unique<TRecord>();
    CopyRecord(&mean, record.get());
    record->Owner = group;
    UpdateStatistics(*record);
    project.Modified = true;
    return project.AddRecord(std::move(record));
}

bool DeleteMeanValue(TProject& project, TGroup* group) {
    if (!group || !group->HasMeanValue) {
        return false;
    }
    // The role is cleared while the mean value object still exists. The group is unchecked, and
    // its tree is rebuilt so parent means lose it.
    ClearRolesOf(project, group->MeanValue.get());
    group->HasMeanValue = false;
    group->Checked = false;
    RebuildTree(project, group);
    project.Modified = true;
    return true;
}

bool SwitchActiveMean(TProject& project, bool on) {
    TGroup* group = project.ActiveGroup;
    if (!group || !GuardNotFixed(project) || !GuardNotLocked(project)) {
        return false;
    }
    // Turning the mean value on needs at least one member; turning it off always goes ahead.
    if (on && project.CountMembers(group) == 0) {
        return false;
    }
    SwitchMeanValue(project, *group, on, MeanOptionsFromSettings());
    if (!on) {
        RebuildTree(project, group); // the parent's mean value loses it
    }
    project.Modified = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Roles and check marks

namespace {

enum class TRole { Reference, Sample };

bool RoleGuards(const TProject& project, const TFocus& focus, TRole role) {
    const TGroup* active = FocusGroup(focus);
    // A fixed group refuses the sample role to anything, but refuses the reference only to a
    // focused record, so a fixed group's mean value can still become the reference. A locked group
    // refuses only plain records; its mean value may take either role.
    if (active && active->Fixed && (focus.Record || role == TRole::Sample)) {
        return GuardNotFixed(project, active);
    }
    if (active && active->Locked && IsPlainRecord(focus.Record)) {
        return GuardNotLocked(project, active);
    }
    return true;
}

/// Gives the record the role (or, with toggle, takes it back when it holds it already); the
/// record and, for a mean value, its group lose their check marks, and the other role is
/// cleared when the record held it.
void AssignRole(TProject& project, TRecord* record, TRole role, bool toggle) {
    // holder is a reference to the project's own pointer, so assigning it sets the role.
    TRecord*& holder = role == TRole::Reference ? project.Reference : project.Sample;
    TRecord* other = role == TRole::Reference ? project.Sample : project.Reference;
    // Taking the role back leaves check marks alone.
    if (holder == record && toggle) {
        role == TRole::Reference ? project.ResetReference() : project.ResetSample();
        return;
    }
    holder = record;
    // A role holder loses its check mark, and a mean value's group loses its check too. The other
    // role is dropped when the same record held it, so one record never holds both roles.
    record->Checked = false;
    if (record->IsMeanValue && record->Owner) {
        record->Owner->Checked = false;
    }
    if (other == record) {
        role == TRole::Reference ? project.ResetSample() : project.ResetReference();
    }
}

bool RoleCommand(TProject& project, const TFocus& focus, TRole role) {
    if (!RoleGuards(project, focus, role)) {
        return false;
    }
    TRecord* record = focus.Record;
    // Without a focused record, the focused group's mean value is used.
    if (!record && focus.Group && focus.Group->HasMeanValue) {
        record = focus.Group->MeanValue.get();
    }
    if (!record) {
        return false;
    }
    // A focused record's button switches its role; a focused group's gives its mean value
    // the role, also when it holds it already.
    AssignRole(project, record, role, focus.Record != nullptr);
    // After the change the owner's tree is rebuilt, and the statistics of both holders are
    // updated.
    RebuildTree(project, record->Owner);
    for (TRecord* holder : {project.Sample, project.Reference}) {
        if (holder) {
            UpdateStatistics(*holder);
        }
    }
    project.Modified = true;
    return true;
}

void SetCheck(TRecord& record, bool toggle) {
    // toggle switches the mark; otherwise the mark is cleared.
    record.Checked = toggle ? !record.Checked : false;
}

} // namespace

bool ReferenceCommand(TProject& project, const TFocus& focus) {
    return RoleCommand(project, focus, TRole::Reference);
}

bool SampleCommand(TProject& project, const TFocus& focus) {
    return RoleCommand(project, focus, TRole::Sample);
}

bool SwapRoles(TProject& project) {
    if (!project.HasReferenceAndSample() || !GuardNotFixed(project)) {
        return false;
    }
    // The Selected flags stay with the positions: when only the reference was selected, the new
    // reference (the old sample) ends up selected.
    const bool referenceSelected = project.Reference->Selected;
    const bool sampleSelected = project.Sample->Selected;
    std::swap(project.Reference, project.Sample);
    project.Reference->Selected = referenceSelected;
    project.Sample->Selected = sampleSelected;
    project.Modified = true;
    return true;
}

bool CheckCommand(TProject& project, const TFocus& focus, bool toggle) {
    TGroup* active = FocusGroup(focus);
    if (!GuardNotFixed(project, active)) {
        return false;
    }
    if (IsPlainRecord(focus.Record) && !GuardNotLocked(project, active)) {
        return false;
    }
    std::vector<TGroup*> touched{active};
    // A focused group with a mean value switches the group's own check, and its mean value loses
    // any role.
    if (focus.Group && focus.Group->HasMeanValue) {
        ClearRolesOf(project, focus.Group->MeanValue.get());
        focus.Group->Checked = toggle ? !focus.Group->Checked : false;
    } else {
        // Otherwise every selected record except the focused one has its mark switched or cleared
        // and its role dropped, and its owner is added for rebuilding. Records of barred owners
        // are skipped.
        for (int i = static_cast<int>(project.Records.size()) - 1; i >= 0; --i) {
            TRecord* record = project.RecordAt(i);
            if (record->Selected && record != focus.Record && !IsBarred(record->Owner)) {
                SetCheck(*record, toggle);
                ClearRolesOf(project, record);
                touched.push_back(record->Owner);
            }
        }
        if (TRecord* record = focus.Record) {
            ClearRolesOf(project, record);
            // For a focused mean value, the mean value's own mark is always cleared, and a toggle
            // switches its group's check instead.
            if (record->IsMeanValue) {
                record->Checked = false;
                if (toggle && record->Owner) {
                    record->Owner->Checked = !record->Owner->Checked;
                }
            } else {
                SetCheck(*record, toggle);
            }
        }
    }
    // An active group left without members loses its mean value and its check before the trees are
    // rebuilt.
    if (active && project.CountMembers(active) == 0) {
        active->HasMeanValue = false;
        active->Checked = false;
    }
    RebuildTrees(project, touched);
    project.Modified = true;
    return true;
}

bool ValidRingsCommand(TProject& project, const TFocus& focus, bool buttonDown) {
    TGroup* active = FocusGroup(focus);
    if (!GuardNotFixed(project, active)) {
        return false;
    }
    // Returns the new switch state, so false is returned both for off and for a refusal.
    bool state = false;
    // A focused record switches its own setting. A focused group's mean value follows the button's
    // state. Both need a first valid ring other than 0.
    if (focus.Record && focus.Record->FirstValidRing != 0) {
        focus.Record->UseValidRingsOnly = !focus.Record->UseValidRingsOnly;
        state = focus.Record->UseValidRingsOnly;
    } else if (focus.Group && focus.Group->HasMeanValue &&
               focus.Group->MeanValue->FirstValidRing != 0) {
        focus.Group->MeanValue->UseValidRingsOnly = buttonDown;
        state = buttonDown;
    } else {
        return false;
    }
    RebuildTree(project, active);
    project.Modified = true;
    return state;
}

// ---------------------------------------------------------------------------------------------
// Order

bool SortObjects(TProject& project, TSortKey key, TSortScope scope, bool ascending) {
    switch (scope) {
    case TSortScope::AllGroups:
        SortRecordList(project, key, nullptr, ascending);
        break;
    case TSortScope::CurrentGroup:
        // Sorting the current group needs an active group.
        if (!project.ActiveGroup) {
            return false;
        }
        SortRecordList(project, key, project.ActiveGroup, ascending);
        break;
    case TSortScope::MeanValues:
        SortMeanValues(project, key, ascending);
        break;
    }
    project.Modified = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Dating

const TRecord* EndYearRecord(const TFocus& focus) {
    // The focused record, or else the mean value of a focused locked group.
    if (focus.Record) {
        return focus.Record;
    }
    if (focus.Group && focus.Group->Locked && focus.Group->HasMeanValue) {
        return focus.Group->MeanValue.get();
    }
    return nullptr;
}

bool RedateSample(TProject& project, const TFocus& focus, int endYear) {
    TGroup* active = FocusGroup(focus);
    // Both the focused group and its root group must not be fixed.
    if (!GuardNotFixed(project, active) || !GuardNotFixed(project, RootGroup(active))) {
        return false;
    }
    TRecord* sample = project.Sample;
    // The focused record must be the sample and not locked, and the year must differ.
    if (!sample || EndYearRecord(focus) != sample || sample->Locked ||
        sample->EndYear() == endYear) {
        return false;
    }
    if (sample->IsMeanValue) {
        RedateMean(project, *sample, sample->EndYear() - endYear);
    } else {
        // The offset is set so the last ring falls on endYear: a length of 100 and an end year of
        // 1900 give offset 1801.
        sample->SetOffset(endYear - sample->Length() + 1);
    }
    RebuildTree(project, sample->Owner);
    project.Modified = true;
    return true;
}

int EndYearFromBox(int typed) {
    // Without year zero, 0 and negative entries move up by one: 0 becomes 1, -5 becomes -4.
    // Positive entries stay as typed.
    return !Settings().UseYearZero && typed <= 0 ? typed + 1 : typed;
}

// ---------------------------------------------------------------------------------------------
// Comparison cursor

TStatisticsPanel CompareWithReference(TProject& project, TRecord& record) {
    // A checked record is unchecked and its owner's means rebuilt, so the means do not contain the
    // record while it is compared. The check is then restored and the means rebuilt again. An
    // unchecked record needs neither rebuild.
    const bool checked = record.Checked;
    record.Checked = false;
    if (checked) {
        RebuildMeans(project, record.Owner, false, MeanOptionsFromSettings());
    }
    TStatisticsPanel panel = StatisticsPanel(&record, project.Reference);
    record.Checked = checked;
    if (checked) {
        RebuildMeans(project, record.Owner, false, MeanOptionsFromSettings());
    }
    return panel;
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

bool CanDropOnto(const TProject& project, const TGroup* target) {
    if (!target || IsBarred(target)) {
        return false;
    }
    // Refused when the target is selected or lies below a selected group, since that would make a
    // group its own ancestor.
    return std::none_of(project.Groups.begin(), project.Groups.end(), [target](const auto& group) {
        return group->Selected && (group.get() == target || IsDescendantOf(target, group.get()));
    });
}

bool DropOnto(TProject& project, TGroup* target) {
    if (!CanDropOnto(project, target)) {
        return false;
    }
    // Every selected group is reparented without a fixed check. Selected records move only out of
    // owners that are not barred. All means are then rebuilt, and the target becomes active.
    for (const auto& group : project.Groups) {
        if (group->Selected) {
            group->Parent = target;
        }
    }
    for (const auto& record : project.Records) {
        if (record->Selected && !IsBarred(record->Owner)) {
            record->Owner = target;
        }
    }
    RebuildAllMeans(project, true, MeanOptionsFromSettings());
    project.ActiveGroup = target;
    project.Modified = true;
    return true;
}
