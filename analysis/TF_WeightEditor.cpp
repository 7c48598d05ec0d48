#include "analysis/TF_WeightEditor.h"

#include "analysis/R4_Filter.h"
#include "language/R4_Text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int TextValue = 3302;
constexpr int TextWeights = 30266;
constexpr int TextDepth = 30278;

} // namespace

TF_WeightEditor::TF_WeightEditor(QWidget* parent)
    : QDialog(parent), E_Depth(new QSpinBox(this)), E_Value(new QLineEdit(this)),
      LB_Weights(new QListWidget(this)) {
    setWindowTitle(LoadText(TextWeights));
    E_Depth->setRange(3, 9);
    E_Depth->setSingleStep(2);
    E_Value->setValidator(new QIntValidator(-100000, 100000, E_Value));
    auto* fields = new QFormLayout;
    fields->addRow(LoadText(TextDepth), E_Depth);
    fields->addRow(LoadText(TextValue), E_Value);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(LoadText(TextOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(LoadText(TextCancel));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(LB_Weights);
    layout->addWidget(buttons);

    connect(E_Depth, &QSpinBox::valueChanged, this, &TF_WeightEditor::E_DepthChange);
    connect(LB_Weights, &QListWidget::currentRowChanged, this, &TF_WeightEditor::LB_WeightsClick);
    connect(E_Value, &QLineEdit::editingFinished, this, &TF_WeightEditor::E_ValueExit);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TF_WeightEditor::Edit(QString& weights) {
    SetWeights(weights);
    if (exec() != QDialog::Accepted) {
        return false;
    }
    weights = Weights();
    return true;
}

QString TF_WeightEditor::Weights() const {
    QStringList weights;
    for (int row = 0; row < LB_Weights->count(); ++row) {
        weights << LB_Weights->item(row)->text();
    }
    return weights.join(QLatin1Char(' '));
}

void TF_WeightEditor::SetWeights(const QString& weights) {
    LB_Weights->clear();
    for (int weight : ParseFilterWeights(weights)) {
        LB_Weights->addItem(QString::number(weight));
    }
    const QSignalBlocker blocker(E_Depth);
    E_Depth->setValue(LB_Weights->count());
    E_Value->clear();
}

void TF_WeightEditor::E_DepthChange(int depth) {
    if (depth % 2 == 0) { // typed in: the window stays symmetric
        E_Depth->setValue(depth + 1);
        return;
    }
    LB_Weights->clear();
    for (int i = 0; i < depth; ++i) {
        LB_Weights->addItem(QStringLiteral("100"));
    }
    E_Value->clear();
}

void TF_WeightEditor::LB_WeightsClick() {
    const QListWidgetItem* item = LB_Weights->currentItem();
    E_Value->setText(item ? item->text() : QString());
}

void TF_WeightEditor::E_ValueExit() {
    QListWidgetItem* item = LB_Weights->currentItem();
    bool ok = false;
    const int weight = E_Value->text().toInt(&ok);
    if (item && ok) {
        item->setText(QString::number(weight));
    }
}
