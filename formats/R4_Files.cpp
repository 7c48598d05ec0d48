#include "formats/R4_Files.h"
#include "shell/R4_Text.h"

namespace {

constexpr int TextRingInserted = 7035;

} // namespace

QString FileProblemText(const QString& fileName, int line, const QString& message) {
    if (line > 0) {
        return QStringLiteral("%1, line %2: %3").arg(fileName).arg(line).arg(message);
    }
    return QStringLiteral("%1: %2").arg(fileName, message);
}

QString TReadResult::Text() const {
    return FileProblemText(FileName, Line, Message);
}

TReadResult TReadResult::Failure(int code, const QString& fileName, int line,
                                 const QString& message) {
    TReadResult result;
    result.Code = code;
    result.FileName = fileName;
    result.Line = line;
    result.Message = message;
    return result;
}

const QString& TRingInsertedText::Get() {
    if (!Loaded) {
        Text = LoadText(TextRingInserted);
        Loaded = true;
    }
    return Text;
}
