// r4tool page LAYOUT.r4d PROJECT --out FILE.pdf|.svg|.png [--black-white]: renders a saved
// page layout with the graphs of a project, for reports made by scripts.
#include "cli/R4_ToolLoad.h"
#include "graphs/R4_PageGeometry.h"
#include "graphs/R4_PageLayout.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QTextStream>

namespace {

struct TPageRequest {
    QString Layout;
    QString Project;
    QString Out;
    bool BlackWhite = false;
};

/// Reads the arguments; an empty text means they are complete, otherwise it says what is wrong.
QString ParseRequest(const QStringList& arguments, TPageRequest& request) {
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--black-white")) {
            request.BlackWhite = true;
        } else if (argument == QLatin1String("--out")) {
            if (i + 1 >= arguments.size()) {
                return QStringLiteral("--out needs a value");
            }
            request.Out = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--"))) {
            return QStringLiteral("unknown option ") + argument;
        } else {
            files.append(argument);
        }
    }
    if (files.size() != 2 || request.Out.isEmpty()) {
        return QStringLiteral("a layout file, a project file and --out are needed");
    }
    request.Layout = files.at(0);
    request.Project = files.at(1);
    return QString();
}

} // namespace

int RunPage(const QStringList& arguments, QTextStream&, QTextStream& err) {
    TPageRequest request;
    if (const QString problem = ParseRequest(arguments, request); !problem.isEmpty()) {
        err << "r4tool page: " << problem << '\n';
        return 2;
    }
    // The project is the current one, so that its sample and reference get their colours.
    TProject& project = *NewProject();
    QString error;
    if (!LoadRecordsFile(request.Project, project, error)) {
        err << "r4tool page: " << error << '\n';
        return 1;
    }
    TPrintPage page;
    QStringList messages;
    switch (LoadPageLayout(request.Layout, page, messages)) {
    case TLayoutLoad::Unreadable:
        err << "r4tool page: cannot read " << request.Layout << '\n';
        return 1;
    case TLayoutLoad::NotLayout:
        err << "r4tool page: " << request.Layout << " is not a page layout file\n";
        return 1;
    case TLayoutLoad::Loaded:
        break;
    }
    for (const QString& message : messages) {
        err << "r4tool page: " << message << '\n';
    }
    for (const auto& element : page) {
        RenderElement(*element, project, Settings(), request.BlackWhite);
    }
    const TPrinterGeometry printer = FilePageGeometry();
    TPageView view;
    view.Scale = DefaultPreviewScale(printer);
    view.BlackWhite = request.BlackWhite;
    if (!WritePageFile(request.Out, page, printer, view, error)) {
        err << "r4tool page: " << request.Out << ": " << error << '\n';
        return 1;
    }
    return 0;
}
