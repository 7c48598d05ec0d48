#pragma once

#include <QString>
#include <optional>

class TProject;
class TProgressSink;

/// What the Open, Save and Save As commands need from the window layer. The main window
/// implements it with its dialogs; tests implement it with scripted answers.
class TProjectDialogs {
public:
    virtual ~TProjectDialogs() = default;

    /// The save dialog (title 506, filter 501 | 502, extension "r4p") proposing proposedName
    /// in folder (empty: the dialog's own choice). Empty when cancelled.
    virtual QString AskSaveFileName(const QString& proposedName, const QString& folder) = 0;
    /// The open dialog (title 500, same filter). Empty when cancelled.
    virtual QString AskOpenFileName() = 0;
    /// The password dialog; no value when cancelled.
    virtual std::optional<QString> AskPassword() = 0;
    /// A modal message box with an OK button.
    virtual void ShowMessage(const QString& text) = 0;
    /// The text of the main window's status panel (empty clears it).
    virtual void SetStatusText(const QString& text) = 0;
    /// The record editor window is open (Save As is refused meanwhile).
    virtual bool RecordEditorOpen() = 0;
    /// Puts a file into the main window's history list under caption.
    virtual void AddToHistory(const QString& caption, const QString& fileName) = 0;
    /// Title, project window, record list and graphs show the current project again.
    virtual void Refresh() = 0;
    /// Where loading and saving report progress; may be null.
    virtual TProgressSink* Progress() = 0;
};

/// File Save: Save As first when the project has no file yet, then the password check of a
/// locked project, SaveProject, the history entry. Returns true when the file was written.
bool SaveCommand(TProject& project, TProjectDialogs& dialogs);

/// File Save As: refused with 608 while the record editor is open; otherwise the save
/// dialog, then the Save command's steps on the chosen name. FileName becomes the chosen
/// name only when the file was written.
bool SaveAsCommand(TProject& project, TProjectDialogs& dialogs);

/// File Open: the open dialog, then OpenProjectFile. Returns LoadProject's result, or -1 when
/// the dialog was cancelled.
int OpenCommand(TProjectDialogs& dialogs);

/// Opens fileName as a new current project (with the safety copy when BackupTMPCopy is on).
/// On failure the message of the result is shown, the new project is closed and the
/// previously current project is current again. Returns LoadProject's result.
int OpenProjectFile(const QString& fileName, TProjectDialogs& dialogs);

/// The history caption of a project file: name + " [" + file name + "]".
QString HistoryCaption(const TProject& project);
