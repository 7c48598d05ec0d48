#include "formats/TF_ImportWinDendro.h"
#include "formats/R4_Import.h"
#include "formats/R4_ImportDialogs.h"
#include "formats/TF_FileBrowser.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/TF_EditRecord.h"

#include <QApplication>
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
constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int TextViewFile = 30510;
constexpr int TextSelectAll = 30511;
constexpr int TextEditHeader = 30512;

const QString WinDendroFilters = QStringLiteral("WinDendro files|*.txt|Any files|*.*");

/// The folder used last, kept while the program runs (the settings hold no place for it).
QString& LastFolder() {
    static QString folder;
    return folder;
}

} // namespace

TF_ImportWinDendro::TF_ImportWinDendro(QWidget* parent)
    : QDialog(parent), P_Files(new TF_FileBrowser), S_Panes(new QSplitter(Qt::Vertical)),
      GB_Files(new QGroupBox), LV_Trees(new QListWidget), B_Toggle(new QPushButton),
      B_EditHeader(new QPushButton), B_Ok(new QPushButton), B_Cancel(new QPushButton) {
    P_Files->SetFilters(WinDendroFilters);
    auto* files = new QVBoxLayout(GB_Files);
    files->addWidget(P_Files);
    auto* options = new QHBoxLayout;
    options->addStretch();
    options->addWidget(B_Toggle);
    options->addWidget(B_EditHeader);
    auto* lower = new QWidget;
    auto* list = new QVBoxLayout(lower);
    list->setContentsMargins(0, 0, 0, 0);
    list->addLayout(options);
    list->addWidget(LV_Trees, 1);
    S_Panes->addWidget(GB_Files);
    S_Panes->addWidget(lower);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(S_Panes, 1);
    layout->addLayout(DialogButtonRow(*this, B_Ok, B_Cancel));
    B_Ok->setDefault(true);
    resize(640, 600);

    connect(P_Files, &TF_FileBrowser::FileClicked, this, &TF_ImportWinDendro::ListFile);
    connect(B_EditHeader, &QPushButton::clicked, this, [this] {
        TF_EditRecord editor(this);
        editor.Execute(HeaderTemplate.get(), HeaderTemplate.get(), ModeEditHeader);
    });
    connect(B_Toggle, &QPushButton::clicked, this, [this] {
        for (int row = 0; row < LV_Trees->count(); ++row) {
            QListWidgetItem* item = LV_Trees->item(row);
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
    });
    connect(B_Ok, &QPushButton::clicked, this, &QDialog::accept);
    ResetHeaderTemplate();
}

TF_ImportWinDendro::~TF_ImportWinDendro() = default;

void TF_ImportWinDendro::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    GB_Files->setTitle(LoadText(TextFiles));
    P_Files->B_Info->setText(LoadText(TextViewFile));
    B_Toggle->setText(LoadText(TextSelectAll));
    B_EditHeader->setText(LoadText(TextEditHeader));
    B_Ok->setText(LoadText(TextOk));
    B_Cancel->setText(LoadText(TextCancel));
}

void TF_ImportWinDendro::ResetHeaderTemplate() {
    HeaderTemplate = std::make_unique<TRecord>();
    HeaderTemplate->Keycode = QStringLiteral("WINDENDRO IMPORT DO NOT CHANGE THIS FIELD");
}

void TF_ImportWinDendro::showEvent(QShowEvent* event) {
    ApplyTexts();
    ResetHeaderTemplate();
    P_Files->SetFolder(LastFolder());
    QDialog::showEvent(event);
}

void TF_ImportWinDendro::done(int result) {
    LastFolder() = P_Files->Folder();
    if (result == QDialog::Accepted && CurrentProject()) {
        ImportTicked(*CurrentProject());
    }
    ResetHeaderTemplate();
    QDialog::done(result);
}

void TF_ImportWinDendro::ListFile(const QString& fileName) {
    ListedFile = fileName;
    LV_Trees->clear();
    if (!QFileInfo(fileName).isFile()) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TRecordList records;
    const TReadResult result = ReadWinDendroFile(fileName, ReadOptionsFromSettings(), records);
    for (const auto& record : records) {
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 [%2]").arg(record->Keycode).arg(record->Length()), LV_Trees);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    if (!result.Ok() && result.Code != WDFileMissing) {
        // Why a line is not listed, in a line that cannot be ticked.
        for (const QString& problem : result.Warnings) {
            LV_Trees->addItem(problem);
            LV_Trees->item(LV_Trees->count() - 1)->setFlags(Qt::NoItemFlags);
        }
    }
    QApplication::restoreOverrideCursor();
}

void TF_ImportWinDendro::CompleteRecord(TRecord& record, int index) const {
    record.Header.append(QStringLiteral("Import_WinDendro=") + ListedFile +
                         QLatin1String(" Index ") + QString::number(index));
    if (record.Location.isEmpty()) {
        record.Location = HeaderTemplate->Location;
    }
    if (record.Species.isEmpty()) {
        record.Species = HeaderTemplate->Species;
    }
    record.Pith = HeaderTemplate->Pith;
    record.Header.append(HeaderTemplate->Header);
}

void TF_ImportWinDendro::ImportTicked(TProject& project) {
    TRecordList records;
    const TReadResult result = ReadWinDendroFile(ListedFile, ReadOptionsFromSettings(), records);
    TAskingImportQuestions questions;
    TRecordImport import(project, questions);
    for (size_t index = 0; index < records.size(); ++index) {
        const QListWidgetItem* item = static_cast<int>(index) < LV_Trees->count()
                                          ? LV_Trees->item(static_cast<int>(index))
                                          : nullptr;
        if (!item || item->checkState() != Qt::Checked) {
            continue;
        }
        CompleteRecord(*records[index], static_cast<int>(index));
        if (!import.Add(std::move(records[index]))) {
            break;
        }
    }
    import.Finish();
    if (records.empty()) {
        ShowReadProblems({result});
    }
}
