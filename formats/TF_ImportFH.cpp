/*
 * Lets the user pick Heidelberg records from files and reads them into the current project's
 * active group. Clicking a file lists its records through ListHeidelbergRecords; the move buttons
 * and double clicks append (file, record number) pairs to Chosen, which LV_Chosen shows row for
 * row, and ListFile checks the records already chosen. When the dialog is accepted, done falls
 * back to the selection if Chosen is empty, stores the window's place, reads each chosen record
 * with ReadHeidelberg through one TRecordImport, and empties Chosen. The place and the splitter
 * are restored from the settings on every show.
 */
#include "formats/TF_ImportFH.h"
#include "formats/R4_Files.h"
#include "formats/R4_ImportDialogs.h"
#include "formats/TF_FileBrowser.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"
#include "shell/R4_CompanionLink.h"
#include "shell/TF_Progress.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int TextCaption = 5400;
constexpr int TextFiles = 5401;
constexpr int TextRecords = 5402;
constexpr int TextInfo = 5403;
constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int TextNothingChosen = 34000;

// Entry 0 holds the Heidelberg masks and entry 1 all files; a record counts as FH-filtered only
// when it is added while entry 0 is chosen.
const QString FHFilters = QStringLiteral("FH files|*.fh;*.rh|All files|*.*");

} // namespace

TF_ImportFH::TF_ImportFH(QWidget* parent)
    : QDialog(parent), P_Files(new TF_FileBrowser), S_Panes(new QSplitter(Qt::Vertical)),
      GB_Files(new QGroupBox), GB_Records(new QGroupBox), LV_Records(new QListWidget),
      LV_Chosen(new QListWidget), B_Add(new QPushButton(QStringLiteral(">"))),
      B_AddAll(new QPushButton(QStringLiteral(">>"))),
      B_Remove(new QPushButton(QStringLiteral("<"))),
      B_RemoveAll(new QPushButton(QStringLiteral("<<"))), B_Ok(new QPushButton),
      B_Cancel(new QPushButton) {
    SetHelpContext(*this, 6);
    P_Files->SetFilters(FHFilters);
    auto* files = new QVBoxLayout(GB_Files);
    files->addWidget(P_Files);

    LV_Records->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LV_Chosen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* button : {B_Add, B_AddAll, B_Remove, B_RemoveAll}) {
        // Narrow, so that the record lists get the width.
        button->setMaximumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("<<<<")));
        moves->addWidget(button);
    }
    moves->addStretch();
    auto* records = new QHBoxLayout(GB_Records);
    records->addWidget(LV_Records, 1);
    records->addLayout(moves);
    records->addWidget(LV_Chosen, 1);

    S_Panes->addWidget(GB_Files);
    S_Panes->addWidget(GB_Records);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(S_Panes, 1);
    layout->addLayout(DialogButtonRow(*this, B_Ok, B_Cancel));
    B_Ok->setDefault(true);

    connect(P_Files, &TF_FileBrowser::FileClicked, this, &TF_ImportFH::ListFile);
    // A double-clicked file is listed and every one of its records is chosen.
    connect(P_Files, &TF_FileBrowser::FileDoubleClicked, this, [this](const QString& file) {
        ListFile(file);
        AddRecords(true);
    });
    connect(B_Add, &QPushButton::clicked, this, [this] { AddRecords(false); });
    connect(B_AddAll, &QPushButton::clicked, this, [this] { AddRecords(true); });
    connect(B_Remove, &QPushButton::clicked, this, [this] { RemoveChosen(false); });
    connect(B_RemoveAll, &QPushButton::clicked, this, [this] { RemoveChosen(true); });
    connect(LV_Records, &QListWidget::itemDoubleClicked, this, [this] { AddRecords(false); });
    connect(LV_Chosen, &QListWidget::itemDoubleClicked, this, [this] { RemoveChosen(false); });
    connect(B_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TF_ImportFH::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    GB_Files->setTitle(LoadText(TextFiles));
    GB_Records->setTitle(LoadText(TextRecords));
    P_Files->B_Info->setText(LoadText(TextInfo));
    B_Ok->setText(LoadText(TextOk));
    B_Cancel->setText(LoadText(TextCancel));
}

TImportPlace TF_ImportFH::SettingsPlace() {
    TSettings& settings = Settings();
    return {settings.FHImportX1, settings.FHImportY1,          settings.FHImportX2,
            settings.FHImportY2, settings.FHImportFilesHeight, settings.FHImportLastPath};
}

void TF_ImportFH::showEvent(QShowEvent* event) {
    ApplyTexts();
    RestoreImportPlace(*this, *S_Panes, *P_Files, SettingsPlace());
    QDialog::showEvent(event);
}

