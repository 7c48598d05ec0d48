#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>

/// The answer of a question box. AskThreeWay's third button answers Abort.
enum class TAnswer { Yes, No, Cancel, Abort };

struct TCheckedAnswer {
    TAnswer Answer = TAnswer::No;
    bool Checked = false;
};

/// The one way every window asks the user a question or shows a message. The program uses
/// the question windows; tests (and the scripted run of the program) put a service in its
/// place that answers from a list.
class TDialogService {
public:
    virtual ~TDialogService();
    virtual TAnswer AskYesNo(const QString& message) = 0;
    virtual TAnswer AskYesNoCancel(const QString& message) = 0;
    /// Three buttons with the given captions; the first answers Yes, the second No, the third
    /// (and Esc) Abort.
    virtual TAnswer AskThreeWay(const QString& message, const std::array<QString, 3>& captions,
                                const std::array<bool, 3>& enabled) = 0;
    /// Yes or No (Esc answers No) with the final state of a check box.
    virtual TCheckedAnswer AskWithCheckBox(const QString& message, const QString& checkCaption,
                                           bool checked) = 0;
    /// A modal message box with an Ok button.
    virtual void ShowMessage(const QString& message) = 0;
};

/// The service in use: the one SetDialogService put in place, else the program's (its
/// question windows), else one that answers No and writes messages to standard error.
TDialogService& Dialogs();
/// Puts a service in place (not owned); nullptr returns to the program's service.
void SetDialogService(TDialogService* service);
/// The program's own service (not owned): the window library installs its question windows.
void SetProgramDialogService(TDialogService* service);

TAnswer AskYesNo(const QString& message);
TAnswer AskYesNoCancel(const QString& message);
TAnswer AskThreeWay(const QString& message, const QString& caption1, const QString& caption2,
                    const QString& caption3, bool enabled1 = true, bool enabled2 = true,
                    bool enabled3 = true);
TCheckedAnswer AskWithCheckBox(const QString& message, const QString& checkCaption, bool checked);
void ShowMessage(const QString& message);

/// A service that answers from a list and writes every message it is given to a log (in
/// memory and, when a file name is given, appended to that file). Once the list is used up
/// it answers No to questions and Abort to three-way questions.
class TScriptedDialogs : public TDialogService {
public:
    explicit TScriptedDialogs(QList<TAnswer> answers = {}, QString logFile = QString());

    TAnswer AskYesNo(const QString& message) override;
    TAnswer AskYesNoCancel(const QString& message) override;
    TAnswer AskThreeWay(const QString& message, const std::array<QString, 3>& captions,
                        const std::array<bool, 3>& enabled) override;
    TCheckedAnswer AskWithCheckBox(const QString& message, const QString& checkCaption,
                                   bool checked) override;
    void ShowMessage(const QString& message) override;

    /// Every question and message in the order they came.
    QStringList Log;
    QList<TAnswer> Answers;

private:
    TAnswer Next(const QString& message, TAnswer whenUsedUp);
    QString LogFile;
};

/// Answers as the scripted run of the program names them: "yes", "no", "cancel", "abort",
/// separated by commas. Unknown words are skipped.
QList<TAnswer> ParseAnswers(const QString& list);

/// Text extended with blanks to length, in front when left is true, behind otherwise.
QString PadText(const QString& text, int length, bool left);
/// The path itself when it has at most limit characters; otherwise its first
/// (limit - length of the file name) characters, "..." and the file name.
QString ShortenPath(const QString& path, int limit);

/// Where the question box puts its parts for a message of the given size.
struct TQuestionLayout {
    QSize Window;
    QPoint Yes;
    QPoint No;
    QPoint Abort;
    QPoint CheckBox;
};
/// mode 1: Yes, No and a check box; mode 2: three buttons.
TQuestionLayout QuestionBoxLayout(int mode, QSize message, QSize button);
