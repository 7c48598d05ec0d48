// r4tool info FILE...: one line per record of each project or exchange file.
#include "cli/R4_ToolInfo.h"

#include "cli/R4_ToolCommands.h"
#include "cli/R4_ToolLoad.h"
#include "model/R4_Objects.h"

void PrintRecordInfoHeader(QTextStream& out) {
    out << "#group path\tindex\tkeycode\tfirst year\tlast year\tlength\tmean\n";
}

void PrintRecordInfo(QTextStream& out, const QString& groupPath, int index, TRecord& record) {
    UpdateStatistics(record);
    out << groupPath << '\t' << index << '\t' << record.Keycode << '\t';
    if (record.Length() > 0) {
        out << DisplayYear(record.Offset) << '\t' << DisplayYear(record.EndYear()) << '\t'
            << record.Length() << '\t' << QString::number(record.Mean, 'f', 6) << '\n';
    } else {
        out << "\t\t0\t\n";
    }
}

QString GroupPath(const TGroup* group) {
    QStringList names;
    int steps = 0;
    for (; group && steps < 1000000; group = group->Parent, ++steps) {
        names.prepend(group->Name);
    }
    return names.join(QLatin1Char('/'));
}

namespace {

/// Prints the records of one project or exchange file; false (with a message for
/// each problem) when it cannot be read whole.
bool PrintFile(const QString& fileName, QTextStream& out, QTextStream& err) {
    TProject project;
    QString problems;
    const bool read = LoadRecordsFile(fileName, project, problems);
    for (const QString& problem : problems.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        err << "r4tool info: " << problem << '\n';
    }
    if (!read) {
        return false;
    }
    for (size_t i = 0; i < project.Records.size(); ++i) {
        TRecord& record = *project.Records[i];
        PrintRecordInfo(out, GroupPath(record.Owner), static_cast<int>(i), record);
    }
    return problems.isEmpty();
}

} // namespace

int RunInfo(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    if (arguments.isEmpty()) {
        err << "usage: r4tool info FILE...\n";
        return 2;
    }
    PrintRecordInfoHeader(out);
    bool allRead = true;
    for (const QString& fileName : arguments) {
        if (arguments.size() > 1) {
            out << "# " << fileName << '\n';
        }
        allRead = PrintFile(fileName, out, err) && allRead;
    }
    out.flush();
    return allRead ? 0 : 1;
}
