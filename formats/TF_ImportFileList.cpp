/*
 * Lets the user gather whole files from the file browser into an ordered import list and import
 * them into the current project. Each subclass supplies the preview, the reading, the provenance
 * line and the settings place for its format. Clicking a file sets PreviewedFile and fills the
 * preview, Add copies that name into the list, and UpdateButtons recomputes the enabled buttons
 * after every such change. On Ok, ImportListed reads the listed files in list order, passes each
 * record through CompleteRecord and hands it to a TRecordImport. Each showing starts from a fresh
 * header template and an empty list.
 */
#include "formats/TF_ImportFileList.h"
#include "formats/R4_Import.h"
#include "formats/R4_ImportDialogs.h"
#include "formats/R4_TextFile.h"
#include "formats/TF_FileBrowser.h"
#include "formats/TF_Info.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "model/TF_EditRecord.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int TextCaption = 5400;
constexpr int TextFiles = 5401;
constexpr int TextViewSource = 5408;
constexpr int TextEditHeader = 5410;
constexpr int TextAdd = 5412;
constexpr int TextRemove = 5413;
constexpr int TextClear = 5414;
constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int TextImportList = 30500;

} // namespace

TF_ImportFileList::TF_ImportFileList(const QString& filters, const QString& templateKeycode,
                                     QWidget* parent)
    : QDialog(parent), P_Files(new TF_FileBrowser), S_Panes(new QSplitter(Qt::Vertical)),
      GB_Files(new QGroupBox), M_Preview(new QPlainTextEdit), L_List(new QLabel),
      LV_List(new QListWidget), B_Add(new QPushButton), B_Remove(new QPushButton),
      B_Clear(new QPushButton), B_EditHeader(new QPushButton), B_Ok(new QPushButton),
      B_Cancel(new QPushButton), TemplateKeycode(templateKeycode) {
    P_Files->SetFilters(filters);
    auto* files = new QVBoxLayout(GB_Files);
    files->addWidget(P_Files);
    M_Preview->setReadOnly(true);
    M_Preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    M_Preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {B_Add, B_Remove, B_Clear, B_EditHeader}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* list = new QVBoxLayout;
    list->addWidget(L_List);
    list->addWidget(LV_List, 1);
    auto* lower = new QWidget;
    auto* lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(M_Preview, 3);
    lowerLayout->addLayout(list, 2);
    lowerLayout->addLayout(buttons);
    S_Panes->addWidget(GB_Files);
    S_Panes->addWidget(lower);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(S_Panes, 1);
    layout->addLayout(DialogButtonRow(*this, B_Ok, B_Cancel));
    B_Ok->setDefault(true);

    connect(P_Files, &TF_FileBrowser::FileClicked, this, &TF_ImportFileList::PreviewFile);
    // A double click previews first, because AddPreviewed works on PreviewedFile. The enabled
    // state of Add then decides, so only a file with a non-empty preview that is not yet listed
    // gets added.
    connect(P_Files, &TF_FileBrowser::FileDoubleClicked, this, [this](const QString& file) {
        PreviewFile(file);
        if (B_Add->isEnabled()) {
            AddPreviewed();
        }
    });
    connect(B_Add, &QPushButton::clicked, this, &TF_ImportFileList::AddPreviewed);
    connect(B_Remove, &QPushButton::clicked, this, &TF_ImportFileList::RemoveSelected);
    connect(B_Clear, &QPushButton::clicked, this, &TF_ImportFileList::ClearList);
    connect(B_EditHeader, &QPushButton::clicked, this, &TF_ImportFileList::B_EditHeaderClick);
    connect(LV_List, &QListWidget::itemClicked, this, &TF_ImportFileList::ListClicked);
    connect(LV_List, &QListWidget::itemDoubleClicked, this, &TF_ImportFileList::RemoveSelected);
    // Without a current project nothing happens and the dialog stays open. It also stays open when
    // ImportListed reports a read failure or a cancelled question.
    connect(B_Ok, &QPushButton::clicked, this, [this] {
        if (CurrentProject() && ImportListed(*CurrentProject())) {
            accept();
        }
    });
    ResetHeaderTemplate();
}

TF_ImportFileList::~TF_ImportFileList() = default;

void TF_ImportFileList::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    GB_Files->setTitle(LoadText(TextFiles));
    P_Files->B_Info->setText(LoadText(TextViewSource));
    L_List->setText(LoadText(TextImportList));
    B_Add->setText(LoadText(TextAdd));
    B_Remove->setText(LoadText(TextRemove));
    B_Clear->setText(LoadText(TextClear));
    B_EditHeader->setText(LoadText(TextEditHeader));
    B_Ok->setText(LoadText(TextOk));
    B_Cancel->setText(LoadText(TextCancel));
}

