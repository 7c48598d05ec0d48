#include "analysis/TF_CheckGMV.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckGMVWindow, ListsEveryCheckedRecordAndKeepsThePreviousSummary) {
    Settings() = FactorySettings();
    TProject* project = NewProject();
    TGroup* group = project->ActiveGroup;
    group->HasMeanValue = true;
    const std::vector<std::vector<double>> series = {{10, 30, 20, 50, 40, 60, 30, 70, 20, 80},
                                                     {12, 25, 22, 45, 41, 50, 35, 65, 25, 70},
                                                     {11, 28, 18, 52, 38, 62, 28, 75, 22, 79}};
    for (const auto& values : series) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = QStringLiteral("K%1").arg(project->Records.size());
        record->Owner = group;
        record->Checked = true;
        record->Offset = 1200;
        for (double value : values) {
            record->AppendRing(value, value);
        }
        project->AddRecord(std::move(record));
    }
    TF_CheckGMV window;
    window.B_RefreshClick();
    window.B_RefreshClick();
    const auto rows = window.Rows();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[1].Keycode, QStringLiteral("K1"));
    EXPECT_FALSE(rows[1].TBP.isEmpty());
    const QStringList lines = window.SummaryText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Mean TBP: ")));
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(window.windowTitle(), group->Name);
    CloseProject(project);
}

} // namespace
