#include "shell/R4_DemoProject.h"

#include "model/R4_Objects.h"

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int FirstYear = 1400;
constexpr int LastYear = 1950;
constexpr int Years = LastYear - FirstYear + 1;
constexpr int UndatedLength = 140;
constexpr unsigned Seed = 20260413;
// Years of a hard winter or a dry summer: every tree grows a narrow ring.
constexpr std::array<int, 9> PointerYears = {1473, 1540, 1587, 1616, 1680, 1709, 1740, 1816, 1893};

/// Normally distributed numbers from a fixed engine, the same on every platform.
class TNormal {
public:
    explicit TNormal(unsigned seed) : Engine(seed) {}
    double Next() {
        const double u1 = (static_cast<double>(Engine()) + 1.0) / 4294967296.0;
        const double u2 = static_cast<double>(Engine()) / 4294967296.0;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
    }
    unsigned Uniform(unsigned below) { return Engine() % below; }

private:
    std::mt19937 Engine;
};

std::vector<double> ClimateSignal(TNormal& random) {
    std::vector<double> signal(Years);
    double previous = 0;
    for (double& value : signal) {
        value = 0.4 * previous + random.Next();
        previous = value;
    }
    for (int year : PointerYears) {
        signal[static_cast<size_t>(year - FirstYear)] = -3.2;
    }
    return signal;
}

/// Ring widths in 1/100 mm of one tree from its first year: a juvenile trend falling to a
/// base level, times the shared climate and some growth of its own.
std::vector<double> TreeRings(const std::vector<double>& signal, int firstYear, int length,
                              TNormal& random) {
    std::vector<double> rings;
    rings.reserve(static_cast<size_t>(length));
    const double base = 90 + random.Uniform(80);
    for (int i = 0; i < length; ++i) {
        const double trend = base * (1.0 + 1.6 * std::exp(-i / 35.0));
        const double climate = signal[static_cast<size_t>(firstYear + i - FirstYear)];
        const double width = trend * std::exp(0.28 * climate + 0.12 * random.Next());
        rings.push_back(std::nearbyint(std::max(width, 5.0)));
    }
    return rings;
}

TGroup* AddGroup(TProject& project, const QString& name, TGroup* parent, TColor colour) {
    auto group = std::make_unique<TGroup>();
    group->Name = name;
    group->Parent = parent;
    group->Color = colour;
    group->UseColor = true;
    return project.AddGroup(std::move(group));
}

TRecord* AddSeries(TProject& project, TGroup* group, const QString& keycode, int offset,
                   const std::vector<double>& rings) {
    auto record = std::make_unique<TRecord>();
    record->Keycode = keycode;
    record->Owner = group;
    record->Offset = offset;
    record->Species = QStringLiteral("QUSP");
    record->Location = group->Name;
    record->Checked = true;
    for (double width : rings) {
        record->AppendRing(width, width);
    }
    record->LastValidRing = record->Length() - 1;
    UpdateStatistics(*record);
    return project.AddRecord(std::move(record));
}

/// The chronology: the mean of twenty overlapping trees, with the number of trees and the
/// number of them that grew from the year before, so that pointer years carry a signature.
TRecord* AddChronology(TProject& project, TGroup* group, const std::vector<double>& signal,
                       TNormal& random) {
    std::vector<double> sum(Years, 0);
    std::vector<int> depth(Years, 0);
    std::vector<int> increasing(Years, 0);
    constexpr int Trees = 20;
    for (int tree = 0; tree < Trees; ++tree) {
        const int first = FirstYear + tree * 12 % 160;
        const int length =
            std::min(LastYear - first + 1, 260 + static_cast<int>(random.Uniform(200)));
        const std::vector<double> rings = TreeRings(signal, first, length, random);
        for (int i = 0; i < length; ++i) {
            const size_t year = static_cast<size_t>(first + i - FirstYear);
            // Each tree enters as its index to its own mean, so young wide rings do not rule.
            sum[year] +=
                rings[static_cast<size_t>(i)] / (120.0 * (1.0 + 1.6 * std::exp(-i / 35.0)));
            depth[year] += 1;
            increasing[year] +=
                i > 0 && rings[static_cast<size_t>(i)] > rings[static_cast<size_t>(i - 1)];
        }
    }
    auto record = std::make_unique<TRecord>();
    record->Keycode = QStringLiteral("REF-OAK");
    record->Owner = group;
    record->Offset = FirstYear;
    record->Chrono = true;
    record->Species = QStringLiteral("QUSP");
    record->Location = QStringLiteral("Regional oak chronology");
    for (size_t year = 0; year < sum.size(); ++year) {
        const int trees = std::max(depth[year], 1);
        const double value = std::nearbyint(100.0 * sum[year] / trees);
        record->AppendRing(value, value, QString(), trees, increasing[year]);
    }
    record->LastValidRing = record->Length() - 1;
    UpdateStatistics(*record);
    record->Chrono = UpdateSignatures(*record);
    return project.AddRecord(std::move(record));
}

struct TSiteSeries {
    const char* Keycode;
    int FirstYear;
    int Length;
};

void AddSite(TProject& project, TGroup* parent, const QString& name, TColor colour,
             const std::vector<TSiteSeries>& series, const std::vector<double>& signal,
             TNormal& random) {
    TGroup* group = AddGroup(project, name, parent, colour);
    for (const TSiteSeries& entry : series) {
        AddSeries(project, group, QString::fromLatin1(entry.Keycode), entry.FirstYear,
                  TreeRings(signal, entry.FirstYear, entry.Length, random));
    }
}

} // namespace

void BuildDemoProject(TProject& project) {
    TNormal random(Seed);
    const std::vector<double> signal = ClimateSignal(random);
    project.Name = QStringLiteral("Demo project");
    project.Description = {
        QStringLiteral("Oak series of three buildings dated against a regional chronology,"),
        QStringLiteral("and one sample still to be dated.")};
    project.Groups.clear();
    TGroup* references = AddGroup(project, QStringLiteral("References"), nullptr, 0x00800000);
    TRecord* chronology = AddChronology(project, references, signal, random);
    TGroup* sites = AddGroup(project, QStringLiteral("Sites"), nullptr, 0x00004080);
    AddSite(
        project, sites, QStringLiteral("Oak Hall"), 0x00008000,
        {{"OH-01", 1612, 196}, {"OH-02", 1630, 171}, {"OH-03", 1648, 160}, {"OH-04", 1601, 214}},
        signal, random);
    AddSite(project, sites, QStringLiteral("Church roof"), 0x00800080,
            {{"CR-01", 1495, 182}, {"CR-02", 1512, 150}, {"CR-03", 1478, 205}}, signal, random);
    AddSite(project, sites, QStringLiteral("Bridge piles"), 0x00808000,
            {{"BP-01", 1752, 131}, {"BP-02", 1770, 118}, {"BP-03", 1744, 146}}, signal, random);
    TGroup* undated = AddGroup(project, QStringLiteral("Undated"), nullptr, 0x000000C0);
    TRecord* sample = AddSeries(project, undated, QStringLiteral("UNDATED-1"), 0,
                                TreeRings(signal, DemoUndatedFirstYear, UndatedLength, random));
    sample->Checked = false;
    project.Reference = chronology;
    // A dated series of Oak Hall is the sample, so that the panel shows a dating; like every
    // sample it keeps no check mark.
    project.Sample = project.Records[1].get();
    project.Sample->Checked = false;
    project.ActiveGroup = undated;
    project.Modified = false;
}
