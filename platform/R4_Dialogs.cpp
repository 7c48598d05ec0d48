#include "platform/R4_Dialogs.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

/// Without a window service (r4tool, tests of the core) questions are answered No, three-way
/// questions Abort, and messages go to the standard error output.
class TConsoleDialogs : public TDialogService {
public:
    TAnswer AskYesNo(const QString& message) override { return Say(message, TAnswer::No); }
    TAnswer AskYesNoCancel(const QString& message) override { return Say(message, TAnswer::No); }
    TAnswer AskThreeWay(const QString& message, const std::array<QString, 3>&,
                        const std::array<bool, 3>&) override {
        return Say(message, TAnswer::Abort);
    }
    TCheckedAnswer AskWithCheckBox(const QString& message, const QString&, bool checked) override {
        return {Say(message, TAnswer::No), checked};
    }
    void ShowMessage(const QString& message) override { Say(message, TAnswer::No); }

private:
    static TAnswer Say(const QString& message, TAnswer answer) {
        std::fputs(qUtf8Printable(message + QLatin1Char('\n')), stderr);
        return answer;
    }
};

TDialogService*& ServiceInUse() {
    static TDialogService* service = nullptr;
    return service;
}

TDialogService*& ProgramService() {
    static TDialogService* service = nullptr;
    return service;
}

QString AnswerName(TAnswer answer) {
    switch (answer) {
    case TAnswer::Yes:
        return QStringLiteral("yes");
    case TAnswer::No:
        return QStringLiteral("no");
    case TAnswer::Cancel:
        return QStringLiteral("cancel");
    case TAnswer::Abort:
        return QStringLiteral("abort");
    }
    return QString();
}

} // namespace

TDialogService::~TDialogService() = default;

TDialogService& Dialogs() {
    static TConsoleDialogs console;
    if (TDialogService* service = ServiceInUse()) {
        return *service;
    }
    TDialogService* program = ProgramService();
    return program ? *program : console;
}

void SetDialogService(TDialogService* service) {
    ServiceInUse() = service;
}

void SetProgramDialogService(TDialogService* service) {
    ProgramService() = service;
}

TAnswer AskYesNo(const QString& message) {
    return Dialogs().AskYesNo(message);
}

TAnswer AskYesNoCancel(const QString& message) {
    return Dialogs().AskYesNoCancel(message);
}

TAnswer AskThreeWay(const QString& message, const QString& caption1, const QString& caption2,
                    const QString& caption3, bool enabled1, bool enabled2, bool enabled3) {
    return Dialogs().AskThreeWay(message, {caption1, caption2, caption3},
                                 {enabled1, enabled2, enabled3});
}

TCheckedAnswer AskWithCheckBox(const QString& message, const QString& checkCaption, bool checked) {
    return Dialogs().AskWithCheckBox(message, checkCaption, checked);
}

void ShowMessage(const QString& message) {
    Dialogs().ShowMessage(message);
}

TScriptedDialogs::TScriptedDialogs(QList<TAnswer> answers, QString logFile)
    : Answers(std::move(answers)), LogFile(std::move(logFile)) {}

TAnswer TScriptedDialogs::Next(const QString& message, TAnswer whenUsedUp) {
    const TAnswer answer = Answers.isEmpty() ? whenUsedUp : Answers.takeFirst();
    const QString entry = message + QStringLiteral(" => ") + AnswerName(answer);
    Log.append(entry);
    if (!LogFile.isEmpty()) {
        QFile file(LogFile);
        if (file.open(QIODevice::Append | QIODevice::Text)) {
            QTextStream(&file) << entry << '\n';
        }
    }
    return answer;
}

TAnswer TScriptedDialogs::AskYesNo(const QString& message) {
    return Next(message, TAnswer::No);
}

TAnswer TScriptedDialogs::AskYesNoCancel(const QString& message) {
    return Next(message, TAnswer::No);
}

TAnswer TScriptedDialogs::AskThreeWay(const QString& message, const std::array<QString, 3>&,
                                      const std::array<bool, 3>&) {
    return Next(message, TAnswer::Abort);
}

TCheckedAnswer TScriptedDialogs::AskWithCheckBox(const QString& message, const QString&,
                                                 bool checked) {
    return {Next(message, TAnswer::No), checked};
}

void TScriptedDialogs::ShowMessage(const QString& message) {
    Log.append(message);
    if (!LogFile.isEmpty()) {
        QFile file(LogFile);
        if (file.open(QIODevice::Append | QIODevice::Text)) {
            QTextStream(&file) << message << '\n';
        }
    }
}

QList<TAnswer> ParseAnswers(const QString& list) {
    QList<TAnswer> answers;
    for (const QString& word : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        for (TAnswer answer : {TAnswer::Yes, TAnswer::No, TAnswer::Cancel, TAnswer::Abort}) {
            if (word.trimmed().compare(AnswerName(answer), Qt::CaseInsensitive) == 0) {
                answers.append(answer);
            }
        }
    }
    return answers;
}

QString PadText(const QString& text, int length, bool left) {
    return left ? text.rightJustified(length, QLatin1Char(' '))
                : text.leftJustified(length, QLatin1Char(' '));
}

QString ShortenPath(const QString& path, int limit) {
    if (path.size() <= limit) {
        return path;
    }
    const int separator =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString fileName = path.mid(separator + 1);
    return path.left(std::max(0, limit - static_cast<int>(fileName.size()))) +
           QStringLiteral("...") + fileName;
}

TQuestionLayout QuestionBoxLayout(int mode, QSize message, QSize button) {
    TQuestionLayout layout;
    const int w = message.width();
    const int h = message.height();
    if (mode == 1) {
        layout.Window = QSize(std::max(w + 100, 250), h + button.height() + 100);
        const int top = h + 40;
        layout.Yes = QPoint(layout.Window.width() / 2 - button.width() - 20, top);
        layout.No = QPoint(layout.Window.width() / 2 + 20, top);
        layout.CheckBox = QPoint(layout.Yes.x(), top + button.height() + 10);
        return layout;
    }
    layout.Window = QSize(std::max(w + 110, 250), h + 120);
    const int top = h + 60;
    const int third = layout.Window.width() / 3;
    const int inThird = (third - button.width()) / 2 - 2;
    layout.Yes = QPoint(inThird, top);
    layout.No = QPoint(third + inThird, top);
    layout.Abort = QPoint(2 * third + inThird, top);
    return layout;
}
