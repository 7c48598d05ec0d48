#include "formats/R4_ImportDialogs.h"
#include "formats/R4_TextFile.h"
#include "shell/R4_Dialogs.h"
#include "shell/R4_Text.h"
#include "shell/TF_Editor.h"

#include <QFileInfo>

namespace {

constexpr int TextRecordWithKeycode = 5404;
constexpr int TextAlreadyExists = 5405;
constexpr int TextLoadAnyway = 5406;
constexpr int TextSkipRecord = 5407;
constexpr int TextCancel = 2001;

} // namespace

TDuplicateAnswer TAskingImportQuestions::AskDuplicate(const QString& keycode) {
    const TAnswer answer =
        AskThreeWay(LoadText(TextRecordWithKeycode) + keycode + LoadText(TextAlreadyExists),
                    LoadText(TextLoadAnyway), LoadText(TextSkipRecord), LoadText(TextCancel));
    switch (answer) {
    case TAnswer::Yes:
        return TDuplicateAnswer::LoadAnyway;
    case TAnswer::No:
        return TDuplicateAnswer::Skip;
    default:
        return TDuplicateAnswer::Cancel;
    }
}

void ShowReadProblems(const std::vector<TReadResult>& results) {
    QStringList problems;
    for (const TReadResult& result : results) {
        if (!result.Ok()) {
            problems.append(result.Text());
        }
    }
    if (!problems.isEmpty()) {
        ShowMessage(problems.join(QLatin1String("\r\n")));
    }
}

void ShowFileText(const QString& fileName, QWidget* parent) {
    QStringList lines;
    if (!QFileInfo(fileName).isFile() || !ReadTextLines(fileName, lines)) {
        return;
    }
    TF_Editor viewer(parent);
    viewer.setWindowTitle(QFileInfo(fileName).fileName());
    viewer.ShowText(lines.join(QLatin1Char('\n')));
}
