// The commands of the main window: projects, graph modes, windows, record clipboard, tools.
#include "shell/TF_ROVAMain.h"

#include "formats/R4_Files.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"
#include "platform/R4_Process.h"
#include "shell/R4_RecordClipboard.h"
#include "shell/R4_ToolIcons.h"
#include "shell/TF_Editor.h"
#include "shell/TF_SelectProject.h"
#include "shell/TF_StatxPanel.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

namespace {

// Joins message texts and the lines put on the system clipboard.
const QString LineEnd = QStringLiteral("\r\n");

// The save question: text 507, the project name, text 508, a line break, then text 509.
QString SaveQuestion(const TProject& project) {
    return LoadText(507) + project.Name + LoadText(508) + LineEnd + LoadText(509);
}

/// The programs a tool button may start, the first installed one is used.
QStringList ToolCandidates(const QString& tool) {
    if (tool == QLatin1String("SB_IExplore")) {
        return {QStringLiteral("x-www-browser"), QStringLiteral("firefox"),
                QStringLiteral("chromium")};
    }
    if (tool == QLatin1String("SB_Notepad")) {
        return {
            QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"),
            QStringLiteral("mousepad"),          QStringLiteral("xed"),   QStringLiteral("pluma")};
    }
    if (tool == QLatin1String("SB_Calc")) {
        return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                QStringLiteral("galculator"), QStringLiteral("mate-calc"), QStringLiteral("xcalc")};
    }
    return {};
}

} // namespace

// Unknown names are ignored. An action carrying the "notBuilt" property keeps its state, so a
// command whose window is missing stays disabled.
void TF_ROVAMain::Enable(const QString& name, bool enabled) {
    QAction* action = Command(name);
    if (action && !action->property("notBuilt").toBool()) {
        action->setEnabled(enabled);
    }
}

// The Export menu and Print need a current project with at least one record.
void TF_ROVAMain::UpdateFileMenu() {
    const bool hasRecords = CurrentProject() && !CurrentProject()->Records.empty();
    M_Export->menuAction()->setEnabled(hasRecords);
    Enable(QStringLiteral("M_Print"), hasRecords);
    UpdateRecentEntries();
}

// Paste needs a filled record clipboard and an active group that is not fixed. A locked group is
// reported by Paste itself. Copy needs a selected record or group and a clipboard format that has
// a writer. The menu and toolbar variants are kept in step.
void TF_ROVAMain::UpdateClipboardCommands() {
    const TProject* project = CurrentProject();
    const bool pasteTarget = project && project->ActiveGroup && !project->ActiveGroup->Fixed;
    const bool anySelected =
        project && (project->CountSelectedRecords() > 0 || project->CountSelectedGroups() > 0);
    // Copy also puts the records on the system clipboard: not in a format without a writer.
    const bool copyable = anySelected && ClipboardFormatWritable(Settings().ClipboardFormat);
    const bool filled = !RecordClipboard().IsEmpty();
    for (const char* paste : {"M_Paste", "SB_Paste"}) {
        Enable(QString::fromLatin1(paste), filled && pasteTarget);
    }
    for (const char* copy : {"M_Copy", "SB_Copy"}) {
        Enable(QString::fromLatin1(copy), copyable);
    }
    Enable(QStringLiteral("M_ShowClipBoard"), filled);
}

void TF_ROVAMain::UpdateEditMenu() {
    UpdateClipboardCommands();
    UpdateRecordCommands();
}

// The checkmarks are set from the windows' current state. The graphs count as shown unless they
// are hidden; the projects dock counts by its visibility.
void TF_ROVAMain::UpdateWindowMenu() {
    Command(QStringLiteral("M_LinkAbszissa"))->setChecked(Settings().LinkAbszissa);
    Command(QStringLiteral("M_YTGraph"))->setChecked(!YTGraph->isHidden());
    Command(QStringLiteral("M_ExtGraph"))->setChecked(!ExtGraph->isHidden());
    Command(QStringLiteral("M_BarGraph"))->setChecked(!BarGraph->isHidden());
    Command(QStringLiteral("M_ProjectWindow"))->setChecked(ProjectsDock->isVisible());
}

// Rebuilt on each call. Each entry captures its project's pointer, and the current project is
// checked. Cloning needs at least two open projects.
void TF_ROVAMain::UpdateProjectsMenu() {
    M_Projects->clear();
    for (const std::unique_ptr<TProject>& project : OpenProjects()) {
        QAction* entry = M_Projects->addAction(project->Name + QStringLiteral(" [") +
                                               project->FileName + QStringLiteral("]"));
        entry->setCheckable(true);
        entry->setChecked(project.get() == CurrentProject());
        TProject* chosen = project.get();
        connect(entry, &QAction::triggered, this, [this, chosen] { MakeProjectCurrent(chosen); });
    }
    M_Projects->addSeparator();
    QAction* clone = Command(QStringLiteral("M_CloneSettings"));
    clone->setEnabled(OpenProjects().size() > 1);
    M_Projects->addAction(clone);
}

