#include "shell/TF_Editor.h"

#include "language/R4_Text.h"
#include "shell/R4_CompanionLink.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int TextOk = 2000;
constexpr int StripHeight = 44;

} // namespace

TF_Editor::TF_Editor(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      M_Text(new QPlainTextEdit(this)), P_Bottom(new QWidget(this)),
      B_Ok(new QPushButton(P_Bottom)) {
    SetHelpContext(*this, 36);
    setObjectName(QStringLiteral("TF_Editor"));
    setSizeGripEnabled(true);
    resize(640, 480);
    M_Text->setReadOnly(true);
    M_Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    M_Text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    M_Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    M_Text->setFont(font);
    P_Bottom->setFixedHeight(StripHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(M_Text);
    layout->addWidget(P_Bottom);
    connect(B_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TF_Editor::ShowText(const QString& text) {
    M_Text->setPlainText(text);
    if (parentWidget()) {
        move(parentWidget()->geometry().center() - rect().center());
    }
    exec();
}

void TF_Editor::showEvent(QShowEvent* event) {
    B_Ok->setText(LoadText(TextOk));
    B_Ok->adjustSize();
    CenterOk();
    QDialog::showEvent(event);
}

void TF_Editor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    CenterOk();
}

void TF_Editor::reject() {
    // Only Ok closes the viewer.
}

void TF_Editor::CenterOk() {
    B_Ok->move((P_Bottom->width() - B_Ok->width()) / 2, (StripHeight - B_Ok->height()) / 2);
}
