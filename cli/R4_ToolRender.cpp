// r4tool render FILE --graph yt|stacked|bar [--sample SEL --reference SEL] [--years A:B]
// [--size WxH] --out OUT.svg|.png|.pdf: draws a graph of a project file without a window.
#include "cli/R4_ToolCommands.h"
#include "cli/R4_ToolLoad.h"
#include "graphs/R4_BarGraph.h"
#include "graphs/R4_ExtGraph.h"
#include "graphs/R4_YTGraph.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

struct TRenderRequest {
    QString File;
    QString Graph;
    QString Sample;
    QString Reference;
    std::optional<std::pair<int, int>> Years; ///< displayed years
    QSize Size{1200, 800};
    QString Out;
};

/// Reads the arguments; an empty text means they are complete, otherwise it says what is wrong.
QString ParseRequest(const QStringList& arguments, TRenderRequest& request) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!argument.startsWith(QLatin1String("--"))) {
            if (!request.File.isEmpty()) {
                return QStringLiteral("more than one file given");
            }
            request.File = argument;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            return argument + QStringLiteral(" needs a value");
        }
        const QString value = arguments.at(++i);
        if (argument == QLatin1String("--graph")) {
            request.Graph = value;
        } else if (argument == QLatin1String("--sample")) {
            request.Sample = value;
        } else if (argument == QLatin1String("--reference")) {
            request.Reference = value;
        } else if (argument == QLatin1String("--out")) {
            request.Out = value;
        } else if (argument == QLatin1String("--years")) {
            const QStringList parts = value.split(QLatin1Char(':'));
            bool first = false;
            bool last = false;
            if (parts.size() == 2) {
                request.Years = {parts[0].toInt(&first), parts[1].toInt(&last)};
            }
            if (!first || !last || request.Years->second < request.Years->first) {
                return QStringLiteral("--years wants A:B with A <= B");
            }
        } else if (argument == QLatin1String("--size")) {
            const QStringList parts = value.split(QLatin1Char('x'));
            bool width = false;
            bool height = false;
            if (parts.size() == 2) {
                request.Size = QSize(parts[0].toInt(&width), parts[1].toInt(&height));
            }
            if (!width || !height || request.Size.width() < 50 || request.Size.height() < 50 ||
                request.Size.width() > 20000 || request.Size.height() > 20000) {
                return QStringLiteral("--size wants WxH between 50 and 20000 pixels");
            }
        } else {
            return QStringLiteral("unknown option ") + argument;
        }
    }
    if (request.File.isEmpty() || request.Out.isEmpty()) {
        return QStringLiteral("a file and --out are needed");
    }
    const QStringList graphs = {QStringLiteral("yt"), QStringLiteral("stacked"),
                                QStringLiteral("bar")};
    if (!graphs.contains(request.Graph)) {
        return QStringLiteral("--graph wants yt, stacked or bar");
    }
    return QString();
}

/// The years of every record, for a picture of the whole project.
std::pair<int, int> ProjectYears(const TProject& project) {
    int first = 100000;
    int last = -100000;
    for (const auto& record : project.Records) {
        if (record->Length() > 0) {
            first = std::min(first, record->Offset);
            last = std::max(last, record->EndYear());
        }
    }
    return first <= last ? std::pair{first, last} : std::pair{0, 100};
}

/// Sets first year and zoom of the chosen graph so that the internal years fit the width.
void FitYears(TSettings& settings, const QString& graph, std::pair<int, int> years, int width) {
    // The margins are those of the graphs (ordinate text and keycodes on the left).
    const int plotWidth = std::max(50, width - 160);
    const int zoom = std::clamp(plotWidth * 10 / (years.second - years.first + 1), 1, 500);
    const int firstYear = years.first - 60 * 10 / zoom; // room for the keycodes
    if (graph == QLatin1String("yt")) {
        settings.YTGraphHZoom = zoom;
        settings.YTGraphTOffset = firstYear;
        settings.YTGraphFollowSample = false;
    } else if (graph == QLatin1String("stacked")) {
        settings.ExtGraphHZoom = zoom;
        settings.ExtGraphTOffset = firstYear;
        settings.ExtGraphFollowSample = false;
    } else {
        settings.BarGraphHZoom = zoom;
        settings.BarGraphTOffset = firstYear;
        settings.BarGraphFollowSample = false;
    }
}

void Paint(const TProject& project, const TSettings& settings, const QString& graph,
           QPainter& painter, QSize size) {
    if (graph == QLatin1String("yt")) {
        TYTGraphRenderer renderer(project, settings);
        renderer.Layout(size);
        renderer.Paint(painter);
    } else if (graph == QLatin1String("stacked")) {
        TExtGraphRenderer renderer(project, settings);
        renderer.Layout(size);
        renderer.Paint(painter);
    } else {
        TBarGraphRenderer renderer(project, settings);
        renderer.Layout(size);
        renderer.Paint(painter);
    }
}

/// Writes the picture in the format the file name's suffix names; false with a reason.
bool WritePicture(const QString& fileName, QSize size, const std::function<void(QPainter&)>& paint,
                  QString& error) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    if (suffix == QLatin1String("png")) {
        QImage image(size, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            paint(painter);
        }
        if (!image.save(&file, "PNG")) {
            error = QStringLiteral("cannot encode the picture");
            return false;
        }
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        QPainter painter(&generator);
        paint(painter);
    } else if (suffix == QLatin1String("pdf")) {
        QPdfWriter writer(&file);
        writer.setResolution(96);
        writer.setPageSize(QPageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        paint(painter);
    } else {
        error = QStringLiteral("the output must end in .svg, .png or .pdf");
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

int RunRender(const QStringList& arguments, QTextStream&, QTextStream& err) {
    TRenderRequest request;
    if (const QString problem = ParseRequest(arguments, request); !problem.isEmpty()) {
        err << "r4tool render: " << problem << '\n';
        return 2;
    }
    // The project is the current one, so that its sample and reference get their colours.
    TProject& project = *NewProject();
    QString error;
    if (!LoadRecordsFile(request.File, project, error)) {
        err << "r4tool render: " << error << '\n';
        return 1;
    }
    for (auto [selector, role] : {std::pair{request.Sample, &project.Sample},
                                  std::pair{request.Reference, &project.Reference}}) {
        if (selector.isEmpty()) {
            continue;
        }
        *role = SelectRecord(project, selector);
        if (!*role) {
            err << "r4tool render: no record \"" << selector << "\" in " << request.File << '\n';
            return 1;
        }
    }
    TSettings settings = Settings();
    const std::pair<int, int> years = request.Years ? std::pair{InternalYear(request.Years->first),
                                                                InternalYear(request.Years->second)}
                                                    : ProjectYears(project);
    FitYears(settings, request.Graph, years, request.Size.width());
    const auto paint = [&](QPainter& painter) {
        Paint(project, settings, request.Graph, painter, request.Size);
    };
    if (!WritePicture(request.Out, request.Size, paint, error)) {
        err << "r4tool render: " << request.Out << ": " << error << '\n';
        return 1;
    }
    return 0;
}
