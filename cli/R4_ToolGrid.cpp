// r4tool grid FILE... [--out OUT.xlsx|OUT.tsv]: the grid report of every record of the files,
// each against every earlier one at their current positions.
#include "analysis/R4_GridReport.h"
#include "cli/R4_ToolCommands.h"
#include "cli/R4_ToolLoad.h"
#include "formats/R4_Sheet.h"
#include "model/R4_Objects.h"

#include <QFileInfo>

namespace {

const char* const GridUsage = "usage: r4tool grid FILE... [--out OUT.xlsx|OUT.tsv|OUT.txt]\n";

struct TGridArguments {
    QStringList Files;
    QString Out;
};

bool ParseGridArguments(const QStringList& arguments, TGridArguments& parsed) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--out") && i + 1 < arguments.size()) {
            parsed.Out = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--"))) {
            return false;
        } else {
            parsed.Files.append(argument);
        }
    }
    return !parsed.Files.isEmpty();
}

bool IsWorkbookTarget(const QString& fileName) {
    return QFileInfo(fileName).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

} // namespace

int RunGrid(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TGridArguments parsed;
    if (!ParseGridArguments(arguments, parsed)) {
        err << GridUsage;
        return 2;
    }
    std::vector<std::unique_ptr<TProject>> projects;
    std::vector<const TRecord*> records;
    if (!LoadRecordsOfFiles(QStringLiteral("grid"), parsed.Files, projects, records, err)) {
        return 1;
    }
    TGridReport report;
    ComputeGridReport(records, report);
    TSheet sheet;
    FillGridSheet(report, TGridThresholds(), sheet);
    if (parsed.Out.isEmpty()) {
        for (const QString& line : SheetTabLines(sheet)) {
            out << line << '\n';
        }
        out.flush();
        return 0;
    }
    QString error;
    const bool written = IsWorkbookTarget(parsed.Out)
                             ? WriteWorkbook(parsed.Out, sheet, 100, &error)
                             : WriteSheetText(parsed.Out, sheet, &error);
    if (!written) {
        err << "r4tool grid: " << parsed.Out << ": " << error << '\n';
        return 1;
    }
    return 0;
}
