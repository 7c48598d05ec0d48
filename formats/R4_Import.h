#pragma once

#include <QString>
#include <memory>
#include <vector>

class TGroup;
class TProject;
class TRecord;

/// The answers to "A record with the keycode ... already exists!".
enum class TDuplicateAnswer { LoadAnyway, Skip, Cancel };

/// The questions the import procedure asks. Windows answer them with message boxes; r4tool
/// and tests answer with fixed choices.
class TImportQuestions {
public:
    virtual ~TImportQuestions() = default;
    virtual TDuplicateAnswer AskDuplicate(const QString& keycode) = 0;
};

/// Fixed answers, for imports without a user to ask.
class TFixedImportAnswers : public TImportQuestions {
public:
    explicit TFixedImportAnswers(TDuplicateAnswer answer) : Answer(answer) {}
    TDuplicateAnswer AskDuplicate(const QString&) override { return Answer; }

private:
    TDuplicateAnswer Answer;
};

/// Why records cannot be imported into the project's active group.
enum class TImportRefusal { None, NoActiveGroup, GroupFixed, GroupLocked };

/// Whether the active group takes imported records: it must exist and be neither fixed nor
/// locked.
TImportRefusal CheckImportTarget(const TProject& project);

/// The message for a refusal: texts 513 and 514 (fixed), 543 and 544 (locked), joined with CR LF.
QString ImportRefusalText(TImportRefusal refusal);

/// A new group for imported records: named name (made unique in the project), a child of
/// parent (top level without one), visible, not a chronology group, appended to the project's
/// groups. The active group does not change.
TGroup* AddImportGroup(TProject& project, const QString& name, TGroup* parent);

/// Hands imported records to a project one at a time, the way every import dialog does: the
/// record joins the target group (the active group unless another is given) at the end of the
/// project's records; a keycode the project already holds is first put to the duplicate
/// question ("Load anyway" adds it, "Skip record" drops it, "Cancel" drops it and ends the
/// import; records added before stay).
class TRecordImport {
public:
    TRecordImport(TProject& project, TImportQuestions& questions, TGroup* target = nullptr);

    /// Adds one record (its Owner is set to the target group). Returns false once the import
    /// is cancelled; every later call then drops its record.
    bool Add(std::unique_ptr<TRecord> record);

    /// Marks the project modified when something was added and rebuilds the mean values of
    /// the root groups that received records. Returns the number of records added.
    int Finish();
    /// The root groups whose trees received records, in the order they first did.
    const std::vector<TGroup*>& TouchedRootGroups() const { return TouchedRoots; }

    int AddedCount() const { return Added; }
    int SkippedCount() const { return Skipped; }
    bool Cancelled() const { return IsCancelled; }
    TGroup* Target() const { return TargetGroup; }

private:
    TProject& Project;
    TImportQuestions& Questions;
    TGroup* TargetGroup;
    std::vector<TGroup*> TouchedRoots;
    int Added = 0;
    int Skipped = 0;
    bool IsCancelled = false;
};
