// r4tool chron FILE... [--out FILE]: the mean value of every series of the files.
#include "analysis/R4_Means.h"
#include "cli/R4_ToolCommands.h"
#include "cli/R4_ToolLoad.h"
#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"

namespace {

struct TChronArguments {
    QStringList Files;
    QString Out;
};

bool ParseArguments(const QStringList& arguments, TChronArguments& parsed) {
    // Every argument other than --out is a file name, even one starting with a dash; a repeated
    // --out keeps the last value. For "a.rwl --out m.r4p b.rwl" Files is a.rwl, b.rwl and Out is
    // m.r4p.
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--out")) {
            // --out as the last argument has no value and fails the parse.
            if (++i == arguments.size()) {
                return false;
            }
            parsed.Out = arguments[i];
        } else {
            parsed.Files << arguments[i];
        }
    }
    return !parsed.Files.isEmpty();
}

/// Moves every record of the file into the group, checked.
bool TakeRecords(const QString& fileName, TProject& project, TGroup& group, QTextStream& err) {
    TProject file;
    QString error;
    if (!LoadRecordsFile(fileName, file, error)) {
        err << "r4tool chron: " << fileName << ": " << error << '\n';
        return false;
    }
    // Sample and Reference are cleared before the records move out, so the file project keeps no
    // pointers to records the target project now owns.
    file.Sample = nullptr;
    file.Reference = nullptr;
    for (auto& record : file.Records) {
        record->Owner = &group;
        record->Checked = true;
        project.AddRecord(std::move(record));
    }
    // The moves leave null pointers in file.Records; clearing drops them before file is destroyed.
    file.Records.clear();
    return true;
}

void PrintMean(const TRecord& mean, QTextStream& out) {
    out << "#year\tvalue\tdepth\tincreasing\tsignature\tratio\tinfo\n";
    for (int i = 0; i < mean.Length(); ++i) {
        // Values and ratios are written with 17 significant digits, enough to read each double
        // back exactly.
        out << DisplayYear(mean.Offset + i) << '\t' << QString::number(mean.Values[i], 'g', 17)
            << '\t' << mean.Depths[i] << '\t' << mean.Increasing[i] << '\t' << mean.Signatures[i]
            << '\t' << QString::number(mean.Ratios[i], 'g', 17) << '\t' << mean.RingInfos[i]
            << '\n';
    }
}

QString FailureText(qint32 result, const TProject& project, const TGroup& group) {
    // Any failing result other than MeanResultGap is reported as no series; for a gap, FindMeanGap
    // is run with the same settings to name the empty year and the members that have only missing
    // rings there.
    if (result != MeanResultGap) {
        return QStringLiteral("no series: no mean value");
    }
    const TMeanGap gap = FindMeanGap(project, group, MeanOptionsFromSettings());
    QString text = QStringLiteral("the series leave a gap: no mean value");
    if (gap.Found) {
        text += QStringLiteral("; no value in the year %1").arg(DisplayYear(gap.Year));
    }
    if (!gap.Members.isEmpty()) {
        text += QStringLiteral(", only missing rings of ") + gap.Members.join(QStringLiteral(", "));
    }
    return text;
}

} // namespace

// Returns 2 for a usage error, 1 for any load, mean or write failure and 0 on success; files load
// in the given order and the first that fails ends the run.
int RunChron(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TChronArguments parsed;
    if (!ParseArguments(arguments, parsed)) {
        err << "usage: r4tool chron FILE... [--out FILE]\n";
        return 2;
    }
    TProject project;
    auto owned = NewGroup(project);
    owned->Name = QStringLiteral("Chronology");
    owned->HasMeanValue = true;
    owned->Checked = true;
    TGroup* group = project.AddGroup(std::move(owned));
    project.ActiveGroup = group;
    for (const QString& fileName : parsed.Files) {
        if (!TakeRecords(fileName, project, *group, err)) {
            return 1;
        }
    }
    qint32 result = 0;
    try {
        // A result above 0 means the mean was built; zero or below goes to FailureText, and
        // ERangeError is reported as a year deeper than 100000.
        result = BuildGroupMean(project, group, false, MeanOptionsFromSettings());
    } catch (const ERangeError&) {
        err << "r4tool chron: the depth of a year exceeds 100000\n";
        return 1;
    }
    if (result <= 0) {
        err << "r4tool chron: " << FailureText(result, project, *group) << '\n';
        return 1;
    }
    // Without --out the mean is printed, one tab-separated row per year starting at its Offset;
    // with --out the whole project, group, records and mean, is saved instead.
    if (parsed.Out.isEmpty()) {
        PrintMean(*group->MeanValue, out);
        out.flush();
        return 0;
    }
    if (SaveProjectFile(project, parsed.Out) != 0) {
        err << "r4tool chron: " << parsed.Out << ": cannot be written\n";
        return 1;
    }
    return 0;
}
