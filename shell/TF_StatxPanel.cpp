#include "shell/TF_StatxPanel.h"

#include "language/R4_Text.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int TextOverlap = 34040;

QLabel* AddField(QHBoxLayout* layout, QWidget* parent, const QString& caption,
                 QLabel** captionLabel = nullptr) {
    auto* name = new QLabel(caption, parent);
    auto* value = new QLabel(QStringLiteral("---"), parent);
    value->setFrameShape(QFrame::StyledPanel);
    value->setFrameShadow(QFrame::Sunken);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("100.00 ***")));
    value->setAutoFillBackground(true);
    layout->addWidget(name);
    layout->addWidget(value);
    layout->addSpacing(6);
    if (captionLabel) {
        *captionLabel = name;
    }
    return value;
}

} // namespace

TStatxPanel::TStatxPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("P_Statx"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(3);
    L_Overlap = AddField(layout, this, QString(), &L_OverlapCaption);
    L_TBP = AddField(layout, this, QStringLiteral("TBP"));
    L_THO = AddField(layout, this, QStringLiteral("THO"));
    L_Gl = AddField(layout, this, QStringLiteral("Gl"));
    L_GlSig = AddField(layout, this, QStringLiteral("GlSig"));
    L_Slot = AddField(layout, this, QString(), &L_SlotCaption);
}

void TStatxPanel::showEvent(QShowEvent* event) {
    L_OverlapCaption->setText(LoadText(TextOverlap));
    QWidget::showEvent(event);
}

void TStatxPanel::ShowNothing() {
    for (QLabel* field : {L_Overlap, L_TBP, L_THO, L_Gl, L_Slot}) {
        ShowValue(field, QStringLiteral("---"), false);
    }
}

void TStatxPanel::ClearPointerText() {
    ShowValue(L_GlSig, QStringLiteral("---"), false);
}

void TStatxPanel::ShowValue(QLabel* field, const QString& text, bool highlighted) {
    field->setText(text);
    QPalette colours = palette();
    if (highlighted) {
        colours.setColor(QPalette::Window, Qt::yellow);
        colours.setColor(QPalette::WindowText, Qt::black);
    }
    field->setPalette(colours);
}

void TStatxPanel::SetSlotCaption(const QString& caption) {
    L_SlotCaption->setText(caption);
}
