// r4tool convert: reads a project or exchange file and writes its records as a project,
// Heidelberg, Tucson or Hemmenhofen file.
#include "cli/R4_ToolCommands.h"
#include "cli/R4_ToolLoad.h"
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"

#include <QFileInfo>

namespace {

enum class TTarget { Unknown, Heidelberg, Tucson, Hemmenhofen, Project };

TTarget TargetByName(const QString& name) {
    const QString lower = name.toLower();
    if (lower == QLatin1String("heidelberg") || lower == QLatin1String("fh")) {
        return TTarget::Heidelberg;
    }
    if (lower == QLatin1String("tucson") || lower == QLatin1String("rwl")) {
        return TTarget::Tucson;
    }
    if (lower == QLatin1String("hemmenhofen") || lower == QLatin1String("m") ||
        lower == QLatin1String("k")) {
        return TTarget::Hemmenhofen;
    }
    if (lower == QLatin1String("project") || lower == QLatin1String("r4p")) {
        return TTarget::Project;
    }
    return TTarget::Unknown;
}

bool WriteTarget(TProject& project, TTarget target, const QString& fileName, QTextStream& err) {
    if (target == TTarget::Project) {
        if (SaveProjectFile(project, fileName) != 0) {
            err << "r4tool convert: " << fileName << ": cannot be written\n";
            return false;
        }
        return true;
    }
    QStringList notes;
    QStringList lines;
    switch (target) {
    case TTarget::Heidelberg:
        lines = HeidelbergExportLines(project, true, Settings().UseYearZero, true, true);
        break;
    case TTarget::Hemmenhofen:
        lines = HemmenhofenExportLines(project, true, true);
        break;
    default:
        lines = TucsonExportLines(project, true, false, QString(), 1, &notes);
        break;
    }
    for (const QString& note : notes) {
        err << "r4tool convert: " << note << '\n';
    }
    QString error;
    if (!WriteTextLines(fileName, lines, false, &error)) {
        err << "r4tool convert: " << fileName << ": " << error << '\n';
        return false;
    }
    return true;
}

} // namespace

int RunConvert(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QStringList files;
    TTarget target = TTarget::Unknown;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--to") && i + 1 < arguments.size()) {
            target = TargetByName(arguments[++i]);
            if (target == TTarget::Unknown) {
                err << "r4tool convert: unknown format \"" << arguments[i] << "\"\n";
                return 2;
            }
        } else {
            files.append(arguments[i]);
        }
    }
    if (files.size() != 2) {
        err << "usage: r4tool convert IN OUT [--to heidelberg|tucson|hemmenhofen|project]\n";
        return 2;
    }
    if (target == TTarget::Unknown) {
        target = TargetByName(QFileInfo(files[1]).suffix());
    }
    if (target == TTarget::Unknown) {
        err << "r4tool convert: give --to heidelberg|tucson|hemmenhofen|project for " << files[1]
            << '\n';
        return 2;
    }
    TProject* project = NewProject();
    QString problems;
    const bool read = LoadRecordsFile(files[0], *project, problems);
    for (const QString& problem : problems.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        err << "r4tool convert: " << problem << '\n';
    }
    if (!read) {
        CloseProject(project);
        return 1;
    }
    const bool written = WriteTarget(*project, target, files[1], err);
    const size_t count = project->Records.size();
    CloseProject(project);
    if (!written) {
        return 1;
    }
    out << count << " records written to " << files[1] << '\n';
    // Written, but parts of the input were left out.
    return problems.isEmpty() ? 0 : 3;
}
