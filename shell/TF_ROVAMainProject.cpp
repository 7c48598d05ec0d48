// The main window's project-file commands: Open, Save, Save As, the recent files and the
// project named on the command line.
#include "shell/TF_ROVAMain.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_ProjectCommands.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"
#include "model/R4_SettingsStore.h"
#include "model/TF_RecordListDialogs.h"
#include "platform/R4_Dialogs.h"
#include "shell/R4_CompanionLink.h"
#include "shell/R4_Startup.h"
#include "shell/R4_WindowDialogs.h"
#include "shell/TF_Progress.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

namespace {

constexpr int TextLoadProject = 500;
constexpr int TextProjectFilter = 501;
constexpr int TextAnyFilter = 502;
constexpr int TextSaveProject = 506;
constexpr int TextProjectSaved = 34007;

// The two filters are joined with ";;", the separator Qt's file dialogs use between filters, so
// the project filter is listed first and the any-file filter second.
QString ProjectFilters() {
    return DialogFilter(TextProjectFilter) + QStringLiteral(";;") + DialogFilter(TextAnyFilter);
}

} // namespace

/// The main window's side of the project-file commands: its file dialogs, messages, status
/// panel, history list and progress window.
class TMainProjectDialogs : public TProjectDialogs {
public:
    // The window is held by reference. ProjectDialogs keeps this object in the window's own
    // FileDialogs member, so it cannot outlive the window it points to.
    explicit TMainProjectDialogs(TF_ROVAMain& window) : Window(window) {}

    // With an empty folder the proposed name alone is the starting path. Otherwise the two are
    // joined with '/', so folder "C:/data" and name "oak" start the dialog at "C:/data/oak".
    QString AskSaveFileName(const QString& proposedName, const QString& folder) override {
        const QString start =
            folder.isEmpty() ? proposedName : folder + QLatin1Char('/') + proposedName;
        QString fileName = QFileDialog::getSaveFileName(&Window, LoadText(TextSaveProject), start,
                                                        ProjectFilters());
        // A cancelled dialog returns an empty name, which is passed back unchanged. A chosen name
        // without a suffix gets ".r4p" ("oak" becomes "oak.r4p"), while "oak.txt" is kept as
        // typed.
        if (!fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty()) {
            fileName += QStringLiteral(".r4p");
        }
        return fileName;
    }
    QString AskOpenFileName() override {
        return QFileDialog::getOpenFileName(&Window, LoadText(TextLoadProject), QString(),
                                            ProjectFilters());
    }
    // The splash is closed first so the password dialog is not opened behind it. The result of
    // AskCurrent is returned as it is.
    std::optional<QString> AskPassword() override {
        Companions().CloseSplash();
        TF_Password password(&Window);
        return password.AskCurrent();
    }
    void ShowMessage(const QString& text) override {
        // A message must not open behind the splash, where nobody sees it.
        Companions().CloseSplash();
        ::ShowMessage(text);
    }
    // While the splash is shown, non-empty text advances its progress. Empty text, which clears
    // the status, always goes to the status label, even during the splash.
    void SetStatusText(const QString& text) override {
        if (Companions().SplashShown() && !text.isEmpty()) {
            Companions().AdvanceProgress(text);
        } else {
            Window.StatusLeft->setText(text);
        }
    }
    bool RecordEditorOpen() override { return Window.RecordEditorOpen(); }
    // The history entry takes the file name first and the caption second.
    void AddToHistory(const QString& caption, const QString& fileName) override {
        AddHistoryEntry(Window.History, {fileName, caption});
    }
    void Refresh() override { Window.Refresh(); }
    TProgressSink* Progress() override { return F_Progress(); }

private:
    TF_ROVAMain& Window;
};

// The dialogs object is created on first use and then reused, so every command shares one instance
// for the window's lifetime.
TProjectDialogs& TF_ROVAMain::ProjectDialogs() {
    if (!FileDialogs) {
        FileDialogs = std::make_unique<TMainProjectDialogs>(*this);
    }
    return *FileDialogs;
}

// The handlers capture this, so they must not run after the window is destroyed. ProjectDialogs is
// called when the handler runs, not when it is built.
std::function<void()> TF_ROVAMain::OpenHandler() {
    return [this] { OpenCommand(ProjectDialogs()); };
}

std::function<void()> TF_ROVAMain::SaveHandler() {
    return [this] { SaveProjectCommand(); };
}

// A message is shown only when a project is open and SaveAsCommand returns true; a cancel or
// failure shows nothing.
std::function<void()> TF_ROVAMain::SaveAsHandler() {
    return [this] {
        // A successful save refreshes the window itself.
        if (TProject* project = CurrentProject();
            project && SaveAsCommand(*project, ProjectDialogs())) {
            ReportSaved(*project);
        }
    };
}

// The file name is appended directly to the loaded text, with no separator added.
void TF_ROVAMain::ReportSaved(const TProject& project) {
    ReportDone(LoadText(TextProjectSaved) + project.FileName);
}

// False means either that no project is open or that the save did not succeed; callers cannot tell
// which.
bool TF_ROVAMain::SaveProjectCommand() {
    TProject* project = CurrentProject();
    if (!project) {
        return false;
    }
    // A successful save refreshes the window itself.
    if (!SaveCommand(*project, ProjectDialogs())) {
        return false;
    }
    ReportSaved(*project);
    return true;
}

void TF_ROVAMain::OpenProjectFile(const QString& fileName) {
    ::OpenProjectFile(fileName, ProjectDialogs());
}

// A missing file gets a message ending in the file name and "!", and nothing is opened.
void TF_ROVAMain::OpenCommandLineProject(const QString& fileName, bool crashed) {
    if (!QFileInfo::exists(fileName)) {
        ProjectDialogs().ShowMessage(LoadText(510) + fileName + QStringLiteral("!"));
        return;
    }
    // The safety copy is kept before the file is opened, and only after a crash with BackupTMPCopy
    // set.
    if (crashed && Settings().BackupTMPCopy) {
        KeepCrashedSafetyCopy(fileName);
    }
    // The project opens in place of the empty project the program started with.
    TProject* empty = CurrentProject();
    // The project that was current before the load is closed only if the load returned LoadOk and
    // that project has no records and is unmodified; otherwise both projects stay open.
    if (::OpenProjectFile(fileName, ProjectDialogs()) == LoadOk && empty &&
        empty->Records.empty() && !empty->Modified) {
        CloseProject(empty);
    }
}

void TF_ROVAMain::ReleaseProjectLock(TProject* project) {
    ReleaseLock(project);
}

// The previous entries and separator are removed from the menu. deleteLater defers their deletion,
// because one of them may be the action whose triggered signal is still running.
void TF_ROVAMain::UpdateRecentEntries() {
    for (QAction* entry : RecentEntries) {
        M_File->removeAction(entry);
        entry->deleteLater();
    }
    RecentEntries.clear();
    // The separator is kept in RecentEntries so the next rebuild removes it as well.
    if (!History.empty()) {
        RecentEntries.append(M_File->addSeparator());
    }
    for (const THistoryEntry& entry : History) {
        QAction* action = M_File->addAction(entry.Name);
        action->setStatusTip(LoadText(20002));
        // The file name is copied into the lambda, so the menu entry keeps working after History
        // changes.
        const QString file = entry.File;
        connect(action, &QAction::triggered, this, [this, file] { OpenProjectFile(file); });
        RecentEntries.append(action);
    }
}

// The result of SaveHistoryList is returned unchanged.
int TF_ROVAMain::SaveHistory() {
    return SaveHistoryList(History);
}
