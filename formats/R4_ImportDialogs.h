#pragma once

#include "formats/R4_Files.h"
#include "formats/R4_Import.h"

#include <QString>
#include <vector>

class QWidget;

/// The duplicate-keycode question of the import dialogs: "A record with the keycode ...
/// already exists!" with "Load anyway", "Skip record" and "&Cancel".
class TAskingImportQuestions : public TImportQuestions {
public:
    TDuplicateAnswer AskDuplicate(const QString& keycode) override;
};

/// Shows the problems of reads that did not succeed, file name and line each, in one message;
/// nothing when all succeeded.
void ShowReadProblems(const std::vector<TReadResult>& results);

/// Shows a text file in the program's text viewer, modally; nothing when it cannot be read.
void ShowFileText(const QString& fileName, QWidget* parent);
