// r4tool export-sheet PROJECT OUT.xlsx|OUT.tsv [options]: the spreadsheet export without a
// window.
#include "cli/R4_ToolCommands.h"
#include "cli/R4_ToolLoad.h"
#include "formats/R4_ExcelExport.h"
#include "formats/R4_Sheet.h"
#include "model/R4_Objects.h"

#include <QFileInfo>

namespace {

const char* const Usage =
    "usage: r4tool export-sheet PROJECT OUT.xlsx|OUT.tsv|OUT.txt [--header-only] [--use-dates] "
    "[--rows] [--fill-zeros] [--year-numbers] [--no-round] [--zoom N] "
    "[--fields all|NAME,...]\n"
    "  field names: keycode location species start end waldkante header length pith sapwood\n";

struct TSheetArguments {
    QString Project;
    QString Out;
    TExcelOptions Options;
    int Zoom = 100;
};

const QStringList& FieldNames() {
    static const QStringList names{QStringLiteral("keycode"), QStringLiteral("location"),
                                   QStringLiteral("species"), QStringLiteral("start"),
                                   QStringLiteral("end"),     QStringLiteral("waldkante"),
                                   QStringLiteral("header"),  QStringLiteral("length"),
                                   QStringLiteral("pith"),    QStringLiteral("sapwood")};
    return names;
}

bool ParseFields(const QString& list, TExcelOptions& options) {
    if (list == QLatin1String("all")) {
        options.Fields.fill(true);
        return true;
    }
    for (const QString& name : list.split(QLatin1Char(','))) {
        const qsizetype index = FieldNames().indexOf(name.trimmed().toLower());
        if (index < 0) {
            return false;
        }
        options.Fields[static_cast<size_t>(index)] = true;
    }
    return true;
}

bool ParseSwitch(const QString& argument, TSheetArguments& parsed) {
    TExcelOptions& options = parsed.Options;
    const std::pair<const char*, bool*> switches[] = {{"--header-only", &options.HeaderOnly},
                                                      {"--use-dates", &options.UseDates},
                                                      {"--rows", &options.Rows},
                                                      {"--fill-zeros", &options.FillZeros},
                                                      {"--year-numbers", &options.YearNumbers}};
    for (const auto& [name, flag] : switches) {
        if (argument == QLatin1String(name)) {
            *flag = true;
            return true;
        }
    }
    if (argument == QLatin1String("--no-round")) {
        options.RoundValues = false;
        return true;
    }
    return false;
}

bool ParseArguments(const QStringList& arguments, TSheetArguments& parsed) {
    QStringList files;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (ParseSwitch(argument, parsed)) {
            continue;
        }
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--fields") && hasValue) {
            if (!ParseFields(arguments[++i], parsed.Options)) {
                return false;
            }
        } else if (argument == QLatin1String("--zoom") && hasValue) {
            bool ok = false;
            parsed.Zoom = arguments[++i].toInt(&ok);
            if (!ok || parsed.Zoom < 40 || parsed.Zoom > 400) {
                return false;
            }
        } else if (argument.startsWith(QLatin1String("--"))) {
            return false;
        } else {
            files << argument;
        }
    }
    if (files.size() != 2) {
        return false;
    }
    parsed.Project = files[0];
    parsed.Out = files[1];
    return true;
}

bool IsTextTarget(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("tsv") || suffix == QLatin1String("txt");
}

} // namespace

int RunExportSheet(const QStringList& arguments, QTextStream&, QTextStream& err) {
    TSheetArguments parsed;
    if (!ParseArguments(arguments, parsed)) {
        err << Usage;
        return 2;
    }
    TProject project;
    QString error;
    if (!LoadRecordsFile(parsed.Project, project, error)) {
        err << "r4tool export-sheet: " << parsed.Project << ": " << error << '\n';
        return 1;
    }
    std::vector<TRecord*> records;
    project.CollectSelected(&records, true);
    TSheet sheet;
    const TExcelSheetResult result = BuildExcelSheet(records, parsed.Options, sheet);
    if (result != TExcelSheetResult::Complete) {
        err << "r4tool export-sheet: " << ExcelSheetMessage(result) << '\n';
        return 1;
    }
    const bool written = IsTextTarget(parsed.Out)
                             ? WriteSheetText(parsed.Out, sheet, &error)
                             : WriteWorkbook(parsed.Out, sheet, parsed.Zoom, &error);
    if (!written) {
        err << "r4tool export-sheet: " << parsed.Out << ": " << error << '\n';
        return 1;
    }
    return 0;
}
