#include "formats/TF_Info.h"
#include "formats/R4_Files.h"
#include "formats/R4_RecordInfo.h"
#include "graphs/TF_TextPrintPreview.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int TextInfo = 8300;
constexpr int TextOk = 2000;
constexpr int TextPrint = 2013;

} // namespace

TF_Info::TF_Info(QWidget* parent)
    : QDialog(parent), P_Top(new QWidget), B_Print(new QPushButton), SB_Header(new QToolButton),
      SB_Data(new QToolButton), SB_Statistics(new QToolButton), M_Text(new QPlainTextEdit),
      P_Bottom(new QWidget), B_Ok(new QPushButton) {
    setWindowFlag(Qt::Tool);
    setSizeGripEnabled(true);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    M_Text->setFont(courier);
    M_Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    M_Text->setMinimumSize(450, 150);
    resize(600, 480);
    B_Print->setToolTip(QStringLiteral("Print "));
    SB_Header->setText(QStringLiteral("Show header"));
    SB_Data->setText(QStringLiteral("Show data"));
    SB_Statistics->setText(QStringLiteral("Show statistics"));
    auto* top = new QHBoxLayout(P_Top);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(B_Print);
    for (QToolButton* toggle : {SB_Header, SB_Data, SB_Statistics}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
        top->addWidget(toggle);
        // Only the user's click redraws: callers set the toggles before filling the pane.
        connect(toggle, &QToolButton::clicked, this, [this] {
            if (Shown) {
                M_Text->clear();
                ShowRecordInfo(Shown);
            }
        });
    }
    top->addStretch();
    auto* bottom = new QHBoxLayout(P_Bottom);
    bottom->addStretch();
    bottom->addWidget(B_Ok);
    bottom->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(P_Top);
    layout->addWidget(M_Text, 1);
    layout->addWidget(P_Bottom);
    SetTogglesVisible(false);
    connect(B_Print, &QPushButton::clicked, this,
            [this] { ShowTextPrintPreview(M_Text->toPlainText().split(QLatin1Char('\n'))); });
    connect(B_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TF_Info::done(int result) {
    // The record may not outlive this showing.
    Shown = nullptr;
    QDialog::done(result);
}

void TF_Info::ApplyTexts() {
    B_Print->setText(LoadText(TextPrint));
    B_Ok->setText(LoadText(TextOk));
}

void TF_Info::SetTogglesVisible(bool visible) {
    for (QToolButton* toggle : {SB_Header, SB_Data, SB_Statistics}) {
        toggle->setVisible(visible);
    }
}

void TF_Info::ShowRecordInfo(TRecord* record) {
    if (!record) {
        return;
    }
    Shown = record;
    M_Text->setUpdatesEnabled(false);
    SetTogglesVisible(true);
    QStringList lines = M_Text->toPlainText().isEmpty()
                            ? QStringList()
                            : M_Text->toPlainText().split(QLatin1Char('\n'));
    if (SB_Header->isChecked()) {
        InfoHeaderLines(*record, lines);
    }
    if (SB_Statistics->isChecked()) {
        if (!lines.isEmpty()) {
            lines.append(QString());
        }
        InfoStatisticsLines(*record, lines);
    }
    if (SB_Data->isChecked()) {
        if (!lines.isEmpty()) {
            lines.append(QString());
        }
        lines.append(QStringLiteral("DATA"));
        WriteDataBlock(*record, lines, record->Chrono, Settings().StatisticsWeiserMinPercent, 6,
                       false);
    }
    M_Text->setPlainText(lines.join(QLatin1Char('\n')));
    M_Text->setUpdatesEnabled(true);
}

void TF_Info::FillRecord(TRecord* record) {
    ApplyTexts();
    setWindowTitle(LoadText(TextInfo).trimmed() + QLatin1String(" [") + record->Keycode +
                   QLatin1Char(']'));
    M_Text->clear();
    ShowRecordInfo(record);
}

void TF_Info::FillGroup(const TProject& project, TGroup* group) {
    ApplyTexts();
    setWindowTitle(LoadText(TextInfo).trimmed() + QLatin1String(" [") + group->Name +
                   QLatin1Char(']'));
    M_Text->clear();
    Shown = nullptr;
    if (group->Locked && group->HasMeanValue && group->MeanValue) {
        ShowRecordInfo(group->MeanValue.get());
        return;
    }
    SetTogglesVisible(false);
    QStringList lines = {QStringLiteral("Group ") + group->Name};
    for (const auto& record : project.Records) {
        if (record->Owner == group) {
            lines.append(QLatin1Char(' ') + record->Keycode);
        }
    }
    M_Text->setPlainText(lines.join(QLatin1Char('\n')));
}

void TF_Info::FillText(const QString& caption, const QStringList& lines) {
    ApplyTexts();
    setWindowTitle(caption);
    Shown = nullptr;
    SetTogglesVisible(false);
    M_Text->setPlainText(lines.join(QLatin1Char('\n')));
}

void TF_Info::ShowRecord(TRecord* record) {
    if (record) {
        FillRecord(record);
    }
    exec();
}

void TF_Info::ShowGroup(const TProject& project, TGroup* group) {
    if (group) {
        FillGroup(project, group);
    }
    exec();
}
