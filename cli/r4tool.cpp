// r4tool: the command-line companion of ROVA4 for scripts and pipelines.
#include "cli/R4_ToolCommands.h"
#include "model/R4_Objects.h"

#include <QGuiApplication>
#include <cstdio>

int RunText(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunInfo(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunRender(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunPage(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunCompare(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunScan(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunSync(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunXDate(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunGrid(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunChron(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunDemo(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunConvert(const QStringList& arguments, QTextStream& out, QTextStream& err);
int RunExportSheet(const QStringList& arguments, QTextStream& out, QTextStream& err);

const std::vector<TToolCommand>& ToolCommands() {
    static const std::vector<TToolCommand> commands = {
        {"text", "text N [--language 1|2|3]  print text number N of a language", RunText},
        {"info",
         "info FILE...  one line per record of each project or exchange file (Heidelberg, "
         "Tucson, CATRAS, Hemmenhofen, WinDendro, LMX, SKEODAQ)",
         RunInfo},
        {"convert",
         "convert IN OUT [--to heidelberg|tucson|hemmenhofen|project]  a project or exchange "
         "file as a project, Heidelberg, Tucson or Hemmenhofen file",
         RunConvert},
        {"render",
         "render FILE --graph yt|stacked|bar [--sample SEL --reference SEL] [--years A:B] "
         "[--size WxH] --out OUT.svg|.png|.pdf  draw a graph of a project file",
         RunRender},
        {"page",
         "page LAYOUT.r4d PROJECT --out OUT.pdf|.svg|.png [--black-white]  draw a saved page "
         "layout with the graphs of a project",
         RunPage},
        {"compare",
         "compare FILE SEL FILE SEL [--exact]  statistics of a sample against a reference "
         "(SEL: keycode or #N, N from 1)",
         RunCompare},
        {"scan",
         "scan SAMPLE-FILE SEL REF-FILE SEL [--top N] [--start YEAR] [--end YEAR]  candidate "
         "positions, best TBP first; the sample's end year from START to END (the settings' "
         "synchronisation range when not given)",
         RunScan},
        {"sync", "sync FILE GROUP [--reference KEYCODE]  best position of each record of a group",
         RunSync},
        {"xdate",
         "xdate --refs FILE... --samples FILE... [--best K] [--thresholds [and:|or:]NAME=VALUE,...]"
         "  every reference against every sample at the current positions or at the K best "
         "(1..10) scan positions, one tab-separated row per comparison (NAME: ol, tbp, tho, gl, "
         "glsig, slot)",
         RunXDate},
        {"grid",
         "grid FILE... [--out OUT.xlsx|OUT.tsv]  every record of the files against every earlier "
         "one at the current positions (TBP, THO, Gleichlauf and the slot statistic), as a "
         "triangular table; tab-separated rows on the standard output without --out",
         RunGrid},
        {"chron", "chron FILE... [--out FILE]  mean value of every series of the files", RunChron},
        {"demo", "demo FILE  write the demo project to FILE", RunDemo},
        {"export-sheet",
         "export-sheet PROJECT OUT.xlsx|OUT.tsv [--header-only] [--use-dates] [--rows] "
         "[--fill-zeros] [--year-numbers] [--no-round] [--zoom N] [--fields all|NAME,...]  the "
         "records as a spreadsheet, one per column",
         RunExportSheet},
    };
    return commands;
}

namespace {

void PrintUsage(QTextStream& out) {
    out << "usage: r4tool COMMAND [ARGUMENTS]\n\ncommands:\n";
    for (const TToolCommand& command : ToolCommands()) {
        out << "  " << command.Usage << '\n';
    }
    if (ToolCommands().empty()) {
        out << "  (none yet)\n";
    }
}

/// Qt's own notes (a missing runtime folder, the platform without a display, ...) are not
/// r4tool's output: only its results and its own messages are. Errors still reach stderr.
void KeepQtNotesOut(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "r4tool: %s\n", qPrintable(message));
    }
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(KeepQtNotesOut);
    // Graphs are drawn with fonts, which need a GUI application; r4tool never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") ||
        arguments.first() == QLatin1String("help")) {
        PrintUsage(out);
        return arguments.isEmpty() ? 2 : 0;
    }
    const QString name = arguments.takeFirst();
    for (const TToolCommand& command : ToolCommands()) {
        if (name == QLatin1String(command.Name)) {
            StartModel();
            return command.Run(arguments, out, err);
        }
    }
    err << "r4tool: unknown command \"" << name << "\"\n";
    PrintUsage(err);
    return 2;
}
