#pragma once

#include "formats/R4_Files.h"
#include "formats/R4_Import.h"

#include <QString>
#include <vector>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QSplitter;
class QWidget;
class TF_FileBrowser;

/// The duplicate-keycode question of the import dialogs: "A record with the keycode ...
/// already exists!" with "Load anyway", "Skip record" and "&Cancel".
class TAskingImportQuestions : public TImportQuestions {
public:
    TDuplicateAnswer AskDuplicate(const QString& keycode) override;
};

/// Shows the problems of reads that did not succeed, file name and line each, in one message;
/// nothing when all succeeded.
void ShowReadProblems(const std::vector<TReadResult>& results);

/// Shows a text file in the program's text viewer, modally; nothing when it cannot be read.
void ShowFileText(const QString& fileName, QWidget* parent);

/// The bottom row of the exchange dialogs: their action button and Cancel at its right end;
/// Cancel rejects the dialog, the caller connects the action.
QHBoxLayout* DialogButtonRow(QDialog& dialog, QPushButton* action, QPushButton* cancel);

/// Writes the text of an export dialog to a file, appended or replacing it; a failure is
/// shown with the file name. True when written.
bool SaveExportText(const QString& fileName, const QString& text, bool append);

/// The Save button of the export dialogs: asks for the file (adding the suffix when none was
/// typed), asks to append, overwrite or cancel when it exists, then writes. True when written.
bool SaveExportTextAs(QWidget* parent, const QString& filter, const QString& suffix,
                      const QString& text);

/// Where the settings keep an import dialog's place, its file pane's height and last folder.
struct TImportPlace {
    int& X1;
    int& Y1;
    int& X2;
    int& Y2;
    int& FilesHeight;
    QString& LastPath;
};

/// Puts an import dialog where the settings say, with its file pane's height and folder.
void RestoreImportPlace(QDialog& dialog, QSplitter& panes, TF_FileBrowser& files,
                        const TImportPlace& place);

/// Keeps the dialog's place, the height of its file pane and its folder in the settings.
void StoreImportPlace(const QDialog& dialog, const QWidget& filesPane, const TF_FileBrowser& files,
                      const TImportPlace& place);
