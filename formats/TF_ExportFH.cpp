/*
 * Builds the Heidelberg and Hemmenhofen export dialog. The record choice and option boxes feed
 * RebuildPreview, which asks the export function for Mode for the file's lines and shows them in a
 * read-only pane. Saving and printing both take the pane's text, so the file written is exactly
 * what the preview shows. Mode must be set before the dialog is shown, because the caption, the
 * visible controls and the export function all follow it. Key fields are reread on every rebuild,
 * so changes made through EditKeyFields appear with the rebuild that follows them.
 */
#include "formats/TF_ExportFH.h"
#include "formats/R4_Files.h"
#include "formats/R4_ImportDialogs.h"
#include "graphs/R4_Printer.h"
#include "graphs/TF_TextPrintPreview.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "model/R4_Vocabulary.h"
#include "shell/R4_CompanionLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Keys for LoadText. The Hemmenhofen caption lies in this dialog's block; TextPrint and TextCancel
// lie outside it.
constexpr int TextCaption = 3800;
constexpr int TextHemmenhofenCaption = 3850;
constexpr int TextRecords = 3801;
constexpr int TextAll = 3802;
constexpr int TextSelected = 3803;
constexpr int TextSelectRecords = 3804;
constexpr int TextHeaderFields = 3805;
constexpr int TextChronos = 3806;
constexpr int TextRingInfo = 3807;
constexpr int TextSave = 3808;
constexpr int TextSettings = 3809;
constexpr int TextPrint = 2013;
constexpr int TextCancel = 2001;

} // namespace

TF_ExportFH::TF_ExportFH(QWidget* parent)
    : QDialog(parent), GB_Records(new QGroupBox), RB_All(new QRadioButton),
      RB_Selected(new QRadioButton), B_SelectRecords(new QPushButton), GB_Settings(new QGroupBox),
      CB_Chronos(new QCheckBox), CB_RingInfo(new QCheckBox), B_HeaderFields(new QPushButton),
      B_Print(new QPushButton), B_Save(new QPushButton), B_Cancel(new QPushButton),
      M_Preview(new QPlainTextEdit) {
    SetHelpContext(*this, 30);
    RB_All->setChecked(true);
    // Chronologies start ticked; ring information starts clear.
    CB_Chronos->setChecked(true);
    M_Preview->setReadOnly(true);
    M_Preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-width font keeps the file's columns aligned. With wrapping off, each pane line is
    // one file line.
    M_Preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* records = new QVBoxLayout(GB_Records);
    records->addWidget(RB_All);
    records->addWidget(RB_Selected);
    records->addWidget(B_SelectRecords);
    auto* settings = new QVBoxLayout(GB_Settings);
    settings->addWidget(CB_Chronos);
    settings->addWidget(CB_RingInfo);
    settings->addWidget(B_HeaderFields);
    auto* left = new QVBoxLayout;
    left->addWidget(GB_Records);
    left->addWidget(GB_Settings);
    left->addWidget(B_Print);
    left->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(M_Preview, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(DialogButtonRow(*this, B_Save, B_Cancel));
    resize(760, 480);

    // RB_All alone covers the radio pair, since a switch toggles both buttons. The casts give the
    // initializer list a single element type.
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(RB_All), static_cast<QAbstractButton*>(CB_Chronos),
          static_cast<QAbstractButton*>(CB_RingInfo)}) {
        connect(button, &QAbstractButton::toggled, this, &TF_ExportFH::RebuildPreview);
    }
    connect(B_Print, &QPushButton::clicked, this,
            [this] { ShowTextPrintPreview(M_Preview->toPlainText().split(QLatin1Char('\n'))); });
    connect(B_Save, &QPushButton::clicked, this, &TF_ExportFH::B_SaveClick);
    // The preview is rebuilt afterwards because the selection may have changed.
    connect(B_SelectRecords, &QPushButton::clicked, this, [this] {
        SelectRecords();
        RebuildPreview();
    });
    // The preview is rebuilt afterwards so the edited key fields take effect.
    connect(B_HeaderFields, &QPushButton::clicked, this, [this] {
        EditKeyFields();
        RebuildPreview();
    });
}

void TF_ExportFH::ApplyTexts() {
    // The caption depends on Mode, which is why texts are applied at show time rather than in the
    // constructor.
    setWindowTitle(LoadText(Mode == Hemmenhofen ? TextHemmenhofenCaption : TextCaption));
    GB_Records->setTitle(LoadText(TextRecords));
    RB_All->setText(LoadText(TextAll));
    RB_Selected->setText(LoadText(TextSelected));
    B_SelectRecords->setText(LoadText(TextSelectRecords));
    GB_Settings->setTitle(LoadText(TextSettings));
    CB_Chronos->setText(LoadText(TextChronos));
    CB_RingInfo->setText(LoadText(TextRingInfo));
    B_HeaderFields->setText(LoadText(TextHeaderFields));
    B_Print->setText(LoadText(TextPrint));
    // Print is disabled whenever NoPrinter() is true.
    B_Print->setEnabled(!NoPrinter());
    B_Save->setText(LoadText(TextSave));
    B_Cancel->setText(LoadText(TextCancel));
}

void TF_ExportFH::showEvent(QShowEvent* event) {
    ApplyTexts();
    // Hemmenhofen files hold neither ring information nor free header fields.
    CB_RingInfo->setVisible(Mode == Heidelberg);
    B_HeaderFields->setVisible(Mode == Heidelberg);
    // The button is enabled only when EditKeyFields is assigned; in Hemmenhofen mode it stays
    // hidden either way.
    B_HeaderFields->setEnabled(static_cast<bool>(EditKeyFields));
    B_SelectRecords->setEnabled(static_cast<bool>(SelectRecords));
    RebuildPreview();
    QDialog::showEvent(event);
}

void TF_ExportFH::done(int result) {
    // The pane is cleared on close, so a reopened dialog shows no old text before showEvent
    // rebuilds it.
    M_Preview->clear();
    QDialog::done(result);
}

void TF_ExportFH::RebuildPreview() {
    // Without a project the pane is emptied, so a save would write empty text.
    const TProject* project = CurrentProject();
    if (!project) {
        M_Preview->clear();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList keyFields = HeaderPropertyNames();
    // Hemmenhofen takes only the record choice and the chronology flag. Heidelberg also takes the
    // year-zero setting, ring information and the key fields.
    const QStringList lines =
        Mode == Hemmenhofen
            ? HemmenhofenExportLines(*project, RB_All->isChecked(), CB_Chronos->isChecked())
            : HeidelbergExportLines(*project, RB_All->isChecked(), Settings().UseYearZero,
                                    CB_Chronos->isChecked(), CB_RingInfo->isChecked(), &keyFields);
    M_Preview->setPlainText(lines.join(QLatin1Char('\n')));
    QApplication::restoreOverrideCursor();
}

// This writes the current pane text, not a fresh build. Every control change rebuilds it, so the
// two agree.
bool TF_ExportFH::SaveTo(const QString& fileName, bool append) {
    return SaveExportText(fileName, M_Preview->toPlainText(), append);
}

void TF_ExportFH::B_SaveClick() {
    // The filter text and default extension follow Mode. The dialog accepts only after a
    // successful save.
    const bool hemmenhofen = Mode == Hemmenhofen;
    if (SaveExportTextAs(this,
                         hemmenhofen ? QStringLiteral("Hemmenhofen file format (*.k *.m)")
                                     : QStringLiteral("Format Heidelberg (*.fh)"),
                         hemmenhofen ? QStringLiteral("m") : QStringLiteral("fh"),
                         M_Preview->toPlainText())) {
        accept();
    }
}
