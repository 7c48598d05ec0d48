#include "shell/TF_YesNoDa.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int MessageLeft = 60;
constexpr int MessageTop = 20;
constexpr int IconSize = 32;

} // namespace

TF_YesNoDa::TF_YesNoDa(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Label1(new QLabel(this)), I_QMark(new QLabel(this)), B_Yes(new QPushButton(this)),
      B_No(new QPushButton(this)), B_Abort(new QPushButton(this)), CB_DA(new QCheckBox(this)) {
    setObjectName(QStringLiteral("TF_YesNoDa"));
    setMinimumSize(150, 100);
    I_QMark->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(IconSize));
    I_QMark->setGeometry(14, MessageTop, IconSize, IconSize);
    Label1->move(MessageLeft, MessageTop);
    connect(B_Yes, &QPushButton::clicked, this, [this] { Finish(TAnswer::Yes); });
    connect(B_No, &QPushButton::clicked, this, [this] { Finish(TAnswer::No); });
    connect(B_Abort, &QPushButton::clicked, this, [this] { Finish(TAnswer::Abort); });
}

void TF_YesNoDa::Prepare(int mode, const QString& message) {
    Mode = mode;
    Label1->setText(message);
    Label1->adjustSize();
    const QSize messageSize = Label1->fontMetrics().size(0, message);
    const TQuestionLayout layout = QuestionBoxLayout(mode, messageSize, B_Yes->size());
    setFixedSize(layout.Window);
    B_Yes->move(layout.Yes);
    B_No->move(layout.No);
    B_Abort->move(layout.Abort);
    B_Abort->setVisible(mode == 2);
    CB_DA->setVisible(mode == 1);
    CB_DA->move(layout.CheckBox);
    B_Yes->setDefault(true);
}

TAnswer TF_YesNoDa::AskThreeWay(const QString& message, const std::array<QString, 3>& captions,
                                const std::array<bool, 3>& enabled) {
    setWindowTitle(QStringLiteral("ROVA4"));
    const std::array<QPushButton*, 3> buttons = {B_Yes, B_No, B_Abort};
    for (size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setText(captions[i]);
        buttons[i]->setEnabled(enabled[i]);
    }
    Prepare(2, message);
    return Run();
}

TCheckedAnswer TF_YesNoDa::AskWithCheckBox(const QString& message, const QString& yesCaption,
                                           const QString& noCaption, const QString& checkCaption,
                                           bool checked) {
    setWindowTitle(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    B_Yes->setText(yesCaption);
    B_No->setText(noCaption);
    B_Yes->setEnabled(true);
    B_No->setEnabled(true);
    CB_DA->setText(checkCaption);
    CB_DA->adjustSize();
    CB_DA->setChecked(checked);
    Prepare(1, message);
    return {Run(), CB_DA->isChecked()};
}

TAnswer TF_YesNoDa::Run() {
    Result = Mode == 2 ? TAnswer::Abort : TAnswer::No;
    exec();
    return Result;
}

void TF_YesNoDa::Finish(TAnswer answer) {
    Result = answer;
    done(answer == TAnswer::Yes ? Accepted : Rejected);
}

void TF_YesNoDa::reject() {
    // Esc presses the cancel button of the mode: No with the check box, the third button
    // with three.
    Finish(Mode == 2 ? TAnswer::Abort : TAnswer::No);
}
