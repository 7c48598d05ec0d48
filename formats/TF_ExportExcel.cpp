/*
 * Builds the spreadsheet export dialog. The layout check boxes, the checkable field list and the
 * record choice feed Options(). BuildSheet turns the current project's chosen records and those
 * options into SheetData, and the grid shows it through SheetModel. Each control change calls
 * BuildSheet, and the Building flag stops the dependent-option clean-up inside it from starting a
 * second build. Saving, writing to a given file and opening in the spreadsheet program all hand
 * over the last built SheetData together with the zoom value. Texts are loaded and a first build
 * is made each time the dialog is shown.
 */
#include "formats/TF_ExportExcel.h"
#include "formats/R4_ImportDialogs.h"
#include "formats/TF_SheetGrid.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "platform/R4_Dialogs.h"
#include "shell/R4_CompanionLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Keys for LoadText. All sit in this dialog's own block except TextClose; HelpContext goes to
// SetHelpContext.
constexpr int TextCaption = 6600;
constexpr int TextSettings = 6601;
constexpr int TextHeaderOnly = 6602;
constexpr int TextUseDates = 6603;
constexpr int TextRows = 6604;
constexpr int TextFillZeros = 6605;
constexpr int TextYearNumbers = 6606;
constexpr int TextIncludeFields = 6607;
constexpr int TextAllFields = 6608;
constexpr int TextNoFields = 6609;
constexpr int TextSelectRecords = 6610;
constexpr int TextSave = 6611;
constexpr int TextZoom = 6612;
constexpr int TextRecords = 6614;
constexpr int TextAll = 6615;
constexpr int TextSelected = 6616;
constexpr int TextRoundValues = 6617;
constexpr int TextExcel = 6618;
constexpr int TextClose = 2002;
constexpr int HelpContext = 33;

} // namespace

