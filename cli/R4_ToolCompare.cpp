// r4tool compare and r4tool scan: the comparison statistics of two records at their current
// positions, and the candidate positions of a sample against a reference.
#include "analysis/R4_Scan.h"
#include "analysis/R4_Statx.h"
#include "cli/R4_ToolCommands.h"
#include "cli/R4_ToolLoad.h"
#include "model/R4_Settings.h"

#include <memory>

namespace {

QString Number(double value) {
    return QString::number(value, 'g', 17);
}

/// The project read from a file and the record a selector picks in it.
struct TPickedRecord {
    std::unique_ptr<TProject> Project = std::make_unique<TProject>();
    TRecord* Record = nullptr;
};

bool Pick(const QString& fileName, const QString& selector, TPickedRecord& picked,
          QTextStream& err) {
    QString error;
    if (!LoadRecordsFile(fileName, *picked.Project, error)) {
        err << "r4tool: " << error << '\n';
        return false;
    }
    picked.Record = SelectRecord(*picked.Project, selector);
    if (!picked.Record) {
        err << "r4tool: no record \"" << selector << "\" in " << fileName << '\n';
        return false;
    }
    return true;
}

/// Takes "--name VALUE" or "--name" out of arguments.
bool TakeOption(QStringList& arguments, const QString& name, QString* value = nullptr) {
    const int at = arguments.indexOf(name);
    if (at < 0 || (value && at + 1 >= arguments.size())) {
        return false;
    }
    if (value) {
        *value = arguments.takeAt(at + 1);
    }
    arguments.removeAt(at);
    return true;
}

/// An integer option: its value replaces number when given; false when it is not an integer.
bool TakeIntOption(QStringList& arguments, const QString& name, int& number) {
    QString text;
    if (!TakeOption(arguments, name, &text)) {
        return true;
    }
    bool read = false;
    const int value = text.toInt(&read);
    number = read ? value : number;
    return read;
}

const char* const ScanUsage =
    "usage: r4tool scan SAMPLE-FILE SEL REF-FILE SEL [--top N] [--start YEAR] [--end YEAR]\n";

} // namespace

int RunCompare(const QStringList& parameters, QTextStream& out, QTextStream& err) {
    QStringList arguments = parameters;
    Settings().ExactTTest = TakeOption(arguments, QStringLiteral("--exact"));
    TPickedRecord sample;
    TPickedRecord reference;
    if (arguments.size() != 4) {
        err << "usage: r4tool compare FILE SEL FILE SEL [--exact]\n";
        return 2;
    }
    if (!Pick(arguments[0], arguments[1], sample, err) ||
        !Pick(arguments[2], arguments[3], reference, err)) {
        return 1;
    }
    TTTestResult t;
    TGleichlaufResult g;
    CalcTTest(*sample.Record, *reference.Record, t);
    CalcGleichlauf(*sample.Record, *reference.Record, g);
    out << "#Overlap\tGleichlauf\tSignificance\tPointerGleichlauf\tPointerYears\tTBP\tTHO";
    for (int slot = 0; slot < SlotTestCount; ++slot) {
        out << '\t' << SlotTestShortName(SlotTestOf(slot));
    }
    out << '\n'
        << t.Overlap << '\t' << Number(g.Gleichlauf) << '\t' << g.Significance << '\t'
        << Number(g.PointerGleichlauf) << '\t' << g.PointerYears << '\t' << Number(t.TBP) << '\t'
        << Number(t.THO);
    for (int slot = 0; slot < SlotTestCount; ++slot) {
        Settings().SlotTest = slot;
        out << '\t' << Number(CalcSlotTest(*sample.Record, *reference.Record, t, g));
    }
    out << '\n';
    return 0;
}

int RunScan(const QStringList& parameters, QTextStream& out, QTextStream& err) {
    QStringList arguments = parameters;
    QString top;
    const bool limited = TakeOption(arguments, QStringLiteral("--top"), &top);
    bool topRead = true;
    const int count = limited ? top.toInt(&topRead) : -1;
    // The range the sample's end year may take; the settings' range when not given.
    const bool rangeRead =
        TakeIntOption(arguments, QStringLiteral("--start"), Settings().SyncStartYear) &&
        TakeIntOption(arguments, QStringLiteral("--end"), Settings().SyncEndYear);
    if (arguments.size() != 4 || !topRead || (limited && count < 0) || !rangeRead) {
        err << ScanUsage;
        return 2;
    }
    TPickedRecord sample;
    TPickedRecord reference;
    if (!Pick(arguments[0], arguments[1], sample, err) ||
        !Pick(arguments[2], arguments[3], reference, err)) {
        return 1;
    }
    std::vector<TCandidateRow> rows;
    ScanPositions(*sample.Record, *reference.Record,
                  [&rows](const TCandidateRow& row) { rows.push_back(row); }, {});
    SortCandidates(rows, 0);
    const TSlotTest slot = SlotTestOf(Settings().SlotTest);
    out << "#EndYear\tTBP\tTHO\tGleichlauf\tSignificance\tPointerGleichlauf\tPointerYears\t"
        << SlotTestShortName(slot) << "\tOverlap\n";
    const size_t shown = limited ? std::min(rows.size(), static_cast<size_t>(count)) : rows.size();
    for (size_t i = 0; i < shown; ++i) {
        const TCandidateRow& row = rows[i];
        out << CandidateText(row, 1) << '\t' << Number(row.TBP) << '\t' << Number(row.THO) << '\t'
            << Number(row.Gleichlauf) << '\t' << row.Significance << '\t'
            << Number(row.PointerGleichlauf) << '\t' << row.PointerYears << '\t' << Number(row.Slot)
            << '\t' << row.Overlap << '\n';
    }
    return 0;
}