// Accepting with nothing chosen falls back to ChooseSelection; when that finds nothing too, the
// message is shown and the dialog stays open. Cancelling still stores the place and empties the
// list, so each opening starts with no choices.
void TF_ImportFH::done(int result) {
    if (result == QDialog::Accepted && Chosen.empty() && !ChooseSelection()) {
        // Closing now would import nothing without a word.
        ShowMessage(LoadText(TextNothingChosen));
        return;
    }
    StoreImportPlace(*this, *GB_Files, *P_Files, SettingsPlace());
    // Without a current project the choices are dropped unread.
    if (result == QDialog::Accepted && CurrentProject()) {
        ImportChosen(*CurrentProject());
    }
    Chosen.clear();
    LV_Chosen->clear();
    QDialog::done(result);
}

bool TF_ImportFH::IsChosen(const QString& fileName, int recordNumber) const {
    return std::any_of(Chosen.begin(), Chosen.end(), [&](const TRecObject& entry) {
        return entry.FileName == fileName && entry.RecordNumber == recordNumber;
    });
}

// ListedFile is set even when listing fails. The record number of each row is its row + 1, so rows
// must follow the records' order in the file.
void TF_ImportFH::ListFile(const QString& fileName) {
    ListedFile = fileName;
    LV_Records->clear();
    QStringList entries;
    const TReadResult result = ListHeidelbergRecords(fileName, entries);
    if (!result.Ok()) {
        // Why nothing is listed, in a line that cannot be chosen.
        LV_Records->addItem(result.Text());
        // The error line is not enabled, so AddRecords skips it.
        LV_Records->item(0)->setFlags(Qt::NoItemFlags);
        return;
    }
    LV_Records->addItems(entries);
    for (int row = 0; row < LV_Records->count(); ++row) {
        QListWidgetItem* item = LV_Records->item(row);
        // A mark only: the buttons and double clicks choose records.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setCheckState(IsChosen(fileName, row + 1) ? Qt::Checked : Qt::Unchecked);
    }
}

void TF_ImportFH::AddRecords(bool all) {
    for (int row = 0; row < LV_Records->count(); ++row) {
        QListWidgetItem* item = LV_Records->item(row);
        // Skips rows not selected unless all are taken, disabled rows and records already chosen:
        // with record 2 of three chosen, adding all adds 1 and 3.
        if ((!all && !item->isSelected()) || !(item->flags() & Qt::ItemIsEnabled) ||
            IsChosen(ListedFile, row + 1)) {
            continue;
        }
        Chosen.push_back({ListedFile, P_Files->FilterIndex() == 0, row + 1});
        item->setCheckState(Qt::Checked);
    }
    ShowChosen();
}

// Selected rows of the listed file come first; only when they give nothing is each selected file,
// or else the file under the cursor, listed and taken whole, leaving the last one listed.
bool TF_ImportFH::ChooseSelection() {
    AddRecords(false);
    if (!Chosen.empty()) {
        return true;
    }
    QStringList files = P_Files->SelectedFiles();
    if (files.isEmpty() && !P_Files->CurrentFile().isEmpty()) {
        files.append(P_Files->CurrentFile());
    }
    for (const QString& file : files) {
        ListFile(file);
        AddRecords(true);
    }
    return !Chosen.empty();
}

void TF_ImportFH::RemoveChosen(bool all) {
    // Rows of LV_Chosen match indexes of Chosen, as ShowChosen builds them in order; walking from
    // the last row keeps erasing from shifting the rows still to check.
    for (int row = LV_Chosen->count() - 1; row >= 0; --row) {
        if (all || LV_Chosen->item(row)->isSelected()) {
            Chosen.erase(Chosen.begin() + row);
        }
    }
    ShowChosen();
    // Listing the file again clears the marks of records removed.
    ListFile(ListedFile);
}

void TF_ImportFH::ShowChosen() {
    LV_Chosen->clear();
    for (const TRecObject& entry : Chosen) {
        // Each entry shows as the file's name and record number, for example "oak.fh [3]".
        LV_Chosen->addItem(QStringLiteral("%1 [%2]")
                               .arg(QFileInfo(entry.FileName).fileName())
                               .arg(entry.RecordNumber));
    }
}

void TF_ImportFH::ImportChosen(TProject& project) {
    // The progress window is optional and cannot be aborted here; each chosen record is one step.
    TF_Progress* progress = F_Progress();
    if (progress) {
        progress->Begin(QString(), static_cast<int>(Chosen.size()));
        progress->HideAbort();
    }
    TAskingImportQuestions questions;
    TRecordImport import(project, questions);
    std::vector<TReadResult> problems;
    for (const TRecObject& entry : Chosen) {
        auto record = std::make_unique<TRecord>();
        // Every record is owned by the active group before it is read.
        record->Owner = project.ActiveGroup;
        TReadResult result = ReadHeidelberg(record.get(), entry.FileName, entry.RecordNumber,
                                            ReadOptionsFromSettings());
        if (progress) {
            progress->Step();
            progress->SetText(record->Keycode);
        }
        // A record that cannot be read is collected and skipped; all problems are shown together
        // at the end.
        if (!result.Ok()) {
            problems.push_back(result);
            continue;
        }
        // When Add refuses a record, the rest go unread; Finish still runs for those already
        // added.
        if (!import.Add(std::move(record))) {
            break;
        }
    }
    import.Finish();
    if (progress) {
        progress->End();
    }
    ShowReadProblems(problems);
}