void TF_ROVAMain::MakeProjectCurrent(TProject* project) {
    SetCurrentProject(project);
    Refresh();
}

// The mode is clamped to 1..3 (1 YT, 2 Ext, 3 Bar), so for example 5 selects the bar graph. Both
// positions are read before anything is shown or activated.
void TF_ROVAMain::SetGraphMode(int mode) {
    QMdiSubWindow* windows[] = {YTGraph, ExtGraph, BarGraph};
    QMdiSubWindow* next = windows[std::clamp(mode, 1, 3) - 1];
    QMdiSubWindow* front = MdiArea->activeSubWindow();
    const QPoint frontPlace = front ? front->pos() : next->pos();
    const QPoint nextPlace = next->pos();
    if (next->isHidden()) {
        next->show(); // closed by the user: the Window menu brings it back
    }
    MdiArea->setActiveSubWindow(next);
    next->raise();
    // The window brought to the front takes the place of the one that was there.
    if (front && front != next && !front->isMaximized() && !next->isMaximized()) {
        next->move(frontPlace);
        front->move(nextPlace);
    }
    if (next->isMinimized()) {
        next->showNormal();
    }
    // The toolbar icon uses the same clamped mode as the label index.
    CurrentGraphMode = std::clamp(mode, 1, 3);
    const char* labels[] = {"YT", "Ext", "Bar"};
    Command(QStringLiteral("SB_ScreenMode"))
        ->setIcon(ToolIcon(QString::fromLatin1(labels[CurrentGraphMode - 1]), ToolIconKind::Graph));
}

// Cascades the windows, then sizes each one from the room between its top-left corner and the
// viewport's edge. Example: viewport 900x500, window at (60,30), room 840x470, size 600x400.
// Window at (800,400), room 100x100, so the floors give 200x150 and the window reaches past the
// edge.
void TF_ROVAMain::SortWindows() {
    MdiArea->cascadeSubWindows();
    for (QMdiSubWindow* graph : {YTGraph, ExtGraph, BarGraph}) {
        // 600 x 400, or less where the frame is too small to show the whole window.
        const QSize room = MdiArea->viewport()->size() - QSize(graph->x(), graph->y());
        graph->resize(std::min(600, std::max(room.width(), 200)),
                      std::min(400, std::max(room.height(), 150)));
    }
}

// Showing also raises the dock and gives the list the focus; hiding does neither.
void TF_ROVAMain::ToggleRecordList() {
    if (RecordListDock->isVisible()) {
        RecordListDock->hide();
        return;
    }
    RecordListDock->show();
    RecordListDock->raise();
    RecordListDock->widget()->setFocus();
}

void TF_ROVAMain::ToggleProjectWindow() {
    ProjectsDock->setVisible(!ProjectsDock->isVisible());
}

// The point is in viewport coordinates and is mapped to the screen. The menu reuses the command
// actions themselves.
void TF_ROVAMain::ShowProjectMenu(const QPoint& at) {
    QMenu menu(this);
    for (const char* name : {"M_PWNewProject", "M_PWCloseProject", "M_PWProperties"}) {
        menu.addAction(Command(QString::fromLatin1(name)));
    }
    menu.exec(LV_Projects->viewport()->mapToGlobal(at));
}

// When the properties dialog is not confirmed, CloseProjectCommand runs on the current project.
// The windows are sorted either way.
void TF_ROVAMain::NewProjectCommand() {
    NewProject();
    if (!EditProjectCommand()) {
        CloseProjectCommand();
    }
    SortWindows();
}

// Returns true when there is nothing to close. Closing is refused while the record editor is open.
// For a modified project, Cancel stops, Yes saves and a failed save stops, and No closes without
// saving. A fresh project is made when none remain, so the first open project can always become
// current.
bool TF_ROVAMain::CloseProjectCommand() {
    TProject* project = CurrentProject();
    if (!project) {
        return true;
    }
    if (RecordEditorOpen()) {
        ShowMessage(LoadText(608));
        return false;
    }
    if (project->Modified) {
        const TAnswer answer = AskYesNoCancel(SaveQuestion(*project));
        if (answer == TAnswer::Cancel) {
            return false;
        }
        if (answer == TAnswer::Yes && !SaveProjectCommand()) {
            return false;
        }
    }
    // Windows that refer to the project let go of it before it is destroyed.
    emit ProjectClosing(project);
    // The lock is released after the windows let go of the project and before it is closed.
    ReleaseProjectLock(project);
    CloseProject(project);
    if (OpenProjects().empty()) {
        NewProject();
    }
    SetCurrentProject(OpenProjects().front().get());
    Refresh();
    return true;
}