// The template is replaced, not cleared, so header lines, location and species edited for one
// import do not carry over to the next showing.
void TF_ImportFileList::ResetHeaderTemplate() {
    HeaderTemplate = std::make_unique<TRecord>();
    HeaderTemplate->Keycode = TemplateKeycode;
}

void TF_ImportFileList::B_EditHeaderClick() {
    TF_EditRecord editor(this);
    editor.Execute(HeaderTemplate.get(), HeaderTemplate.get(), ModeEditHeader);
}

// The texts and a fresh template come first. ClearList then disables Add, Remove, Clear and Ok for
// the empty list, and only after that is the stored place restored.
void TF_ImportFileList::showEvent(QShowEvent* event) {
    ApplyTexts();
    ResetHeaderTemplate();
    ClearList();
    RestoreImportPlace(*this, *S_Panes, *P_Files, SettingsPlace());
    QDialog::showEvent(event);
}

void TF_ImportFileList::done(int result) {
    StoreImportPlace(*this, *GB_Files, *P_Files, SettingsPlace());
    QDialog::done(result);
}

void TF_ImportFileList::UpdateButtons() {
    // The listed check ignores letter case: with C:/Data/A.CAT listed, previewing c:/data/a.cat
    // leaves Add disabled. Add also needs a non-empty preview, so a folder or a file that gave no
    // preview cannot be added.
    const bool listed = ListedFiles().contains(PreviewedFile, Qt::CaseInsensitive);
    B_Add->setEnabled(!M_Preview->toPlainText().isEmpty() && !listed);
    B_Remove->setEnabled(LV_List->currentRow() >= 0);
    B_Clear->setEnabled(LV_List->count() > 0);
    B_Ok->setEnabled(LV_List->count() > 0);
}

void TF_ImportFileList::PreviewFile(const QString& fileName) {
    PreviewedFile = fileName;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only regular files are read, so a folder or a missing path gives an empty preview. The wait
    // cursor covers the read.
    M_Preview->setPlainText(QFileInfo(fileName).isFile() ? PreviewText(fileName) : QString());
    QApplication::restoreOverrideCursor();
    UpdateButtons();
}

void TF_ImportFileList::AddPreviewed() {
    // This also guards the direct calls: an empty name, or one already listed in any letter case,
    // adds nothing.
    if (PreviewedFile.isEmpty() || ListedFiles().contains(PreviewedFile, Qt::CaseInsensitive)) {
        return;
    }
    LV_List->addItem(PreviewedFile);
    // The new entry becomes current, which enables Remove.
    LV_List->setCurrentRow(LV_List->count() - 1);
    UpdateButtons();
}

void TF_ImportFileList::RemoveSelected() {
    // With no current row, takeItem returns null and deleting it does nothing.
    delete LV_List->takeItem(LV_List->currentRow());
    M_Preview->clear();
    UpdateButtons();
}

void TF_ImportFileList::ClearList() {
    LV_List->clear();
    M_Preview->clear();
    UpdateButtons();
}

void TF_ImportFileList::ListClicked() {
    // When no item is current, the name is empty; SelectFile and PreviewFile then get an empty
    // name, and the preview stays empty.
    const QString fileName = LV_List->currentItem() ? LV_List->currentItem()->text() : QString();
    P_Files->SelectFile(fileName);
    PreviewFile(fileName);
}

QStringList TF_ImportFileList::ListedFiles() const {
    QStringList files;
    for (int row = 0; row < LV_List->count(); ++row) {
        files.append(LV_List->item(row)->text());
    }
    return files;
}

// The provenance line comes first, then the template's own header lines. Location and species are
// replaced only when the template sets them, so an empty template field keeps what the file gave.
void TF_ImportFileList::CompleteRecord(TRecord& record, const QString& provenance) const {
    record.Header.append(provenance);
    if (!HeaderTemplate->Location.isEmpty()) {
        record.Location = HeaderTemplate->Location;
    }
    if (!HeaderTemplate->Species.isEmpty()) {
        record.Species = HeaderTemplate->Species;
    }
    // Line by line, as the other imports add the template's lines.
    record.Header.append(HeaderTemplate->Header);
}