// Every child is created in the initializer list, so the layouts below only place them. SheetData
// is declared before SheetModel in the class, so it is already constructed when the model is built
// over it.
TF_ExportExcel::TF_ExportExcel(QWidget* parent)
    : QDialog(parent), GB_Settings(new QGroupBox), CB_HeaderOnly(new QCheckBox),
      CB_UseDates(new QCheckBox), CB_Rows(new QCheckBox), CB_FillZeros(new QCheckBox),
      CB_YearNumbers(new QCheckBox), CB_RoundValues(new QCheckBox), L_Zoom(new QLabel),
      SE_Zoom(new QSpinBox), GB_Fields(new QGroupBox), LB_Fields(new QListWidget),
      B_All(new QPushButton), B_None(new QPushButton), GB_Records(new QGroupBox),
      RB_All(new QRadioButton), RB_Selected(new QRadioButton), B_SelectRecords(new QPushButton),
      F1Book(new QTableView), B_Save(new QPushButton), B_Excel(new QPushButton),
      B_Close(new QPushButton), SheetModel(new TSheetModel(SheetData, this)) {
    setObjectName(QStringLiteral("TF_ExportExcel"));
    SetHelpContext(*this, HelpContext);
    // Rounding starts ticked; the other option boxes start clear.
    CB_RoundValues->setChecked(true);
    // Zoom is a percentage from 40 to 400 and starts at 100. The grid, every save and the
    // spreadsheet hand-over all use it.
    SE_Zoom->setRange(40, 400);
    SE_Zoom->setValue(100);
    SE_Zoom->setSuffix(QStringLiteral(" %"));
    RB_All->setChecked(true);
    // There is one checkable row per field index, starting unchecked and without text. ApplyTexts
    // fills the captions and Options() reads the check states by the same index, so row order must
    // follow TExcelField.
    for (int i = 0; i < ExcelFieldCount; ++i) {
        auto* item = new QListWidgetItem(LB_Fields);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Every field in view without scrolling.
    LB_Fields->setMinimumHeight(LB_Fields->sizeHintForRow(0) * ExcelFieldCount +
                                2 * LB_Fields->frameWidth());
    F1Book->setModel(SheetModel);
    // Rows are the font height plus 4 pixels, so a 16-pixel font gives 20-pixel rows.
    F1Book->verticalHeader()->setDefaultSectionSize(F1Book->fontMetrics().height() + 4);

    auto* settings = new QGridLayout(GB_Settings);
    settings->addWidget(CB_HeaderOnly, 0, 0, 1, 2);
    settings->addWidget(CB_UseDates, 1, 0, 1, 2);
    settings->addWidget(CB_Rows, 2, 0, 1, 2);
    settings->addWidget(CB_FillZeros, 3, 0, 1, 2);
    settings->addWidget(CB_YearNumbers, 4, 0, 1, 2);
    settings->addWidget(CB_RoundValues, 5, 0, 1, 2);
    settings->addWidget(L_Zoom, 6, 0);
    settings->addWidget(SE_Zoom, 6, 1);
    auto* fields = new QGridLayout(GB_Fields);
    fields->addWidget(LB_Fields, 0, 0, 1, 2);
    fields->addWidget(B_All, 1, 0);
    fields->addWidget(B_None, 1, 1);
    auto* records = new QVBoxLayout(GB_Records);
    records->addWidget(RB_All);
    records->addWidget(RB_Selected);
    records->addWidget(B_SelectRecords);
    auto* left = new QVBoxLayout;
    left->addWidget(GB_Settings);
    // The field group takes the spare height in the left column, and the grid takes the spare
    // width beside it.
    left->addWidget(GB_Fields, 1);
    left->addWidget(GB_Records);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(F1Book, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_Save);
    buttons->addWidget(B_Excel);
    buttons->addWidget(B_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(900, 560);

    // Any option toggle rebuilds the sheet. BuildSheet may itself untick CB_Rows or
    // CB_YearNumbers, which emits toggled again; the Building guard absorbs that.
    for (QCheckBox* box :
         {CB_HeaderOnly, CB_UseDates, CB_Rows, CB_FillZeros, CB_YearNumbers, CB_RoundValues}) {
        connect(box, &QCheckBox::toggled, this, &TF_ExportExcel::BuildSheet);
    }
    // Each tick in the list rebuilds once. SetAllFields and ApplyTexts block this signal so they
    // do not trigger one rebuild per row.
    connect(LB_Fields, &QListWidget::itemChanged, this, &TF_ExportExcel::BuildSheet);
    // Only RB_All is watched. Switching the radio pair toggles both buttons, so watching one gives
    // exactly one rebuild per switch.
    connect(RB_All, &QRadioButton::toggled, this, &TF_ExportExcel::BuildSheet);
    connect(B_All, &QPushButton::clicked, this, [this] { SetAllFields(true); });
    connect(B_None, &QPushButton::clicked, this, [this] { SetAllFields(false); });
    // Zoom only rescales the grid; the sheet is not rebuilt.
    connect(SE_Zoom, &QSpinBox::valueChanged, this, &TF_ExportExcel::ApplyZoom);
    connect(B_Save, &QPushButton::clicked, this, &TF_ExportExcel::B_SaveClick);
    // The selection may have changed after the assistant runs, so the sheet is rebuilt. The button
    // is enabled only when SelectRecords is set.
    connect(B_SelectRecords, &QPushButton::clicked, this, [this] {
        SelectRecords();
        BuildSheet();
    });
    connect(B_Excel, &QPushButton::clicked, this, &TF_ExportExcel::OpenInSpreadsheet);
    // Close rejects; only a successful Save As accepts.
    connect(B_Close, &QPushButton::clicked, this, &QDialog::reject);
}

TF_ExportExcel::~TF_ExportExcel() = default;

void TF_ExportExcel::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    GB_Settings->setTitle(LoadText(TextSettings));
    CB_HeaderOnly->setText(LoadText(TextHeaderOnly));
    CB_UseDates->setText(LoadText(TextUseDates));
    CB_Rows->setText(LoadText(TextRows));
    CB_FillZeros->setText(LoadText(TextFillZeros));
    CB_YearNumbers->setText(LoadText(TextYearNumbers));
    CB_RoundValues->setText(LoadText(TextRoundValues));
    L_Zoom->setText(LoadText(TextZoom));
    GB_Fields->setTitle(LoadText(TextIncludeFields));
    // Setting an item's text emits itemChanged, which would otherwise rebuild the sheet once per
    // row.
    const QSignalBlocker blocker(LB_Fields);
    for (int i = 0; i < ExcelFieldCount; ++i) {
        LB_Fields->item(i)->setText(LoadText(ExcelFieldCaption(static_cast<TExcelField>(i))));
    }
    B_All->setText(LoadText(TextAllFields));
    B_None->setText(LoadText(TextNoFields));
    GB_Records->setTitle(LoadText(TextRecords));
    RB_All->setText(LoadText(TextAll));
    RB_Selected->setText(LoadText(TextSelected));
    B_SelectRecords->setText(LoadText(TextSelectRecords));
    B_Save->setText(LoadText(TextSave));
    B_Excel->setText(LoadText(TextExcel));
    B_Close->setText(LoadText(TextClose));
}

void TF_ExportExcel::showEvent(QShowEvent* event) {
    ApplyTexts();
    // This is checked on every show because SelectRecords may be assigned after construction.
    B_SelectRecords->setEnabled(static_cast<bool>(SelectRecords));
    BuildSheet();
    QDialog::showEvent(event);
}

// Options() is a snapshot of the controls. Fields[i] mirrors list row i.
TExcelOptions TF_ExportExcel::Options() const {
    TExcelOptions options;
    options.HeaderOnly = CB_HeaderOnly->isChecked();
    options.UseDates = CB_UseDates->isChecked();
    options.Rows = CB_Rows->isChecked();
    options.FillZeros = CB_FillZeros->isChecked();
    options.YearNumbers = CB_YearNumbers->isChecked();
    options.RoundValues = CB_RoundValues->isChecked();
    for (int i = 0; i < ExcelFieldCount; ++i) {
        options.Fields[static_cast<size_t>(i)] = LB_Fields->item(i)->checkState() == Qt::Checked;
    }
    return options;
}

// Dates require header-only to be off, and rows-per-record requires it to be on. Fill-zeros and
// year numbers require dates. For example, ticking HeaderOnly disables UseDates and enables Rows.
// useDates then becomes false, so FillZeros and YearNumbers are disabled and YearNumbers is
// unticked; FillZeros keeps its tick while disabled.
void TF_ExportExcel::UpdateDependentOptions() {
    const bool headerOnly = CB_HeaderOnly->isChecked();
    CB_UseDates->setEnabled(!headerOnly);
    CB_Rows->setEnabled(headerOnly);
    if (!headerOnly) {
        CB_Rows->setChecked(false);
    }
    // A disabled UseDates keeps its tick, so its state is combined with !headerOnly rather than
    // read alone.
    const bool useDates = CB_UseDates->isChecked() && !headerOnly;
    CB_FillZeros->setEnabled(useDates);
    CB_YearNumbers->setEnabled(useDates);
    if (!useDates) {
        CB_YearNumbers->setChecked(false);
    }
}

void TF_ExportExcel::BuildSheet() {
    // Clearing a dependent box re-enters through its signal; one build covers both.
    if (Building) {
        return;
    }
    // Building is set before UpdateDependentOptions because unticking a box there emits toggled
    // and re-enters this method.
    Building = true;
    UpdateDependentOptions();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<TRecord*> records;
    // Without a current project, an empty record list is passed on to BuildExcelSheet.
    if (const TProject* project = CurrentProject()) {
        project->CollectSelected(&records, RB_All->isChecked());
    }
    // SheetData is rewritten here, and the model is reset afterwards so the grid rereads it.
    const TExcelSheetResult result = BuildExcelSheet(records, Options(), SheetData);
    SheetModel->Reset();
    // The cursor is restored and Building cleared before any message. The message box then shows a
    // normal cursor, and changes made while it is open rebuild normally.
    QApplication::restoreOverrideCursor();
    Building = false;
    // Any result other than Complete is reported, and the sheet stays in the grid as built.
    if (result != TExcelSheetResult::Complete) {
        ShowMessage(ExcelSheetMessage(result));
    }
}

// Signals stay blocked while every row is set, so ticking all rows costs one build instead of one
// per row.
void TF_ExportExcel::SetAllFields(bool ticked) {
    {
        const QSignalBlocker blocker(LB_Fields);
        for (int i = 0; i < ExcelFieldCount; ++i) {
            LB_Fields->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    BuildSheet();
}

void TF_ExportExcel::ApplyZoom() {
    ApplySheetZoom(*F1Book, SE_Zoom->value());
}

// TFormat maps one-to-one onto the sheet module's formats, and the zoom goes along with the data.
bool TF_ExportExcel::SaveTo(const QString& fileName, TFormat format) {
    return SaveSheet(fileName, SheetData,
                     format == TFormat::Workbook ? TSheetFormat::Workbook : TSheetFormat::TabText,
                     SE_Zoom->value());
}

// The dialog accepts only when the Save As call reports success; a cancelled or failed save leaves
// it open.
void TF_ExportExcel::B_SaveClick() {
    if (SaveSheetAs(this, SheetData, SE_Zoom->value())) {
        accept();
    }
}

QString TF_ExportExcel::OpenInSpreadsheet() {
    return OpenSheetInSpreadsheet(SheetData, SE_Zoom->value());
}
