// The main window's measuring commands: a new record measured at the table through the
// measuring window, or typed into the record editor.
#include "shell/TF_ROVAMain.h"

#include "acquisition/TF_Zelomat.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/TF_EditRecord.h"
#include "platform/R4_Dialogs.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace {

// Text numbers for LoadText: 513 and 514 form the two-line message about a fixed group, 522 the
// message shown when there is no active group.
constexpr int TextFixedGroup = 513;
constexpr int TextUnfixFirst = 514;
constexpr int TextNoActiveGroup = 522;

/// Refuses (with the message) a new record when the active group is fixed or missing.
bool NewRecordTargetReady(const TProject& project) {
    // A fixed group is checked before a missing one; either case shows its message and refuses the
    // new record.
    if (project.ActiveGroup && project.ActiveGroup->Fixed) {
        ShowMessage(LoadText(TextFixedGroup) + QStringLiteral("\r\n") + LoadText(TextUnfixFirst));
        return false;
    }
    if (!project.ActiveGroup) {
        ShowMessage(LoadText(TextNoActiveGroup));
        return false;
    }
    return true;
}

/// Takes record out of the project's list and destroys it.
void DiscardRecord(TProject& project, TRecord* record) {
    // Looks the record up by pointer identity. A record that is not in the list is left alone.
    // Erasing its owning pointer destroys the record.
    auto& records = project.Records;
    const auto found = std::find_if(records.begin(), records.end(),
                                    [record](const auto& owned) { return owned.get() == record; });
    if (found != records.end()) {
        records.erase(found);
    }
}

/// Automatic backups stay off while a command runs.
class TBackupPause {
public:
    // Keeps the current flag and switches backups off; the destructor puts the flag back on every
    // way out of the scope. Copying is deleted so the flag is restored only once.
    TBackupPause() : Enabled(Settings().BackupEnabled) { Settings().BackupEnabled = false; }
    ~TBackupPause() { Settings().BackupEnabled = Enabled; }
    TBackupPause(const TBackupPause&) = delete;
    TBackupPause& operator=(const TBackupPause&) = delete;

private:
    bool Enabled;
};

} // namespace

// The menu's enabled states are computed again each time it is about to open, through
// UpdateAcquireMenu.
void TF_ROVAMain::CreateAcquireMenu() {
    M_Aquire = menuBar()->addMenu(QString());
    M_Aquire->setObjectName(QStringLiteral("M_Aquire"));
    Texts.insert(M_Aquire->menuAction(), {29, 20046, QString()});
    M_Aquire->addAction(
        AddCommand(QStringLiteral("M_AquireZelomat"), 30, 0, [this] { AcquireFromTable(); }));
    M_Aquire->addAction(AddCommand(QStringLiteral("M_Manual"), 51, 0, [this] { ManualEntry(); }));
    connect(M_Aquire, &QMenu::aboutToShow, this, &TF_ROVAMain::UpdateAcquireMenu);
}

// Matches the guard at the top of AcquireFromTable and ManualEntry: no new record while the record
// editor is busy.
void TF_ROVAMain::UpdateAcquireMenu() {
    const bool editorClosed = !RecordEditorOpen();
    Enable(QStringLiteral("M_AquireZelomat"), editorClosed);
    Enable(QStringLiteral("M_Manual"), editorClosed);
}

// One round runs in this order: the new record joins the project's list, the header is edited on
// the scratch record, the edits are copied back, then the measuring window runs. Cancelling the
// header or a nonzero result from Measure removes the record again. Backups stay paused for the
// whole round.
bool TF_ROVAMain::AcquireOneRecord(TProject& project) {
    TBackupPause backups;
    if (!NewRecordTargetReady(project)) {
        return false;
    }
    // Set before the editor runs, so the project stays marked modified even when the round is
    // cancelled.
    project.Modified = true;
    auto owned = std::make_unique<TRecord>();
    TRecord* record = owned.get();
    record->Owner = project.ActiveGroup;
    // The editor works on the shared scratch record. The copies before and after the editor run in
    // opposite directions between the scratch and the new record.
    TRecord& scratch = ScratchRecord();
    CopyRecord(record, &scratch);
    // The project list owns the record from here on, so the raw pointer stays valid during editing
    // and DiscardRecord can find it.
    project.Records.push_back(std::move(owned));
    if (RecordEditor->Execute(&scratch, record, ModeEditHeader) == ModeCancelled) {
        DiscardRecord(project, record);
        Refresh();
        return false;
    }
    CopyRecord(&scratch, record);
    int result = 1;
    {
        // The measuring window is scoped so that it is destroyed before the refresh.
        TF_Zelomat measuring(this);
        result = measuring.Measure(record);
    }
    if (result != 0) {
        DiscardRecord(project, record);
    }
    Refresh();
    return result == 0;
}

// Rounds repeat while each round keeps its record and ContinuousMeasuring is on. The setting is
// read again after every round. A cancel or a failed measurement ends the loop.
void TF_ROVAMain::AcquireFromTable() {
    TProject* project = CurrentProject();
    if (!project || RecordEditorOpen()) {
        return;
    }
    while (AcquireOneRecord(*project) && Settings().ContinuousMeasuring) {
    }
}

// Unlike AcquireOneRecord, the record stays outside the project list while it is edited in place.
// It is added only when kept, so a cancel destroys it on return. Backups are not paused here.
bool TF_ROVAMain::EnterOneRecord(TProject& project) {
    if (!NewRecordTargetReady(project)) {
        return false;
    }
    auto record = std::make_unique<TRecord>();
    record->Header.append(QStringLiteral("DAQ=Manual Data Entry"));
    record->Owner = project.ActiveGroup;
    project.Modified = true;
    const bool kept =
        RecordEditor->Execute(record.get(), record.get(), ModeManualEntry) != ModeCancelled;
    if (kept) {
        project.Records.push_back(std::move(record));
    }
    Refresh();
    // Saves only a kept record, after the refresh; the result of the save is not checked.
    if (kept && Settings().SaveAfterMeasuring) {
        SaveProjectCommand();
    }
    return kept;
}

// Repeats like AcquireFromTable: a new round follows while records are kept and
// ContinuousMeasuring is on.
void TF_ROVAMain::ManualEntry() {
    TProject* project = CurrentProject();
    if (!project || RecordEditorOpen()) {
        return;
    }
    while (EnterOneRecord(*project) && Settings().ContinuousMeasuring) {
    }
}
