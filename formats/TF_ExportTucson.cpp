/*
 * Builds the Tucson export dialog. The record choice and identifier options feed RebuildText,
 * which asks TucsonExportLines for the file's lines and any notes. The lines go to an editable
 * pane and the notes to a label below it. Saving writes the pane as it stands, so hand edits last
 * until the next rebuild. A rebuild happens on a radio switch, Return in an edit field, a record
 * selection or showing the dialog; typing alone does not rebuild.
 */
#include "formats/TF_ExportTucson.h"
#include "formats/R4_Files.h"
#include "formats/R4_ImportDialogs.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "shell/R4_CompanionLink.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int TextCaption = 8800;
constexpr int TextRecordId = 8801;
constexpr int TextUseKeycode = 8802;
constexpr int TextGenerateId = 8803;
constexpr int TextAbbreviation = 8804;
constexpr int TextStartWith = 8805;
constexpr int TextSelectRecords = 8806;
constexpr int TextSave = 8807;
constexpr int TextRecords = 8808;
constexpr int TextAll = 8809;
constexpr int TextSelected = 8810;
constexpr int TextCancel = 2001;

} // namespace

TF_ExportTucson::TF_ExportTucson(QWidget* parent)
    : QDialog(parent), GB_Records(new QGroupBox), RB_All(new QRadioButton),
      RB_Selected(new QRadioButton), B_SelectRecords(new QPushButton), GB_RecordId(new QGroupBox),
      RB_UseKeycode(new QRadioButton), RB_GenerateId(new QRadioButton), L_Abbreviation(new QLabel),
      E_Abbreviation(new QLineEdit), L_StartWith(new QLabel),
      E_StartWith(new QLineEdit(QStringLiteral("1"))), M_Text(new QPlainTextEdit),
      L_Notes(new QLabel), B_Save(new QPushButton), B_Cancel(new QPushButton) {
    SetHelpContext(*this, 32);
    RB_All->setChecked(true);
    RB_UseKeycode->setChecked(true);
    // Both edit fields take at most six characters.
    E_Abbreviation->setMaxLength(6);
    E_StartWith->setMaxLength(6);
    // The validator accepts 0 to 99999999.9 with no decimals in standard notation. The
    // six-character limit caps entries at 999999 first.
    auto* validator = new QDoubleValidator(0, 99999999.9, 0, E_StartWith);
    validator->setNotation(QDoubleValidator::StandardNotation);
    E_StartWith->setValidator(validator);
    M_Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-width font keeps the columns aligned, and with wrapping off each pane line is one
    // file line.
    M_Text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    L_Notes->setWordWrap(true);

    auto* records = new QVBoxLayout(GB_Records);
    records->addWidget(RB_All);
    records->addWidget(RB_Selected);
    records->addWidget(B_SelectRecords);
    auto* ids = new QGridLayout(GB_RecordId);
    ids->addWidget(RB_UseKeycode, 0, 0, 1, 2);
    ids->addWidget(RB_GenerateId, 1, 0, 1, 2);
    ids->addWidget(L_Abbreviation, 2, 0);
    ids->addWidget(E_Abbreviation, 2, 1);
    ids->addWidget(L_StartWith, 3, 0);
    ids->addWidget(E_StartWith, 3, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(GB_Records);
    left->addWidget(GB_RecordId);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(M_Text, 1);
    right->addWidget(L_Notes);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(DialogButtonRow(*this, B_Save, B_Cancel));
    resize(760, 480);

    // Each of RB_All and RB_UseKeycode stands for its radio pair, since a switch toggles both
    // buttons of that pair.
    for (QRadioButton* button : {RB_All, RB_UseKeycode}) {
        connect(button, &QRadioButton::toggled, this, &TF_ExportTucson::RebuildText);
    }
    // An abbreviation or start number takes effect only after Return or another rebuild.
    for (QLineEdit* edit : {E_Abbreviation, E_StartWith}) {
        connect(edit, &QLineEdit::returnPressed, this, &TF_ExportTucson::RebuildText);
    }
    connect(B_Save, &QPushButton::clicked, this, &TF_ExportTucson::B_SaveClick);
    connect(B_SelectRecords, &QPushButton::clicked, this, [this] {
        SelectRecords();
        RebuildText();
    });
}

void TF_ExportTucson::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    GB_Records->setTitle(LoadText(TextRecords));
    RB_All->setText(LoadText(TextAll));
    RB_Selected->setText(LoadText(TextSelected));
    B_SelectRecords->setText(LoadText(TextSelectRecords));
    GB_RecordId->setTitle(LoadText(TextRecordId));
    RB_UseKeycode->setText(LoadText(TextUseKeycode));
    RB_GenerateId->setText(LoadText(TextGenerateId));
    L_Abbreviation->setText(LoadText(TextAbbreviation));
    L_StartWith->setText(LoadText(TextStartWith));
    B_Save->setText(LoadText(TextSave));
    B_Cancel->setText(LoadText(TextCancel));
}

void TF_ExportTucson::showEvent(QShowEvent* event) {
    ApplyTexts();
    B_SelectRecords->setEnabled(static_cast<bool>(SelectRecords));
    RebuildText();
    QDialog::showEvent(event);
}

void TF_ExportTucson::RebuildText() {
    const bool generate = RB_GenerateId->isChecked();
    // The generated-id fields follow RB_GenerateId. They are set before the project check, so they
    // track the radio even without a project.
    E_Abbreviation->setEnabled(generate);
    E_StartWith->setEnabled(generate);
    const TProject* project = CurrentProject();
    if (!project) {
        M_Text->clear();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The start number is parsed in the user's locale and rounded to the nearest integer. Empty or
    // unparsable text gives 0, so generated ids then start at 0.
    const double start = QLocale().toDouble(E_StartWith->text());
    QStringList notes;
    const QStringList lines =
        TucsonExportLines(*project, RB_All->isChecked(), generate, E_Abbreviation->text(),
                          static_cast<qint64>(std::nearbyint(start)), &notes);
    M_Text->setPlainText(lines.join(QLatin1Char('\n')));
    // Keycodes that agree in their first six characters would merge into one series.
    L_Notes->setText(notes.join(QLatin1Char('\n')));
    // The notes label is shown only when the export produced notes.
    L_Notes->setVisible(!notes.isEmpty());
    QApplication::restoreOverrideCursor();
}

// This writes the pane including any hand edits made since the last rebuild.
bool TF_ExportTucson::SaveTo(const QString& fileName, bool append) {
    return SaveExportText(fileName, M_Text->toPlainText(), append);
}

void TF_ExportTucson::B_SaveClick() {
    // The dialog accepts only after a successful save; a cancelled or failed one leaves it open.
    if (SaveExportTextAs(this, QStringLiteral("Tucson RWL (*.rwl)"), QStringLiteral("rwl"),
                         M_Text->toPlainText())) {
        accept();
    }
}
