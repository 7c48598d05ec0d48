/*
 * Turns free text into one new record of the current project's active group. The pane is filled by
 * typing, pasting or loading a file. Import first opens the header editor on a new record, then
 * rewrites the pane's commas as points, reads the numbers with ReadRawText and hands the record to
 * a TRecordImport. RecordImported is emitted only when Finish reports at least one record added.
 */
#include "formats/TF_ImportRaw.h"
#include "formats/R4_Files.h"
#include "formats/R4_Import.h"
#include "formats/R4_ImportDialogs.h"
#include "formats/R4_TextFile.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/TF_EditRecord.h"
#include "platform/R4_Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int TextClose = 2002;
constexpr int TextCaption = 30503;
constexpr int TextSource = 30504;
constexpr int TextLoad = 30505;
constexpr int TextPaste = 30506;
constexpr int TextClear = 30507;
constexpr int TextImport = 30508;
constexpr int TextLoadTitle = 30509;

// The keycode a new record starts with, so the header editor opens with a text that asks for the
// real keycode.
const QString NewKeycode = QStringLiteral("--> Enter Keycode here <--");

} // namespace

TF_ImportRaw::TF_ImportRaw(QWidget* parent)
    : QDialog(parent), GB_Source(new QGroupBox), M_Source(new QPlainTextEdit),
      B_Load(new QPushButton), B_Paste(new QPushButton), B_Clear(new QPushButton),
      B_Import(new QPushButton), B_Close(new QPushButton) {
    // No wrapping and a fixed-width font keep column-aligned data lined up as it is in the file.
    M_Source->setLineWrapMode(QPlainTextEdit::NoWrap);
    M_Source->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* source = new QVBoxLayout(GB_Source);
    source->addWidget(M_Source);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {B_Load, B_Paste, B_Clear}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    buttons->addWidget(B_Import);
    buttons->addWidget(B_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GB_Source, 1);
    layout->addLayout(buttons);
    resize(520, 480);

    connect(B_Load, &QPushButton::clicked, this, &TF_ImportRaw::B_LoadClick);
    connect(B_Paste, &QPushButton::clicked, M_Source, &QPlainTextEdit::paste);
    connect(B_Clear, &QPushButton::clicked, M_Source, &QPlainTextEdit::clear);
    // Import does nothing while no project is open.
    connect(B_Import, &QPushButton::clicked, this, [this] {
        if (CurrentProject()) {
            ImportText(*CurrentProject());
        }
    });
    // Close accepts, and no further work is done when the dialog closes.
    connect(B_Close, &QPushButton::clicked, this, &QDialog::accept);
}

void TF_ImportRaw::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    GB_Source->setTitle(LoadText(TextSource));
    B_Load->setText(LoadText(TextLoad));
    B_Paste->setText(LoadText(TextPaste));
    B_Clear->setText(LoadText(TextClear));
    B_Import->setText(LoadText(TextImport));
    B_Close->setText(LoadText(TextClose));
}

void TF_ImportRaw::showEvent(QShowEvent* event) {
    ApplyTexts();
    // Each showing starts with an empty pane, so text from an earlier import is not read again.
    M_Source->clear();
    QDialog::showEvent(event);
}

void TF_ImportRaw::B_LoadClick() {
    const QString fileName = QFileDialog::getOpenFileName(this, LoadText(TextLoadTitle), QString(),
                                                          QStringLiteral("Any files (*)"));
    // An empty name means the file dialog was cancelled; only a failed read shows the file name as
    // the message.
    if (!fileName.isEmpty() && !LoadFile(fileName)) {
        ShowMessage(fileName);
    }
}

bool TF_ImportRaw::LoadFile(const QString& fileName) {
    QStringList lines;
    // isFile rejects folders and missing paths before any read is tried.
    if (!QFileInfo(fileName).isFile() || !ReadTextLines(fileName, lines)) {
        return false;
    }
    // The lines are joined with '\n', so the pane holds the file's text whatever its original line
    // ends were.
    M_Source->setPlainText(lines.join(QLatin1Char('\n')));
    return true;
}

bool TF_ImportRaw::ImportText(TProject& project) {
    // The record is owned here until import.Add takes it, so every early return frees it.
    auto record = std::make_unique<TRecord>();
    record->Owner = project.ActiveGroup;
    record->Keycode = NewKeycode;
    TF_EditRecord editor(this);
    // The record is passed as both arguments, so the header is edited in place. Cancelling leaves
    // the pane untouched and adds nothing.
    if (editor.Execute(record.get(), record.get(), ModeEditHeader) == ModeCancelled) {
        return false;
    }
    // The pane shows the text as it is read: every comma a decimal point.
    M_Source->setPlainText(M_Source->toPlainText().replace(QLatin1Char(','), QLatin1Char('.')));
    // Reads the already rewritten text, so "12,5 13" is read as 12.5 and 13. Any read problem ends
    // the import before anything is added.
    const TReadResult result = ReadRawText(*record, M_Source->toPlainText(), windowTitle());
    if (!result.Ok()) {
        ShowReadProblems({result});
        return false;
    }
    record->SetOffset(1);
    TAskingImportQuestions questions;
    // Keycode questions may be asked of the user while the import runs.
    TRecordImport import(project, questions);
    import.Add(std::move(record));
    // Finish returns how many records were added. Zero means nothing was added, so no signal is
    // sent.
    if (import.Finish() == 0) {
        return false;
    }
    emit RecordImported();
    return true;
}
