// r4tool xdate --refs FILE... --samples FILE... [--best K] [--thresholds LIST]: the rows of the
// multi-record report, every reference against every sample, at their current positions or at
// their K best scan positions.
#include "analysis/R4_XDate.h"
#include "cli/R4_ToolCommands.h"
#include "cli/R4_ToolLoad.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QLocale>
#include <algorithm>
#include <memory>

namespace {

const char* const XDateUsage = "usage: r4tool xdate --refs FILE... --samples FILE... [--best K] "
                               "[--thresholds [and:|or:]NAME=VALUE,...]\n"
                               "  NAME: ol, tbp, tho, gl, glsig, slot\n";

struct TXDateArguments {
    QStringList References;
    QStringList Samples;
    int Best = 0; ///< 0: the current positions
    TXDateThresholds Thresholds;
};

/// Reads "[and:|or:]name=value,...": the named thresholds checked with their values.
bool ParseThresholds(const QString& text, TXDateThresholds& thresholds) {
    thresholds.Use = true;
    QString list = text;
    if (list.startsWith(QLatin1String("and:")) || list.startsWith(QLatin1String("or:"))) {
        thresholds.Logic =
            list.startsWith(QLatin1String("or:")) ? TXDateLogic::Or : TXDateLogic::And;
        list = list.mid(list.indexOf(QLatin1Char(':')) + 1);
    }
    const std::pair<const char*, std::pair<bool TXDateThresholds::*, double TXDateThresholds::*>>
        names[] = {
            {"ol", {&TXDateThresholds::UseOverlap, &TXDateThresholds::Overlap}},
            {"tbp", {&TXDateThresholds::UseBP, &TXDateThresholds::BP}},
            {"tho", {&TXDateThresholds::UseHO, &TXDateThresholds::HO}},
            {"gl", {&TXDateThresholds::UseGL, &TXDateThresholds::GL}},
            {"glsig", {&TXDateThresholds::UseGlSig, &TXDateThresholds::GlSig}},
            {"slot", {&TXDateThresholds::UseSlot, &TXDateThresholds::Slot}},
        };
    for (const QString& entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char('='));
        bool isNumber = false;
        const double value = parts.size() == 2 ? QLocale::c().toDouble(parts[1], &isNumber) : 0.0;
        const auto name = std::find_if(std::begin(names), std::end(names), [&](const auto& n) {
            return parts.size() == 2 && parts[0] == QLatin1String(n.first);
        });
        if (!isNumber || name == std::end(names)) {
            return false;
        }
        thresholds.*(name->second.first) = true;
        thresholds.*(name->second.second) = value;
    }
    return true;
}

bool ParseXDateArguments(const QStringList& arguments, TXDateArguments& parsed) {
    QStringList* files = nullptr;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--refs")) {
            files = &parsed.References;
        } else if (argument == QLatin1String("--samples")) {
            files = &parsed.Samples;
        } else if (argument == QLatin1String("--best") && hasValue) {
            bool isNumber = false;
            parsed.Best = arguments[++i].toInt(&isNumber);
            if (!isNumber || parsed.Best < 1 || parsed.Best > 10) {
                return false;
            }
            files = nullptr;
        } else if (argument == QLatin1String("--thresholds") && hasValue) {
            if (!ParseThresholds(arguments[++i], parsed.Thresholds)) {
                return false;
            }
            files = nullptr;
        } else if (files && !argument.startsWith(QLatin1String("--"))) {
            files->append(argument);
        } else {
            return false;
        }
    }
    return !parsed.References.isEmpty() && !parsed.Samples.isEmpty();
}

} // namespace

int RunXDate(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TXDateArguments parsed;
    if (!ParseXDateArguments(arguments, parsed)) {
        err << XDateUsage;
        return 2;
    }
    std::vector<std::unique_ptr<TProject>> projects;
    std::vector<const TRecord*> references;
    std::vector<const TRecord*> samples;
    const QString command = QStringLiteral("xdate");
    if (!LoadRecordsOfFiles(command, parsed.References, projects, references, err) ||
        !LoadRecordsOfFiles(command, parsed.Samples, projects, samples, err)) {
        return 1;
    }
    TCrossDatingSettings xdate;
    xdate.Algorithm = static_cast<int>(parsed.Best > 0 ? TXDateFunction::BestMatches
                                                       : TXDateFunction::CheckPositions);
    xdate.BestValueCount = parsed.Best;
    xdate.WriteHeader = false;
    xdate.WriteRecordList = false;
    NormaliseItemLists(xdate, SlotTestOf(Settings().SlotTest));
    // Every item but the signature Gleichlauf, which the report does not compute.
    xdate.SelectedItems = {};
    for (std::uint16_t id : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10}) {
        xdate.SelectedItems.push_back({QString(), id});
    }
    TXDateReportOptions options = XDateReportOptions(xdate, parsed.Thresholds);
    options.SpacerLine = false;
    const TXDateReport report = BuildXDateReport(references, samples, options, {});
    // The report's first line is its blank separator line; the rest is the table.
    const QStringList lines = report.TextLines().mid(1);
    for (const QString& line : lines) {
        out << line.chopped(line.endsWith(QLatin1Char('\t')) ? 1 : 0) << '\n';
    }
    out.flush();
    return 0;
}
