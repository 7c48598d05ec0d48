#include "shell/R4_WindowDialogs.h"

#include "language/R4_Text.h"
#include "platform/R4_Dialogs.h"
#include "shell/TF_YesNoDa.h"

#include <QApplication>
#include <QMessageBox>

namespace {

constexpr int TextYes = 2009;
constexpr int TextNo = 2010;

QWidget* DialogParent() {
    return QApplication::activeWindow();
}

TAnswer FromButton(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::No:
        return TAnswer::No;
    default:
        return TAnswer::Cancel;
    }
}

/// The question windows of the program.
class TWindowDialogs : public TDialogService {
public:
    TAnswer AskYesNo(const QString& message) override {
        return FromButton(QMessageBox::question(DialogParent(), Caption(), message,
                                                QMessageBox::Yes | QMessageBox::No,
                                                QMessageBox::Yes));
    }
    TAnswer AskYesNoCancel(const QString& message) override {
        return FromButton(QMessageBox::question(
            DialogParent(), Caption(), message,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes));
    }
    TAnswer AskThreeWay(const QString& message, const std::array<QString, 3>& captions,
                        const std::array<bool, 3>& enabled) override {
        TF_YesNoDa box(DialogParent());
        return box.AskThreeWay(message, captions, enabled);
    }
    TCheckedAnswer AskWithCheckBox(const QString& message, const QString& checkCaption,
                                   bool checked) override {
        TF_YesNoDa box(DialogParent());
        return box.AskWithCheckBox(message, LoadText(TextYes), LoadText(TextNo), checkCaption,
                                   checked);
    }
    void ShowMessage(const QString& message) override {
        QMessageBox::information(DialogParent(), Caption(), message);
    }

private:
    static QString Caption() { return QStringLiteral("ROVA4"); }
};

} // namespace

void InstallWindowDialogs() {
    static TWindowDialogs windows;
    SetProgramDialogService(&windows);
}

QString DialogFilter(int text) {
    const QStringList parts = LoadText(text).split(QLatin1Char('|'));
    if (parts.size() < 2) {
        return parts.value(0);
    }
    const QString& pattern = parts.at(1);
    QStringList patterns{pattern};
    if (pattern != QLatin1String("*.*")) {
        for (const QString& variant : {pattern.toLower(), pattern.toUpper()}) {
            if (!patterns.contains(variant)) {
                patterns.append(variant);
            }
        }
    }
    return parts.at(0).section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(" (") +
           patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
