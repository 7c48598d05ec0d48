// r4tool sync FILE GROUP [--reference KEYCODE]: the best position of every record of a group
// against one reference of that group (the synchronisation window's batch mode).
#include "analysis/R4_Sync.h"
#include "cli/R4_ToolCommands.h"
#include "cli/R4_ToolInfo.h"
#include "cli/R4_ToolLoad.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

namespace {

struct TSyncArguments {
    QString FileName;
    QString Group;
    QString Reference;
};

bool ParseSyncArguments(const QStringList& arguments, TSyncArguments& parsed) {
    QStringList positional;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--reference") && i + 1 < arguments.size()) {
            parsed.Reference = arguments[++i];
        } else {
            positional << arguments[i];
        }
    }
    if (positional.size() != 2) {
        return false;
    }
    parsed.FileName = positional[0];
    parsed.Group = positional[1];
    return true;
}

/// The group a name or a path "top/child/..." names.
TGroup* FindGroup(const TProject& project, const QString& name) {
    for (const auto& group : project.Groups) {
        if (group->Name == name || GroupPath(group.get()) == name) {
            return group.get();
        }
    }
    return nullptr;
}

TRecord* FindRecord(const std::vector<TRecord*>& records, const QString& keycode) {
    for (TRecord* record : records) {
        if (record->Keycode == keycode) {
            return record;
        }
    }
    return nullptr;
}

void PrintBest(QTextStream& out, const TSyncBest& best) {
    out << best.Record->Keycode << '\t' << best.Rows;
    for (int column = 1; column <= CandidateColumns; ++column) {
        out << '\t' << (best.Found ? CandidateText(best.Best, column) : QString());
    }
    out << '\n';
}

} // namespace

int RunSync(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TSyncArguments parsed;
    if (!ParseSyncArguments(arguments, parsed)) {
        err << "usage: r4tool sync FILE GROUP [--reference KEYCODE]\n";
        return 2;
    }
    TProject& project = *CurrentProject();
    if (QString error; !LoadRecordsFile(parsed.FileName, project, error)) {
        err << "r4tool sync: " << error << '\n';
        return 1;
    }
    const TGroup* group = FindGroup(project, parsed.Group);
    if (!group) {
        err << "r4tool sync: no group \"" << parsed.Group << "\"\n";
        return 1;
    }
    const std::vector<TRecord*> records = SyncGroupRecords(project, group);
    TRecord* reference = parsed.Reference.isEmpty() ? DefaultSyncReference(records)
                                                    : FindRecord(records, parsed.Reference);
    if (!reference) {
        err << "r4tool sync: no reference record in group \"" << parsed.Group << "\"\n";
        return 1;
    }
    out << "#reference " << reference->Keycode << "\n#keycode\trows";
    for (int column = 1; column <= CandidateColumns; ++column) {
        out << '\t' << CandidateHeader(column, SlotTestOf(Settings().SlotTest));
    }
    out << '\n';
    for (const TSyncBest& best : SyncGroupBatch(project, records, reference)) {
        PrintBest(out, best);
    }
    out.flush();
    return 0;
}
