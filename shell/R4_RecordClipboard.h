#pragma once

#include <QString>
#include <functional>
#include <vector>

class TDendroObject;
class TGroup;
class TProject;
class TRecord;

/// The name a copy takes: the name itself when it is free, else "Copy (n) of " + name with
/// the first n from 1 that is free.
QString CopyName(const QString& name, const std::function<bool(const QString&)>& taken);

/// The program's internal clipboard of records and groups. It holds references into the
/// project they were copied from and is shared by all open projects; a record or group that
/// is destroyed leaves it (Forget, called from the model's destruction hook).
class TRecordClipboard {
public:
    enum class TPasteResult { Pasted, NoTarget, TargetFixed, TargetLocked, TooManySteps };

    /// Empties the clipboard and takes every selected group and record of the project, in
    /// the record list's order (each group, then its subgroups, then its records). The
    /// records and subgroups of a group that is taken come with it, selected or not.
    void Copy(TProject& project);
    /// Copies the clipboard into the project's active group: groups first (each as a
    /// subgroup with its members), then the records left. The new groups and records are
    /// the project's only selected objects; the pasted groups and their members leave the
    /// clipboard.
    TPasteResult Paste(TProject& project);
    /// Drops a record or group that is being destroyed.
    void Forget(const TDendroObject* object);

    bool IsEmpty() const { return Entries.empty(); }
    bool EverCopied() const { return Copied; }
    /// The text of the Show clipboard command.
    QString Description() const;

    std::vector<TDendroObject*> Entries;
    /// The name of the project the entries were copied from (the project itself may be
    /// closed meanwhile; its records and groups then have left the clipboard).
    QString SourceName;

private:
    void CopyGroupUnder(TProject& project, TGroup* group, TGroup* parent);
    void CopyRecordInto(TProject& project, const TRecord& record, TGroup* group);

    bool Copied = false;
};

/// The clipboard of the running program.
TRecordClipboard& RecordClipboard();
