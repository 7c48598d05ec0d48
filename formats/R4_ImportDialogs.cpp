/*
 * Shared pieces of the import and export dialogs: the duplicate-keycode question mapped onto a
 * three-way question, one message for failed reads, a text viewer, the bottom button row, saving
 * export text with an append-or-overwrite question, and keeping an import dialog's place.
 * RestoreImportPlace and StoreImportPlace work as a pair. Geometry, files-pane height and folder
 * go through the reference members of TImportPlace into the caller's settings. The folder-tree
 * split goes to the registry under a name built from the dialog's class.
 */
#include "formats/R4_ImportDialogs.h"
#include "formats/R4_TextFile.h"
#include "formats/TF_FileBrowser.h"
#include "language/R4_Text.h"
#include "platform/R4_Dialogs.h"
#include "platform/R4_Registry.h"
#include "shell/TF_Editor.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <algorithm>

namespace {

constexpr int TextRecordWithKeycode = 5404;
constexpr int TextAlreadyExists = 5405;
constexpr int TextLoadAnyway = 5406;
constexpr int TextSkipRecord = 5407;
constexpr int TextCancel = 2001;
constexpr int TextFile = 3875;
constexpr int TextExists = 3876;
constexpr int TextAppend = 3877;
constexpr int TextOverwrite = 3878;
constexpr int TextCancelAsk = 3879;

/// The first size of an import dialog: room for the folder names beside the file list.
constexpr int FirstWidth = 720;
constexpr int FirstHeight = 540;

/// Where the split between folder tree and file list of each import dialog is kept.
const QString BrowserKey = QStringLiteral("Windows");

// The value name is the dialog's class name plus a fixed ending, so each dialog class keeps its
// own split under BrowserKey.
QString FolderSplitName(const QDialog& dialog) {
    return QString::fromLatin1(dialog.metaObject()->className()) + QStringLiteral("FolderSplit");
}

void RestoreFolderSplit(const QDialog& dialog, TF_FileBrowser& files) {
    try {
        const TExtRegistry registry(BrowserKey);
        if (registry.ValueExists(FolderSplitName(dialog))) {
            files.S_Split->restoreState(registry.ReadBinaryData(FolderSplitName(dialog)));
        }
    } catch (const ERegistryError&) {
        // A damaged value leaves the split as built.
    }
}

void StoreFolderSplit(const QDialog& dialog, const TF_FileBrowser& files) {
    try {
        TExtRegistry registry(BrowserKey);
        registry.WriteBinaryData(FolderSplitName(dialog), files.S_Split->saveState());
        registry.CloseKey();
    } catch (const ERegistryError&) {
        // The split is a convenience: a store that cannot be written loses only it.
    }
}

} // namespace

TDuplicateAnswer TAskingImportQuestions::AskDuplicate(const QString& keycode) {
    // Yes means Load anyway and No means Skip record; any other answer cancels the import.
    const TAnswer answer =
        AskThreeWay(LoadText(TextRecordWithKeycode) + keycode + LoadText(TextAlreadyExists),
                    LoadText(TextLoadAnyway), LoadText(TextSkipRecord), LoadText(TextCancel));
    switch (answer) {
    case TAnswer::Yes:
        return TDuplicateAnswer::LoadAnyway;
    case TAnswer::No:
        return TDuplicateAnswer::Skip;
    default:
        return TDuplicateAnswer::Cancel;
    }
}

void ShowReadProblems(const std::vector<TReadResult>& results) {
    QStringList problems;
    for (const TReadResult& result : results) {
        if (!result.Ok()) {
            problems.append(result.Text());
        }
    }
    if (!problems.isEmpty()) {
        ShowMessage(problems.join(QLatin1String("\r\n")));
    }
}

void ShowFileText(const QString& fileName, QWidget* parent) {
    QStringList lines;
    if (!QFileInfo(fileName).isFile() || !ReadTextLines(fileName, lines)) {
        return;
    }
    TF_Editor viewer(parent);
    viewer.setWindowTitle(QFileInfo(fileName).fileName());
    viewer.ShowText(lines.join(QLatin1Char('\n')));
}

QHBoxLayout* DialogButtonRow(QDialog& dialog, QPushButton* action, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    // The stretch pushes both buttons to the right end. The row has no parent until the caller
    // adds it to a layout.
    row->addStretch();
    row->addWidget(action);
    row->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return row;
}

bool SaveExportText(const QString& fileName, const QString& text, bool append) {
    QString error;
    if (WriteTextLines(fileName, text.split(QLatin1Char('\n')), append, &error)) {
        return true;
    }
    ShowMessage(fileName + QLatin1String("\r\n") + error);
    return false;
}

bool SaveExportTextAs(QWidget* parent, const QString& filter, const QString& suffix,
                      const QString& text) {
    const QString fileName = QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
    if (fileName.isEmpty()) {
        return false;
    }
    // The suffix is added only when none was typed: "rings" with suffix "txt" becomes "rings.txt",
    // while "rings.csv" stays as it is. The existence check runs on this final name.
    const QString target =
        QFileInfo(fileName).suffix().isEmpty() ? fileName + QLatin1Char('.') + suffix : fileName;
    bool append = false;
    if (QFileInfo::exists(target)) {
        const TAnswer answer =
            AskThreeWay(LoadText(TextFile) + target + LoadText(TextExists), LoadText(TextAppend),
                        LoadText(TextOverwrite), LoadText(TextCancelAsk));
        // Yes means Append and No means Overwrite; any other answer returns false without writing.
        if (answer != TAnswer::Yes && answer != TAnswer::No) {
            return false;
        }
        append = answer == TAnswer::Yes;
    }
    return SaveExportText(target, text, append);
}

void RestoreImportPlace(QDialog& dialog, QSplitter& panes, TF_FileBrowser& files,
                        const TImportPlace& place) {
    // Width and height never drop below 720 by 540, so a stored place that is too small or
    // inverted still gives a usable dialog.
    dialog.setGeometry(place.X1, place.Y1, std::max(FirstWidth, place.X2 - place.X1),
                       std::max(FirstHeight, place.Y2 - place.Y1));
    files.SetFolder(place.LastPath);
    RestoreFolderSplit(dialog, files);
    // Both panes get at least 100 pixels, and the dialog height is read after setGeometry.
    // Example: a dialog 540 high with FilesHeight 50 gives sizes 100 and 440.
    const int filesHeight = std::max(100, place.FilesHeight);
    panes.setSizes({filesHeight, std::max(100, dialog.height() - filesHeight)});
}

void StoreImportPlace(const QDialog& dialog, const QWidget& filesPane, const TF_FileBrowser& files,
                      const TImportPlace& place) {
    // The members are references, so these writes reach the caller's settings even through a const
    // TImportPlace; X2 and Y2 are the right and bottom edges.
    place.LastPath = files.Folder();
    place.X1 = dialog.x();
    place.Y1 = dialog.y();
    place.X2 = dialog.x() + dialog.width();
    place.Y2 = dialog.y() + dialog.height();
    place.FilesHeight = filesPane.height();
    StoreFolderSplit(dialog, files);
}
