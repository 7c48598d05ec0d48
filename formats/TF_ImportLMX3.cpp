/*
 * Shows what an image measurement file holds and imports one file, a selection or a whole folder
 * tree of such files into the current project. Clicking a file calls AnalyseFile, which reads the
 * file and fills the two-column content list; AnalysedFile remembers the file so the resolution
 * controls can refill the list. ImportFiles passes the chosen files to ImportFile, which reads
 * each file again, builds its records with the resolution from ResolutionFor and adds them through
 * a TRecordImport, optionally after the header step. Problems from all files are gathered and
 * shown once. Folder, place, header switch and resolution are restored on show and stored on
 * close.
 */
#include "formats/TF_ImportLMX3.h"
#include "formats/R4_Import.h"
#include "formats/R4_ImportDialogs.h"
#include "formats/TF_FileBrowser.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_RecordEditor.h"
#include "model/R4_Settings.h"
#include "model/TF_EditRecord.h"
#include "platform/R4_Dialogs.h"
#include "shell/R4_CompanionLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int HelpContext = 22;
constexpr int TextCaption = 5400;
constexpr int TextTitle = 8100;
constexpr int TextContent = 5416;
constexpr int TextImport = 8104;
constexpr int TextClose = 8105;
constexpr int TextEditHeader = 8106;
constexpr int TextLoadFolder = 8110;
constexpr int TextRecursively = 8111;

const QString LMXFilters = QStringLiteral("LMX measuring files|*.lmx;*.lmxx;*.lmx4|All files|*.*");

QString KindText(TLMXKind kind) {
    switch (kind) {
    case TLMXKind::Binary:
        return QStringLiteral("LMX 3.x measuring file");
    case TLMXKind::Extended:
        return QStringLiteral("LMX extended measuring file");
    case TLMXKind::Project:
        return QStringLiteral("LMX 4.x project file");
    case TLMXKind::None:
        break;
    }
    return QString();
}

/// Whether a problem or a note belongs in the message after an import.
void CollectProblems(const TReadResult& result, QStringList& problems) {
    // A failed read adds its own text, and each warning is prefixed with the file name, as in
    // "a.lmx: ...". The caller must therefore set FileName, as ImportFile does for the record
    // step.
    if (!result.Ok()) {
        problems.append(result.Text());
    }
    for (const QString& warning : result.Warnings) {
        problems.append(result.FileName + QStringLiteral(": ") + warning);
    }
}

} // namespace

