#include "shell/R4_RecordClipboard.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int TextCopy = 525;
constexpr int TextOf = 526;
// A paste that has not placed every group after this many steps is stopped.
constexpr int MaxPasteSteps = 50000;

bool Contains(const std::vector<TDendroObject*>& list, const TDendroObject* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

void Remove(std::vector<TDendroObject*>& list, const TDendroObject* object) {
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

/// The groups of the project in the record list's order: each root group, then the subtree
/// of each child, in the order of the group list.
void WalkGroups(const TProject& project, TGroup* parent, std::vector<TGroup*>& order) {
    for (const auto& group : project.Groups) {
        if (group->Parent == parent) {
            order.push_back(group.get());
            WalkGroups(project, group.get(), order);
        }
    }
}

} // namespace

QString CopyName(const QString& name, const std::function<bool(const QString&)>& taken) {
    if (!taken(name)) {
        return name;
    }
    for (int n = 1;; ++n) {
        const QString candidate =
            LoadText(TextCopy) + QStringLiteral("(%1)").arg(n) + LoadText(TextOf) + name;
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

void TRecordClipboard::Copy(TProject& project) {
    Entries.clear();
    Copied = true;
    SourceName = project.Name;
    std::vector<TGroup*> groups;
    WalkGroups(project, nullptr, groups);
    for (TGroup* group : groups) {
        const bool parentTaken = group->Parent && Contains(Entries, group->Parent);
        if (group->Selected || parentTaken) {
            Entries.push_back(group);
        }
        const bool groupTaken = Contains(Entries, group);
        for (const auto& record : project.Records) {
            if (record->Owner == group && (record->Selected || groupTaken)) {
                Entries.push_back(record.get());
            }
        }
    }
}

TRecordClipboard::TPasteResult TRecordClipboard::Paste(TProject& project) {
    TGroup* target = project.ActiveGroup;
    if (!target) {
        return TPasteResult::NoTarget;
    }
    if (target->Fixed) {
        return TPasteResult::TargetFixed;
    }
    if (target->Locked) {
        return TPasteResult::TargetLocked;
    }
    project.ClearSelection();
    auto isGroup = [](const TDendroObject* o) { return dynamic_cast<const TGroup*>(o); };
    size_t next = 0;
    for (int step = 0; std::any_of(Entries.begin(), Entries.end(), isGroup); ++step) {
        if (step >= MaxPasteSteps) {
            return TPasteResult::TooManySteps;
        }
        next = next % Entries.size();
        auto* group = dynamic_cast<TGroup*>(Entries[next]);
        // A group whose parent is still waiting is copied with that parent.
        if (group && !(group->Parent && Contains(Entries, group->Parent))) {
            CopyGroupUnder(project, group, target);
            continue;
        }
        ++next;
    }
    const std::vector<TDendroObject*> records = Entries;
    for (TDendroObject* entry : records) {
        CopyRecordInto(project, *static_cast<TRecord*>(entry), target);
    }
    project.Modified = true;
    return TPasteResult::Pasted;
}

void TRecordClipboard::CopyGroupUnder(TProject& project, TGroup* group, TGroup* parent) {
    Remove(Entries, group);
    std::vector<TRecord*> members;
    std::vector<TGroup*> children;
    for (TDendroObject* entry : Entries) {
        if (auto* record = dynamic_cast<TRecord*>(entry); record && record->Owner == group) {
            members.push_back(record);
        } else if (auto* child = dynamic_cast<TGroup*>(entry); child && child->Parent == group) {
            children.push_back(child);
        }
    }
    for (TDendroObject* aside : members) {
        Remove(Entries, aside);
    }
    for (TDendroObject* aside : children) {
        Remove(Entries, aside);
    }
    auto copy = std::make_unique<TGroup>();
    CopyGroupProperties(group, copy.get());
    copy->Locked = false;
    copy->Parent = parent;
    copy->Name = CopyName(
        group->Name, [&project](const QString& name) { return project.GroupNameExists(name); });
    copy->Selected = true;
    TGroup* created = project.AddGroup(std::move(copy));
    for (TRecord* record : members) {
        CopyRecordInto(project, *record, created);
    }
    for (TGroup* child : children) {
        CopyGroupUnder(project, child, created);
    }
}

void TRecordClipboard::CopyRecordInto(TProject& project, const TRecord& record, TGroup* group) {
    auto copy = std::make_unique<TRecord>();
    CopyRecord(&record, copy.get());
    copy->Keycode = CopyName(
        record.Keycode, [&project](const QString& name) { return project.KeycodeExists(name); });
    copy->Owner = group;
    copy->Selected = true;
    project.AddRecord(std::move(copy));
}

void TRecordClipboard::Forget(const TDendroObject* object) {
    Remove(Entries, object);
}

QString TRecordClipboard::Description() const {
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = QStringLiteral("The ROVA 4 Clipboard contains %1 records").arg(Entries.size()) +
                   lineEnd + QStringLiteral(" from Project ") + SourceName + lineEnd + lineEnd;
    for (const TDendroObject* entry : Entries) {
        if (const auto* record = dynamic_cast<const TRecord*>(entry)) {
            text += QStringLiteral("Record ") + record->Keycode + lineEnd;
        } else if (const auto* group = dynamic_cast<const TGroup*>(entry)) {
            text += QStringLiteral("Group ") + group->Name + lineEnd;
        }
    }
    return text;
}

TRecordClipboard& RecordClipboard() {
    static TRecordClipboard clipboard;
    return clipboard;
}
