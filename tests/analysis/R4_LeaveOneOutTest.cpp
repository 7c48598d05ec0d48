// Dating real site collections: every series of a site is scanned against the mean value of
// the other series of its site, and the scan should rank the series' true position first.
#include "analysis/R4_Means.h"
#include "analysis/R4_Scan.h"
#include "formats/R4_Files.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>

namespace {

constexpr int MinimumOverlap = 50;

struct TSiteResult {
    int Series = 0;
    int Scanned = 0;
    int RankedFirst = 0;
};

/// A project whose only group holds every series of the file but one, all checked, with its
/// mean value switched on.
TGroup* FillReferenceGroup(TProject& project, const TRecordList& series, size_t leftOut) {
    TGroup* group = project.ActiveGroup;
    group->HasMeanValue = true;
    for (size_t i = 0; i < series.size(); ++i) {
        if (i == leftOut) {
            continue;
        }
        auto member = std::make_unique<TRecord>();
        CopyRecord(series[i].get(), member.get());
        member->Owner = group;
        member->Checked = true;
        project.AddRecord(std::move(member));
    }
    return group;
}

int OverlapYears(const TRecord& a, const TRecord& b) {
    return std::min(a.EndYear(), b.EndYear()) - std::max(a.Offset, b.Offset) + 1;
}

/// The position that the default order (TBP, largest first) lists first; INT_MIN when none.
qint64 BestPosition(TRecord& sample, const TRecord& reference) {
    std::vector<TCandidateRow> rows;
    ScanPositions(
        sample, reference, [&rows](const TCandidateRow& row) { rows.push_back(row); },
        [] { return false; });
    if (rows.empty()) {
        return std::numeric_limits<qint64>::min();
    }
    SortCandidates(rows, 2);
    return rows.front().Position;
}

TSiteResult LeaveOneOut(const QString& fileName) {
    TRecordList series;
    const TReadResult read = ReadRecordFile(fileName, TReadOptions(), series);
    EXPECT_TRUE(read.Ok()) << read.Text().toStdString();
    TSiteResult result;
    result.Series = static_cast<int>(series.size());
    for (size_t leftOut = 0; leftOut < series.size(); ++leftOut) {
        TProject* project = NewProject();
        TGroup* group = FillReferenceGroup(*project, series, leftOut);
        BuildGroupMean(*project, group, false, TMeanOptions());
        const TRecord& mean = *group->MeanValue;
        TRecord sample;
        CopyRecord(series[leftOut].get(), &sample);
        const int trueOffset = sample.Offset;
        if (mean.Length() > 0 && OverlapYears(sample, mean) >= MinimumOverlap) {
            ++result.Scanned;
            if (BestPosition(sample, mean) == trueOffset) {
                ++result.RankedFirst;
            }
        }
        CloseProject(project);
    }
    return result;
}

TEST(LeaveOneOut, SiteSeriesRankTheirTruePositionFirst) {
    const QString folder = QStringLiteral(ROVA_SHARED_DATA "/tucson/");
    if (!QFileInfo::exists(folder)) {
        GTEST_SKIP() << "no shared data folder at " << folder.toStdString();
    }
    Settings() = FactorySettings();
    // Site collections reach beyond the default synchronisation end year.
    Settings().SyncEndYear = 9999;
    struct Site {
        const char* file;
        double minimumShare; ///< share of scanned series that must rank first
    };
    for (const Site& site :
         {Site{"ca533.rwl", 0.9}, Site{"co021.rwl", 0.9}, Site{"wa082.rwl", 0.9}}) {
        const TSiteResult result = LeaveOneOut(folder + QLatin1String(site.file));
        std::cout << site.file << ": " << result.RankedFirst << " of " << result.Scanned
                  << " scanned series rank their true position first (" << result.Series
                  << " in the file; the others' mean has a gap or overlaps less than "
                  << MinimumOverlap << " years)\n";
        ASSERT_GT(result.Scanned, 0) << site.file;
        EXPECT_GE(result.RankedFirst, site.minimumShare * result.Scanned) << site.file;
    }
    Settings() = FactorySettings();
}

} // namespace
