/*
 * Builds the parts the assistant dialogs share: a bold scaled heading, a welcome page and the
 * Back, Continue and Cancel row. Each widget gets its parent when it is made, so Qt deletes it
 * with the page or dialog. The row's layout has no parent until it is added to one.
 */
#include "analysis/R4_AssistantWidgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QLabel* AssistantHeading(QWidget* parent, double scale) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setBold(true);
    // A scale of 1.5 turns a 10-point font into 15 points.
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

QWidget* AssistantWelcomePage(QWidget* parent, double headingScale, QLabel*& heading,
                              QLabel*& text) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    heading = AssistantHeading(page, headingScale);
    text = new QLabel(page);
    layout->addWidget(heading);
    layout->addWidget(text);
    // The stretch keeps the heading and text at the top as the page grows.
    layout->addStretch(1);
    return page;
}

namespace {

QPushButton* NamedButton(QDialog& assistant, const QString& name) {
    auto* button = new QPushButton(&assistant);
    button->setObjectName(name);
    return button;
}

} // namespace

QHBoxLayout* AssistantButtonRow(QDialog& assistant, QPushButton*& back, QPushButton*& onward,
                                QPushButton*& cancel) {
    back = NamedButton(assistant, QStringLiteral("B_Back"));
    onward = NamedButton(assistant, QStringLiteral("B_Continue"));
    cancel = NamedButton(assistant, QStringLiteral("B_Cancel"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(back);
    row->addWidget(onward);
    row->addWidget(cancel);
    return row;
}