// Files are read in list order until one fails or a question is cancelled. The records that a
// failing file returned are still added, because the failure is only checked before the next file.
bool TF_ImportFileList::ImportListed(TProject& project) {
    TAskingImportQuestions questions;
    TRecordImport import(project, questions);
    const QStringList files = ListedFiles();
    TReadResult failed;
    for (int position = 0; position < files.size() && failed.Ok() && !import.Cancelled();
         ++position) {
        TRecordList records;
        failed = ReadListedFile(files[position], records);
        for (size_t index = 0; index < records.size(); ++index) {
            CompleteRecord(*records[index],
                           ProvenanceLine(files[position], position, static_cast<int>(index)));
            // A refused record ends this file's records. The loop condition then checks whether
            // the import was cancelled.
            if (!import.Add(std::move(records[index]))) {
                break;
            }
        }
    }
    import.Finish();
    ShowReadProblems({failed});
    // Example: with three files listed and the second failing to read, the first file's records
    // and any the second returned are added. The third file is not read, and false keeps the
    // dialog open.
    return failed.Ok() && !import.Cancelled();
}

// ---------------------------------------------------------------------------------------------

TF_ImportCatras::TF_ImportCatras(QWidget* parent)
    : TF_ImportFileList(QStringLiteral("Catras files|*.cat"),
                        QStringLiteral("CATRAS IMPORT DO NOT CHANGE THIS FIELD"), parent) {}

QString TF_ImportCatras::PreviewText(const QString& fileName) {
    TRecord record;
    // Reads with the settings' read options, as ReadListedFile does. A failed read gives an empty
    // preview and keeps Add disabled.
    if (!ReadCatras(&record, fileName, ReadOptionsFromSettings()).Ok()) {
        return QString();
    }
    // The text of the record information window with header and data, without statistics.
    TF_Info info;
    info.SB_Header->setChecked(true);
    info.SB_Data->setChecked(true);
    info.SB_Statistics->setChecked(false);
    info.FillRecord(&record);
    return info.M_Text->toPlainText();
}

TReadResult TF_ImportCatras::ReadListedFile(const QString& fileName, TRecordList& records) {
    // A CATRAS file gives one record. A failed read adds none, and its result ends ImportListed.
    auto record = std::make_unique<TRecord>();
    const TReadResult result = ReadCatras(record.get(), fileName, ReadOptionsFromSettings());
    if (result.Ok()) {
        records.push_back(std::move(record));
    }
    return result;
}

// The record index is unused. The number is the file's position in the list, so a second listed
// file C:/a.cat gives "Import_Catras C:/a.cat Index 1".
QString TF_ImportCatras::ProvenanceLine(const QString& fileName, int position, int) const {
    return QStringLiteral("Import_Catras ") + fileName + QLatin1String(" Index ") +
           QString::number(position);
}

TImportPlace TF_ImportCatras::SettingsPlace() const {
    TSettings& settings = Settings();
    return {settings.CatrasImportX1,          settings.CatrasImportY1,
            settings.CatrasImportX2,          settings.CatrasImportY2,
            settings.CatrasImportFilesHeight, settings.CatrasImportLastPath};
}

// ---------------------------------------------------------------------------------------------

TF_ImportHemmenhofen::TF_ImportHemmenhofen(QWidget* parent)
    : TF_ImportFileList(QStringLiteral("Hemmenhofen files|*.k;*.m;*.ref;*.dg"),
                        QStringLiteral("HEMMENHOFEN IMPORT"), parent) {}

// The preview is the raw text lines joined with newlines, without parsing the file as records.
QString TF_ImportHemmenhofen::PreviewText(const QString& fileName) {
    QStringList lines;
    ReadTextLines(fileName, lines);
    return lines.join(QLatin1Char('\n'));
}

TReadResult TF_ImportHemmenhofen::ReadListedFile(const QString& fileName, TRecordList& records) {
    return ReadHemmenhofenFile(fileName, records);
}

// Here the number is the record's index within its file, not the file's position: the third record
// of X.k gives "Import_HemmenHofen=X.k Index 2".
QString TF_ImportHemmenhofen::ProvenanceLine(const QString& fileName, int, int index) const {
    return QStringLiteral("Import_HemmenHofen=") + fileName + QLatin1String(" Index ") +
           QString::number(index);
}

TImportPlace TF_ImportHemmenhofen::SettingsPlace() const {
    TSettings& settings = Settings();
    return {settings.HemmenhofenImportX1,          settings.HemmenhofenImportY1,
            settings.HemmenhofenImportX2,          settings.HemmenhofenImportY2,
            settings.HemmenhofenImportFilesHeight, settings.HemmenhofenImportLastPath};
}

void TF_ImportHemmenhofen::CompleteRecord(TRecord& record, const QString& provenance) const {
    TF_ImportFileList::CompleteRecord(record, provenance);
    // UpdateSignatures runs after the base step, so it sees the record with provenance and
    // template already applied.
    record.Chrono = UpdateSignatures(record);
}
