#include "shell/TF_GetDate.h"

#include "language/R4_Text.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int TextCaption = 7100;

} // namespace

TF_GetDate::TF_GetDate(QWidget* parent)
    : QDialog(parent, Qt::Tool), MC(new QCalendarWidget(this)), B_Ok(new QPushButton(this)),
      B_Cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("TF_GetDate"));
    setWindowTitle(LoadText(TextCaption));
    B_Ok->setText(LoadText(TextOk));
    B_Cancel->setText(LoadText(TextCancel));
    B_Ok->setDefault(true);
    // The calendar marks only the chosen day, not today.
    MC->setDateTextFormat(QDate::currentDate(), QTextCharFormat());
    // Ok ends 30 pixels left of the strip's centre, Cancel starts 30 pixels right of it.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_Ok);
    buttons->addSpacing(60);
    buttons->addWidget(B_Cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MC);
    layout->addLayout(buttons);
    connect(B_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TF_GetDate::Execute(QDate& date) {
    MC->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    if (exec() != QDialog::Accepted) {
        return false;
    }
    date = MC->selectedDate();
    return true;
}
