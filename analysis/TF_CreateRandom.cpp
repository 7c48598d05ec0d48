#include "analysis/TF_CreateRandom.h"

#include "formats/R4_Import.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/TF_EditRecord.h"
#include "platform/R4_Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

enum : int {
    TextLength = 201,
    TextCaption = 33040,
    TextMinValue = 33041,
    TextMaxValue = 33042,
    TextPosition = 33043,
    TextCreate = 33044,
    TextOk = 33045,
};

const QString RandomKeycode = QStringLiteral("RANDOM");

QSpinBox* Field(QWidget* parent, int minimum, int maximum, int value, int step = 1) {
    auto* field = new QSpinBox(parent);
    field->setRange(minimum, maximum);
    field->setSingleStep(step);
    field->setValue(value);
    return field;
}

} // namespace

TF_CreateRandom::TF_CreateRandom(TF_EditRecord& editor, QWidget* parent)
    : QDialog(parent), Generator(RandomRecordGenerator()), RecordEditor(editor) {
    setObjectName(QStringLiteral("TF_CreateRandom"));
    const TRandomSettings defaults;
    L_Length = new QLabel(this);
    SE_Length = Field(this, 0, 100000, defaults.Length);
    L_MinValue = new QLabel(this);
    SE_MinValue = Field(this, 1, 10000, defaults.MinValue, 10);
    L_MaxValue = new QLabel(this);
    SE_MaxValue = Field(this, 1, 10000, defaults.MaxValue, 10);
    L_Position = new QLabel(this);
    SE_Position = Field(this, -10000, 2005, defaults.Position);
    B_Create = new QPushButton(this);
    B_Ok = new QPushButton(this);
    // Whatever is typed as the length is offered as the first year too.
    connect(SE_Length, &QSpinBox::valueChanged, SE_Position, &QSpinBox::setValue);
    connect(B_Create, &QPushButton::clicked, this, &TF_CreateRandom::B_CreateClick);
    connect(B_Ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* fields = new QGridLayout;
    const std::pair<QLabel*, QSpinBox*> rows[] = {{L_Length, SE_Length},
                                                  {L_MinValue, SE_MinValue},
                                                  {L_MaxValue, SE_MaxValue},
                                                  {L_Position, SE_Position}};
    int row = 0;
    for (const auto& [label, field] : rows) {
        label->setBuddy(field);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
        ++row;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(B_Create);
    buttons->addWidget(B_Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void TF_CreateRandom::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    L_Length->setText(LoadText(TextLength));
    L_MinValue->setText(LoadText(TextMinValue));
    L_MaxValue->setText(LoadText(TextMaxValue));
    L_Position->setText(LoadText(TextPosition));
    B_Create->setText(LoadText(TextCreate));
    B_Ok->setText(LoadText(TextOk));
}

void TF_CreateRandom::showEvent(QShowEvent* event) {
    ApplyTexts();
    QDialog::showEvent(event);
}

TRandomSettings TF_CreateRandom::RandomSettings() const {
    return {SE_Length->value(), SE_MinValue->value(), SE_MaxValue->value(), SE_Position->value()};
}

void TF_CreateRandom::B_CreateClick() {
    TProject* project = CurrentProject();
    if (!project) {
        return;
    }
    const TRandomSettings settings = RandomSettings();
    if (const QString refusal = RandomSettingsRefusal(settings); !refusal.isEmpty()) {
        ShowMessage(refusal);
        return;
    }
    // The record joins the active group as an imported one would.
    if (const TImportRefusal refusal = CheckImportTarget(*project);
        refusal != TImportRefusal::None) {
        ShowMessage(ImportRefusalText(refusal));
        return;
    }
    auto owned = std::make_unique<TRecord>();
    owned->Keycode = RandomKeycode;
    owned->Owner = project->ActiveGroup;
    TRecord* record = project->AddRecord(std::move(owned));
    project->Modified = true;
    TRecord& scratch = ScratchRecord();
    CopyRecord(record, &scratch);
    if (RecordEditor.Execute(&scratch, record, ModeEditHeader) != ModeCancelled) {
        CopyRecord(&scratch, record);
    }
    FillRandomRecord(*record, settings, Generator);
    emit RecordCreated();
}