// Needs a second project, an accepted choice and a Yes. The program settings go into the current
// project's settings first, then the target gets a copy of those; only the target is marked
// modified.
void TF_ROVAMain::CloneProjectSettings() {
    TProject* current = CurrentProject();
    if (!current || OpenProjects().size() < 2) {
        return;
    }
    TF_SelectProject selection(current, this);
    if (selection.exec() != QDialog::Accepted || !selection.Chosen()) {
        return;
    }
    TProject* target = selection.Chosen();
    if (AskYesNo(LoadText(531) + target->Name + LoadText(532)) == TAnswer::Yes) {
        ProgramSettingsToProject(Settings(), current->Settings);
        target->Settings = current->Settings;
        target->Modified = true;
    }
}

// Runs only for a writable format, and then it fills both clipboards. An empty line list leaves
// the system clipboard unchanged. The text ends with a line break. The command states are updated
// in every case.
void TF_ROVAMain::CopyCommand() {
    TProject* project = CurrentProject();
    if (project && ClipboardFormatWritable(Settings().ClipboardFormat)) {
        RecordClipboard().Copy(*project);
        // The selected records as text of an exchange format, for other programs.
        const QStringList lines =
            ClipboardExportLines(*project, Settings().ClipboardFormat, Settings().UseYearZero);
        if (!lines.isEmpty()) {
            QGuiApplication::clipboard()->setText(lines.join(LineEnd) + LineEnd);
        }
    }
    UpdateClipboardCommands();
}

// NoTarget, TargetFixed and TargetLocked return without marking the project. TooManySteps shows
// its message but still marks the project modified and refreshes, as Pasted does.
void TF_ROVAMain::PasteCommand() {
    TProject* project = CurrentProject();
    if (!project) {
        return;
    }
    using TResult = TRecordClipboard::TPasteResult;
    switch (RecordClipboard().Paste(*project)) {
    case TResult::NoTarget:
        ShowMessage(LoadText(553));
        return;
    case TResult::TargetFixed:
        ShowMessage(LoadText(513) + LineEnd + LoadText(514));
        return;
    case TResult::TargetLocked:
        ShowMessage(LoadText(543) + LineEnd + LoadText(544));
        return;
    case TResult::TooManySteps:
        ShowMessage(LoadText(609) + LineEnd + LoadText(610));
        break;
    case TResult::Pasted:
        break;
    }
    project->Modified = true;
    Refresh();
}

// Nothing happens until something has been copied. The text window is created on first use and
// then reused.
void TF_ROVAMain::ShowClipboardCommand() {
    if (!RecordClipboard().EverCopied()) {
        return;
    }
    if (!Editor) {
        Editor = std::make_unique<TF_Editor>(this);
    }
    Editor->ShowText(RecordClipboard().Description());
}

// Passes when there is no project or no active group. The fixed check comes before the locked
// check, with the same messages that Paste uses.
bool TF_ROVAMain::ActiveGroupChangeable() {
    const TGroup* group = CurrentProject() ? CurrentProject()->ActiveGroup : nullptr;
    if (group && group->Fixed) {
        ShowMessage(LoadText(513) + LineEnd + LoadText(514));
        return false;
    }
    if (group && group->Locked) {
        ShowMessage(LoadText(543) + LineEnd + LoadText(544));
        return false;
    }
    return true;
}

// Returns the first candidate that QStandardPaths finds on the search path, or an empty string
// when none is installed.
QString TF_ROVAMain::FindTool(const QAction* tool) const {
    for (const QString& candidate : ToolCandidates(tool->objectName())) {
        const QString program = QStandardPaths::findExecutable(candidate);
        if (!program.isEmpty()) {
            return program;
        }
    }
    return QString();
}

// When no candidate is installed, the tool button does nothing and shows no message.
void TF_ROVAMain::RunTool(const QAction* tool) {
    const QString program = FindTool(tool);
    if (!program.isEmpty()) {
        RunHidden(program);
    }
}

// Opens the folder of the project file when its name is an absolute path. An empty or relative
// name opens the home folder.
void TF_ROVAMain::OpenFolderTool() {
    const TProject* project = CurrentProject();
    const QString file = project ? project->FileName : QString();
    const QString folder =
        QFileInfo(file).isAbsolute() ? QFileInfo(file).absolutePath() : QDir::homePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
