// r4tool text N [--language 1|2|3]: prints text number N of a language library.
#include "cli/R4_ToolCommands.h"
#include "language/R4_Text.h"
#include "model/R4_Settings.h"

int RunText(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    bool numberRead = false;
    const int number = arguments.value(0).toInt(&numberRead);
    int language = Settings().Language;
    bool languageRead = true;
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--language")) {
        language = arguments.at(2).toInt(&languageRead);
        languageRead = languageRead && language >= 1 && language <= 3;
    } else if (arguments.size() != 1) {
        languageRead = false;
    }
    if (!numberRead || !languageRead) {
        err << "usage: r4tool text N [--language 1|2|3]\n";
        return 2;
    }
    if (!LoadLanguageLibrary(language)) {
        err << "r4tool: cannot load " << LanguageLibraryPath(language) << '\n';
        return 1;
    }
    out << LoadText(number) << '\n';
    return 0;
}
