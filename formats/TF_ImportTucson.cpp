#include "formats/TF_ImportTucson.h"
#include "formats/R4_Import.h"
#include "formats/R4_ImportDialogs.h"
#include "formats/TF_FileBrowser.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "model/TF_EditRecord.h"
#include "shell/R4_CompanionLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int TextCaption = 5400;
constexpr int TextFiles = 5401;
constexpr int TextViewSource = 5408;
constexpr int TextToggle = 5409;
constexpr int TextEditHeader = 5410;
constexpr int TextHeader = 5411;
constexpr int TextKindFound = 30000;
constexpr int TextKindRings = 30001;
constexpr int TextKindChronology = 30002;
constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;

/// The entries of the kind box.
enum TKindChoice { KindFound, KindRings, KindChronology };

const QString TucsonFilters =
    QStringLiteral("Tucson files|*.rwl;*.txt|Tucson chrono files|*.crn;*.txt");

} // namespace

TF_ImportTucson::TF_ImportTucson(QWidget* parent)
    : QDialog(parent), P_Files(new TF_FileBrowser), S_Panes(new QSplitter(Qt::Vertical)),
      GB_Files(new QGroupBox), CB_Header(new QCheckBox), SE_HeaderLines(new QSpinBox),
      CB_Kind(new QComboBox), LV_Series(new QListWidget), B_Toggle(new QPushButton),
      B_EditHeader(new QPushButton), B_Ok(new QPushButton), B_Cancel(new QPushButton) {
    SetHelpContext(*this, 35);
    P_Files->SetFilters(TucsonFilters);
    SE_HeaderLines->setRange(0, 20);
    SE_HeaderLines->setValue(3);
    CB_Kind->addItems({QString(), QString(), QString()});
    CB_Kind->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* files = new QVBoxLayout(GB_Files);
    files->addWidget(P_Files);
    auto* options = new QHBoxLayout;
    options->addWidget(CB_Header);
    options->addWidget(SE_HeaderLines);
    options->addWidget(CB_Kind);
    options->addStretch();
    options->addWidget(B_Toggle);
    options->addWidget(B_EditHeader);
    auto* lower = new QWidget;
    auto* list = new QVBoxLayout(lower);
    list->setContentsMargins(0, 0, 0, 0);
    list->addLayout(options);
    list->addWidget(LV_Series, 1);
    S_Panes->addWidget(GB_Files);
    S_Panes->addWidget(lower);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(S_Panes, 1);
    layout->addLayout(DialogButtonRow(*this, B_Ok, B_Cancel));
    B_Ok->setDefault(true);

    connect(P_Files, &TF_FileBrowser::FileClicked, this, &TF_ImportTucson::ListFile);
    connect(P_Files, &TF_FileBrowser::FilterChanged, this, [this](int index) {
        const QSignalBlocker once(CB_Header);
        const QSignalBlocker kindOnce(CB_Kind);
        CB_Header->setChecked(index == 1);
        CB_Kind->setCurrentIndex(index == 1 ? KindChronology : KindFound);
        ListFile(ListedFile);
    });
    connect(CB_Kind, &QComboBox::currentIndexChanged, this, [this] { ListFile(ListedFile); });
    connect(CB_Header, &QCheckBox::toggled, this, [this] { ListFile(ListedFile); });
    connect(SE_HeaderLines, &QSpinBox::valueChanged, this, [this] { ListFile(ListedFile); });
    connect(B_EditHeader, &QPushButton::clicked, this, &TF_ImportTucson::B_EditHeaderClick);
    connect(B_Toggle, &QPushButton::clicked, this, [this] {
        for (int row = 0; row < LV_Series->count(); ++row) {
            QListWidgetItem* item = LV_Series->item(row);
            if (item->flags() & Qt::ItemIsEnabled) {
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked
                                                                      : Qt::Checked);
            }
        }
    });
    connect(B_Ok, &QPushButton::clicked, this, &QDialog::accept);
    ResetHeaderTemplate();
}

TF_ImportTucson::~TF_ImportTucson() = default;

void TF_ImportTucson::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    GB_Files->setTitle(LoadText(TextFiles));
    CB_Header->setText(LoadText(TextHeader));
    CB_Kind->setItemText(KindFound, LoadText(TextKindFound));
    CB_Kind->setItemText(KindRings, LoadText(TextKindRings));
    CB_Kind->setItemText(KindChronology, LoadText(TextKindChronology));
    P_Files->B_Info->setText(LoadText(TextViewSource));
    B_Toggle->setText(LoadText(TextToggle));
    B_EditHeader->setText(LoadText(TextEditHeader));
    B_Ok->setText(LoadText(TextOk));
    B_Cancel->setText(LoadText(TextCancel));
}

void TF_ImportTucson::B_EditHeaderClick() {
    TF_EditRecord editor(this);
    editor.Execute(HeaderTemplate.get(), HeaderTemplate.get(), ModeEditHeader);
}