TF_ImportLMX3::TF_ImportLMX3(QWidget* parent)
    : QDialog(parent), P_Files(new TF_FileBrowser), S_Panes(new QSplitter(Qt::Horizontal)),
      L_Content(new QLabel), LV_Content(new QTreeWidget), CB_EditHeader(new QCheckBox),
      CB_DPI(new QCheckBox(QStringLiteral("DPI"))), E_DPI(new QSpinBox), B_Import(new QPushButton),
      B_Close(new QPushButton) {
    SetHelpContext(*this, HelpContext);
    P_Files->SetFilters(LMXFilters);
    // The files are binary or long XML: the list at the right says what they hold.
    P_Files->B_Info->hide();
    LV_Content->setColumnCount(2);
    LV_Content->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    LV_Content->setRootIsDecorated(false);
    LV_Content->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The spin box never goes below 1, which AddResolutionRows relies on when it copies a file's
    // resolution into it.
    E_DPI->setRange(1, 100000);
    auto* resolution = new QHBoxLayout;
    resolution->addWidget(CB_DPI);
    resolution->addWidget(E_DPI, 1);
    auto* right = new QWidget;
    auto* content = new QVBoxLayout(right);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(L_Content);
    content->addWidget(LV_Content, 1);
    content->addWidget(CB_EditHeader);
    content->addLayout(resolution);
    content->addWidget(B_Import);
    S_Panes->addWidget(P_Files);
    S_Panes->addWidget(right);
    S_Panes->setStretchFactor(0, 1);
    S_Panes->setStretchFactor(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(B_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(S_Panes, 1);
    layout->addLayout(bottom);

    connect(P_Files, &TF_FileBrowser::FileClicked, this, &TF_ImportLMX3::ShowSelection);
    // A double click imports the file at once, without Import. AnalyseFile first brings the
    // content list and AnalysedFile up to date.
    connect(P_Files, &TF_FileBrowser::FileDoubleClicked, this, [this](const QString& file) {
        AnalyseFile(file);
        if (CurrentProject()) {
            ImportFiles(*CurrentProject(), {file});
        }
    });
    // Both resolution controls refill the list for the remembered file, so it shows the resolution
    // an import would now use. editingFinished avoids a re-read for every digit typed.
    connect(CB_DPI, &QCheckBox::toggled, this, [this] { AnalyseFile(AnalysedFile); });
    connect(E_DPI, &QSpinBox::editingFinished, this, [this] { AnalyseFile(AnalysedFile); });
    connect(B_Import, &QPushButton::clicked, this, &TF_ImportLMX3::B_ImportClick);
    connect(B_Close, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_ImportLMX3::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption) + QStringLiteral(" - ") + LoadText(TextTitle));
    L_Content->setText(QStringLiteral(" ") + LoadText(TextContent));
    CB_EditHeader->setText(LoadText(TextEditHeader));
    B_Import->setText(LoadText(TextImport));
    B_Close->setText(LoadText(TextClose));
}

void TF_ImportLMX3::showEvent(QShowEvent* event) {
    ApplyTexts();
    const TSettings& s = Settings();
    // The stored corners become position and size, at least 720 by 480: stored X1 100 and X2 500
    // give a width of 720, not 400.
    setGeometry(s.LMXImportX1, s.LMXImportY1, std::max(720, s.LMXImportX2 - s.LMXImportX1),
                std::max(480, s.LMXImportY2 - s.LMXImportY1));
    P_Files->SetFolder(s.LMXImportLastPath);
    CB_EditHeader->setChecked(s.LMXEditHeader);
    E_DPI->setValue(static_cast<int>(s.LMXLastDPI));
    QDialog::showEvent(event);
}

void TF_ImportLMX3::done(int result) {
    TSettings& s = Settings();
    s.LMXImportLastPath = P_Files->Folder();
    s.LMXImportX1 = x();
    s.LMXImportY1 = y();
    // The corners are stored rather than the size, matching how showEvent reads them.
    s.LMXImportX2 = x() + width();
    s.LMXImportY2 = y() + height();
    s.LMXEditHeader = CB_EditHeader->isChecked();
    s.LMXLastDPI = E_DPI->value();
    QDialog::done(result);
}

void TF_ImportLMX3::AddRow(const QString& name, const QString& value) {
    new QTreeWidgetItem(LV_Content, {name, value});
}

int TF_ImportLMX3::ResolutionFor(const TLMXFile& file) const {
    return LMXResolution(file, CB_DPI->isChecked(), E_DPI->value());
}

void TF_ImportLMX3::AddResolutionRows(const TLMXFile& file) {
    const int used = ResolutionFor(file);
    // With the override on, or when the file states no resolution, the row is labelled Assigned
    // DPI. Otherwise the file's own value is shown and copied into the spin box, raised to the
    // spin box minimum when lower.
    if (CB_DPI->isChecked() || file.Dpi <= 0) {
        AddRow(QStringLiteral("Assigned DPI"), QString::number(used));
        return;
    }
    AddRow(QStringLiteral("DPI"), QString::number(used));
    E_DPI->setValue(std::max(E_DPI->minimum(), used));
}

void TF_ImportLMX3::ShowSelection() {
    const QStringList files = P_Files->SelectedFiles();
    // AnalysedFile is cleared. The single row keeps the list non-empty, so Import takes the
    // selection instead of offering the folder.
    if (files.size() > 1) {
        AnalysedFile.clear();
        LV_Content->clear();
        AddRow(QStringLiteral("Multiple files selected"), QString());
        return;
    }
    // With nothing selected, the browser's current file is analysed.
    AnalyseFile(files.isEmpty() ? P_Files->CurrentFile() : files.front());
}

void TF_ImportLMX3::AnalyseFile(const QString& fileName) {
    AnalysedFile = fileName;
    LV_Content->clear();
    // An empty name or a file of no known kind leaves the list empty, and an empty list makes
    // Import offer the folder instead.
    if (fileName.isEmpty() || LMXKindOf(fileName) == TLMXKind::None) {
        return;
    }
    TLMXFile file;
    const TReadResult result = ReadLMXFile(fileName, file);
    // A read failure still shows one row, with the kind found from the name and the message, so
    // Import then tries this file and reports the problem.
    if (!result.Ok()) {
        AddRow(KindText(LMXKindOf(fileName)), result.Message);
        return;
    }
    AddRow(KindText(file.Kind), QFileInfo(fileName).fileName());
    AddRow(QStringLiteral("Image Filename"), file.ImageFileName);
    // Binary files report index points and measurements. The other kinds report their paths,
    // numbered from 0.
    if (file.Kind == TLMXKind::Binary) {
        AddResolutionRows(file);
        AddRow(QStringLiteral("Index points"), QString::number(file.CountPoints(LMXIndexPoint)));
        AddRow(QStringLiteral("Measurements"),
               QString::number(file.CountPoints(LMXMeasurementPoint)));
        return;
    }
    AddResolutionRows(file);
    AddRow(QStringLiteral("Number of paths"), QString::number(file.Paths.size()));
    for (size_t i = 0; i < file.Paths.size(); ++i) {
        AddRow(QStringLiteral("Path ") + QString::number(i), file.Paths[i].Name);
    }
}

void TF_ImportLMX3::B_ImportClick() {
    TProject* project = CurrentProject();
    if (!project) {
        return;
    }
    // An empty list means no file of a known kind is analysed. In that case the whole folder tree
    // is offered after a yes/no question.
    if (LV_Content->topLevelItemCount() == 0) {
        const QString folder = P_Files->Folder();
        if (AskYesNo(LoadText(TextLoadFolder) + folder + LoadText(TextRecursively)) ==
            TAnswer::Yes) {
            ImportFiles(*project, FolderFiles());
        }
        return;
    }
    // The selection is used first. Without one, the analysed file is used, which may be a failed
    // read that then only produces a problem message.
    QStringList files = P_Files->SelectedFiles();
    if (files.isEmpty()) {
        files.append(AnalysedFile);
    }
    ImportFiles(*project, files);
}

QStringList TF_ImportLMX3::FolderFiles() const {
    QStringList files;
    // The walk callback returns true, so it goes on through every sub-folder. Within a folder,
    // files come sorted by name.
    WalkFolders(P_Files->Folder(), [&files](const QString& folder) {
        const QFileInfoList found = QDir(folder).entryInfoList(
            {QStringLiteral("*.lmx"), QStringLiteral("*.lmxx"), QStringLiteral("*.lmx4")},
            QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& file : found) {
            files.append(file.filePath());
        }
        return true;
    });
    return files;
}

int TF_ImportLMX3::ImportFiles(TProject& project, const QStringList& files) {
    QStringList problems;
    int added = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Files of unknown kind are skipped without a message. ImportFile returning false, after a
    // cancelled question, stops the remaining files.
    for (const QString& fileName : files) {
        if (LMXKindOf(fileName) != TLMXKind::None &&
            !ImportFile(project, fileName, problems, added)) {
            break;
        }
    }
    // The cursor is restored before the message, so the message does not appear under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!problems.isEmpty()) {
        ShowMessage(problems.join(QLatin1String("\r\n")));
    }
    return added;
}

