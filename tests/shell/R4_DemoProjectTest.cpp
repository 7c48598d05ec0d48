#include "shell/R4_DemoProject.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_ProjectFile.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

/// Pearson correlation of the first differences of two value runs of equal length.
double DifferenceCorrelation(const TRecord& a, int aFirst, const TRecord& b, int bFirst,
                             int length) {
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (int i = 1; i < length; ++i) {
        const double x = std::log(a.Values[aFirst + i] / a.Values[aFirst + i - 1]);
        const double y = std::log(b.Values[bFirst + i] / b.Values[bFirst + i - 1]);
        sa += x;
        sb += y;
        saa += x * x;
        sbb += y * y;
        sab += x * y;
    }
    const int n = length - 1;
    return (sab - sa * sb / n) / std::sqrt((saa - sa * sa / n) * (sbb - sb * sb / n));
}

} // namespace

TEST(DemoProject, IsTheSameEveryTimeAndSurvivesTheProjectFile) {
    TProject first;
    TProject second;
    BuildDemoProject(first);
    BuildDemoProject(second);
    ASSERT_EQ(first.Records.size(), 12u);
    for (size_t i = 0; i < first.Records.size(); ++i) {
        EXPECT_EQ(first.Records[i]->Keycode, second.Records[i]->Keycode);
        EXPECT_EQ(first.Records[i]->Values.size(), second.Records[i]->Values.size());
        EXPECT_EQ(first.Records[i]->Values[10], second.Records[i]->Values[10]);
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Demo.r4p"));
    ASSERT_EQ(SaveProjectFile(first, file), 0);
    TProject loaded;
    ASSERT_EQ(LoadProject(loaded, file), 0);
    ReleaseLock(&loaded);
    EXPECT_EQ(loaded.Records.size(), first.Records.size());
    EXPECT_EQ(loaded.Groups.size(), first.Groups.size());
    ASSERT_NE(loaded.Reference, nullptr);
    EXPECT_EQ(loaded.Reference->Keycode, QStringLiteral("REF-OAK"));
    ASSERT_NE(loaded.Sample, nullptr);
    EXPECT_FALSE(loaded.Sample->Checked); // a role never keeps a check mark
}

TEST(DemoProject, ChronologyMarksPointerYearsAndTheUndatedSampleFitsAt1702) {
    TProject project;
    BuildDemoProject(project);
    const TRecord& reference = *project.Reference;
    EXPECT_EQ(reference.Offset, 1400);
    EXPECT_EQ(reference.EndYear(), 1950);
    for (int year : {1540, 1616, 1709, 1816}) {
        const int index = reference.YearIndex(year);
        EXPECT_GE(reference.Signatures[index], 80) << year;
        EXPECT_LT(reference.Values[index], reference.Values[index - 1]) << year;
    }
    const TRecord* sample = nullptr;
    for (const auto& record : project.Records) {
        if (record->Keycode == QLatin1String("UNDATED-1")) {
            sample = record.get();
        }
    }
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->Offset, 0);
    const int length = sample->Length();
    double best = -2;
    int bestYear = 0;
    for (int year = reference.Offset; year + length - 1 <= reference.EndYear(); ++year) {
        const double r =
            DifferenceCorrelation(*sample, 0, reference, reference.YearIndex(year), length);
        if (r > best) {
            best = r;
            bestYear = year;
        }
    }
    EXPECT_EQ(bestYear, DemoUndatedFirstYear);
    EXPECT_GT(best, 0.5);
}
