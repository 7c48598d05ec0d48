#pragma once

#include "platform/R4_Dialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

/// The question box: Yes and No with an "Ask again" check box (mode 1) or three freely
/// captioned buttons (mode 2). Its size and the places of its buttons follow the message.
class TF_YesNoDa : public QDialog {
    Q_OBJECT
public:
    explicit TF_YesNoDa(QWidget* parent = nullptr);

    TAnswer AskThreeWay(const QString& message, const std::array<QString, 3>& captions,
                        const std::array<bool, 3>& enabled);
    TCheckedAnswer AskWithCheckBox(const QString& message, const QString& yesCaption,
                                   const QString& noCaption, const QString& checkCaption,
                                   bool checked);

    /// Sets the mode's texts and places the parts; shows nothing (the Ask calls run it).
    void Prepare(int mode, const QString& message);

    QLabel* Label1;
    QLabel* I_QMark;
    QPushButton* B_Yes;
    QPushButton* B_No;
    QPushButton* B_Abort;
    QCheckBox* CB_DA;

protected:
    void reject() override;

private:
    TAnswer Run();
    void Finish(TAnswer answer);

    int Mode = 1;
    TAnswer Result = TAnswer::No;
};