bool TF_ImportLMX3::ImportFile(TProject& project, const QString& fileName, QStringList& problems,
                               int& added) {
    TLMXFile file;
    const TReadResult read = ReadLMXFile(fileName, file);
    CollectProblems(read, problems);
    // An unreadable file is reported but does not stop the other files.
    if (!read.Ok()) {
        return true;
    }
    TRecordList records;
    TReadResult made =
        LMXRecords(fileName, file, ResolutionFor(file), Settings().RoundLMXDistances, records);
    // The record step's result gets the file name, so its warnings are prefixed in the message.
    made.FileName = fileName;
    CollectProblems(made, problems);
    if (records.empty()) {
        return true;
    }
    // Only an XML file with two or more paths gets its own group, named after the file and placed
    // below the active group. A binary file or a single-path file goes into the active group.
    const bool ownGroup = file.Kind != TLMXKind::Binary && file.Paths.size() >= 2;
    TGroup* target = ownGroup ? AddImportGroup(project, LMXBaseName(fileName), project.ActiveGroup)
                              : project.ActiveGroup;
    TAskingImportQuestions questions;
    TRecordImport import(project, questions, target);
    for (auto& record : records) {
        // A cancelled header step skips the rest of this file.
        if (CB_EditHeader->isChecked() && !EditHeader(*record)) {
            break;
        }
        if (!import.Add(std::move(record))) {
            break;
        }
    }
    // Finish also runs after a break, so records added before a cancelled header step stay.
    added += import.Finish();
    // The file's group is made before the questions; with none of its records it goes again.
    if (ownGroup && import.AddedCount() == 0) {
        project.DeleteGroup(target);
    }
    // A cancelled header step does not cancel the import, so the next files are still imported.
    // Only a cancelled question stops them.
    return !import.Cancelled();
}

bool TF_ImportLMX3::EditHeader(TRecord& record) {
    // The editor works on a copy, so a cancel leaves the record as read. Only an accepted edit is
    // copied back.
    TRecord scratch;
    CopyRecord(&record, &scratch);
    TF_EditRecord editor(this);
    if (editor.Execute(&scratch, &scratch, ModeEditHeader) == ModeCancelled) {
        return false;
    }
    CopyRecord(&scratch, &record);
    return true;
}