void TF_ImportTucson::ResetHeaderTemplate() {
    HeaderTemplate = std::make_unique<TRecord>();
    HeaderTemplate->Keycode = QStringLiteral("TUCSON IMPORT DO NOT CHANGE THIS FIELD");
}

TImportPlace TF_ImportTucson::SettingsPlace() {
    TSettings& settings = Settings();
    return {settings.TucsonImportX1,          settings.TucsonImportY1,
            settings.TucsonImportX2,          settings.TucsonImportY2,
            settings.TucsonImportFilesHeight, settings.TucsonImportLastPath};
}

void TF_ImportTucson::showEvent(QShowEvent* event) {
    ApplyTexts();
    ResetHeaderTemplate();
    RestoreImportPlace(*this, *S_Panes, *P_Files, SettingsPlace());
    QDialog::showEvent(event);
}

void TF_ImportTucson::done(int result) {
    StoreImportPlace(*this, *GB_Files, *P_Files, SettingsPlace());
    if (result == QDialog::Accepted && CurrentProject()) {
        ImportTicked(*CurrentProject());
    }
    ResetHeaderTemplate();
    QDialog::done(result);
}

bool TF_ImportTucson::ReadsChronologies() const {
    switch (CB_Kind->currentIndex()) {
    case KindRings:
        return false;
    case KindChronology:
        return true;
    default:
        return IsTucsonChronology(ListedFile);
    }
}

TReadResult TF_ImportTucson::ReadListed(TRecordList& records,
                                        std::vector<TTucsonSeriesInfo>& series) const {
    if (ReadsChronologies()) {
        const TReadResult result = ReadTucsonChronologyFile(ListedFile, CB_Header->isChecked(),
                                                            ReadOptionsFromSettings(), records);
        for (const auto& record : records) {
            series.push_back({record->Keycode, record->Length(), false, TReadResult()});
        }
        return result;
    }
    TTucsonOptions options;
    options.UseHeader = CB_Header->isChecked();
    options.HeaderLines = options.UseHeader ? SE_HeaderLines->value() : 0;
    return ReadTucsonRingFile(ListedFile, options, ReadOptionsFromSettings(), records, &series);
}

void TF_ImportTucson::ListFile(const QString& fileName) {
    ListedFile = fileName;
    LV_Series->clear();
    if (!QFileInfo(fileName).isFile()) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TRecordList records;
    std::vector<TTucsonSeriesInfo> series;
    const TReadResult result = ReadListed(records, series);
    for (const TTucsonSeriesInfo& one : series) {
        QString text = QStringLiteral("%1 [%2]").arg(one.Id).arg(one.Values);
        if (one.Precision1000) {
            text += QLatin1String(" Precision");
        }
        auto* item = new QListWidgetItem(LV_Series);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(one.Result.Ok() ? Qt::Checked : Qt::Unchecked);
        if (!one.Result.Ok()) {
            // A series that cannot be read is listed with its reason and cannot be ticked.
            text += QLatin1String("  ") + one.Result.Text();
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
        item->setText(text);
    }
    if (series.empty() && !result.Ok()) {
        LV_Series->addItem(result.Text());
        LV_Series->item(0)->setFlags(Qt::NoItemFlags);
    }
    QApplication::restoreOverrideCursor();
}

void TF_ImportTucson::CompleteRecord(TRecord& record, int index, bool precision1000) const {
    const QString provenance = precision1000 ? QStringLiteral("Import_Tucson_Precision=")
                                             : QStringLiteral("Import_Tucson=");
    record.Header.append(provenance + ListedFile + QLatin1String(" Index ") +
                         QString::number(index));
    if (record.Location.isEmpty()) {
        record.Location = HeaderTemplate->Location;
    }
    if (record.Species.isEmpty()) {
        record.Species = HeaderTemplate->Species;
    }
    record.Pith = HeaderTemplate->Pith;
    // Line by line: a single entry holding line breaks would not read back as the same
    // header, and a template without lines adds none.
    record.Header.append(HeaderTemplate->Header);
}

void TF_ImportTucson::ImportTicked(TProject& project) {
    TRecordList records;
    std::vector<TTucsonSeriesInfo> series;
    const TReadResult result = ReadListed(records, series);
    TAskingImportQuestions questions;
    TRecordImport import(project, questions);
    std::vector<TReadResult> problems;
    size_t next = 0; // records hold the readable series in file order
    for (int row = 0; row < static_cast<int>(series.size()); ++row) {
        const TTucsonSeriesInfo& one = series[static_cast<size_t>(row)];
        if (!one.Result.Ok()) {
            problems.push_back(one.Result);
            continue;
        }
        std::unique_ptr<TRecord> record = std::move(records[next++]);
        const QListWidgetItem* item = row < LV_Series->count() ? LV_Series->item(row) : nullptr;
        if (!item || item->checkState() != Qt::Checked) {
            continue;
        }
        CompleteRecord(*record, row, one.Precision1000);
        if (!import.Add(std::move(record))) {
            break;
        }
    }
    import.Finish();
    if (!result.Ok() && series.empty()) {
        problems.push_back(result);
    }
    ShowReadProblems(problems);
}
