#include "model/R4_ProjectCommands.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"

#include <QFileInfo>

namespace {

constexpr int TextFile = 503;
constexpr int TextNotProjectFile = 504;
constexpr int TextSavingFailed = 505;
constexpr int TextWrongPassword = 515;
constexpr int TextNotSaved = 516;
constexpr int TextAlreadyOpened = 517;
constexpr int TextMakingBackup = 540;
constexpr int TextCloseEditorFirst = 608;

const QString LineBreak = QStringLiteral("\r\n");

/// The password check of a locked project. A plain-text password from an older file is
/// replaced by its stored form once it has been entered correctly.
bool PasswordAccepted(TProject& project, TProjectDialogs& dialogs) {
    if (!project.Locked) {
        return true;
    }
    const std::optional<QString> entered = dialogs.AskPassword();
    if (!entered) {
        return false;
    }
    if (!PasswordMatches(project, *entered)) {
        dialogs.ShowMessage(LoadText(TextWrongPassword) + LineBreak + LoadText(TextNotSaved));
        return false;
    }
    if (!IsStoredPasswordForm(project.Password)) {
        SetPassword(project, *entered);
    }
    return true;
}

bool SaveTo(TProject& project, const QString& fileName, TProjectDialogs& dialogs) {
    if (!PasswordAccepted(project, dialogs)) {
        return false;
    }
    if (&project == CurrentProject()) {
        // The program's settings are the current project's: the file carries them.
        ProgramSettingsToProject(Settings(), project.Settings);
    }
    if (SaveProject(project, fileName, dialogs.Progress()) != 0) {
        dialogs.ShowMessage(LoadText(TextSavingFailed));
        return false;
    }
    project.Modified = false;
    dialogs.AddToHistory(HistoryCaption(project), project.FileName);
    dialogs.Refresh();
    return true;
}

QString LoadFailureMessage(int result, const QString& fileName) {
    switch (result) {
    case LoadNotProjectFile:
        return LoadText(TextFile) + fileName + LineBreak + LoadText(TextNotProjectFile);
    case LoadNotExclusive:
        return LoadText(TextAlreadyOpened);
    default:
        return QString();
    }
}

} // namespace

QString HistoryCaption(const TProject& project) {
    return project.Name + QStringLiteral(" [") + project.FileName + QLatin1Char(']');
}

bool SaveCommand(TProject& project, TProjectDialogs& dialogs) {
    if (!HasFileName(project)) {
        return SaveAsCommand(project, dialogs);
    }
    return SaveTo(project, project.FileName, dialogs);
}

bool SaveAsCommand(TProject& project, TProjectDialogs& dialogs) {
    if (dialogs.RecordEditorOpen()) {
        dialogs.ShowMessage(LoadText(TextCloseEditorFirst));
        return false;
    }
    const QString folder = HasFileName(project) ? QFileInfo(project.FileName).path() : QString();
    const QString fileName = dialogs.AskSaveFileName(project.Name + QStringLiteral(".r4p"), folder);
    return !fileName.isEmpty() && SaveTo(project, fileName, dialogs);
}

int OpenCommand(TProjectDialogs& dialogs) {
    const QString fileName = dialogs.AskOpenFileName();
    return fileName.isEmpty() ? -1 : OpenProjectFile(fileName, dialogs);
}

int OpenProjectFile(const QString& fileName, TProjectDialogs& dialogs) {
    if (Settings().BackupTMPCopy) {
        dialogs.SetStatusText(LoadText(TextMakingBackup));
        MakeOpenCopy(fileName);
        dialogs.SetStatusText(QString());
    }
    TProject* previous = CurrentProject();
    TProject* opened = NewProject();
    const int result = LoadProject(*opened, fileName, dialogs.Progress());
    if (result == LoadOk) {
        if (Settings().LoadProjectSettingsFromXML) {
            ProjectSettingsToProgram(opened->Settings, Settings());
        }
        dialogs.AddToHistory(HistoryCaption(*opened), opened->FileName);
    } else {
        const QString message = LoadFailureMessage(result, fileName);
        if (!message.isEmpty()) {
            dialogs.ShowMessage(message);
        }
        CloseProject(opened);
        SetCurrentProject(previous);
    }
    dialogs.Refresh();
    return result;
}
