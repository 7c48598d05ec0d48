#include "model/R4_Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(ClampToScreenTest, MovesWindowsBackOntoTheScreenKeepingTheirSize) {
    const QSize screen(1024, 768);
    struct TCase {
        QRect Window;
        QPoint Expected;
    };
    const TCase cases[] = {
        {QRect(10, 20, 300, 200), QPoint(10, 20)},       // on screen: unchanged
        {QRect(-50, -7, 300, 200), QPoint(0, 0)},        // negative: to 0
        {QRect(1025, 769, 300, 200), QPoint(100, 100)},  // beyond the edges: to 100
        {QRect(1024, 768, 300, 200), QPoint(1024, 768)}, // on the edges: kept
        {QRect(-5, 2000, 300, 200), QPoint(0, 100)},
        {QRect(5000, -1, 300, 200), QPoint(100, 0)},
    };
    for (const TCase& c : cases) {
        const QRect clamped = ClampToScreen(c.Window, screen);
        EXPECT_EQ(clamped.topLeft(), c.Expected) << c.Window.x() << "," << c.Window.y();
        EXPECT_EQ(clamped.size(), c.Window.size());
    }
}

TEST(ClampToScreenTest, ClampsTheFourteenWindowsButNotTheGroupMeanAndItrdbWindows) {
    TSettings s;
    s.MainX1 = -3;
    s.PrintWindowY1 = 5000;
    s.FHSyncX1 = 9000;
    s.GMVX1 = -3;
    s.ITRDBY1 = 5000;
    ClampWindowsToScreen(s, QSize(800, 600));
    EXPECT_EQ(s.MainX1, 0);
    EXPECT_EQ(s.PrintWindowY1, 100);
    EXPECT_EQ(s.FHSyncX1, 100);
    EXPECT_EQ(s.GMVX1, -3);
    EXPECT_EQ(s.ITRDBY1, 5000);
}

TEST(DisplayLimitsTest, RangeIsAppliedOnlyWhenItFitsAndClampsThePosition) {
    struct TCase {
        TScrollRange Bar;
        int Left;
        int Right;
        bool Applied;
        TScrollRange Expected;
    };
    const TCase cases[] = {
        {{0, 100, 10, 50}, -9999, 9999, true, {-9999, 9999, 10, 50}},
        {{0, 3000, 10, 2500}, 1000, 2000, true, {1000, 2000, 10, 2000}},
        {{0, 3000, 10, 5}, 1000, 2000, true, {1000, 2000, 10, 1000}},
        {{0, 100, 10, 50}, 2000, 1000, false, {0, 100, 10, 50}}, // right below left
        {{0, 100, 50, 50}, -100, 40, false, {0, 100, 50, 50}},   // right below the page
    };
    for (const TCase& c : cases) {
        TScrollRange bar = c.Bar;
        EXPECT_EQ(ApplyDisplayLimits(bar, c.Left, c.Right), c.Applied) << c.Left << ".." << c.Right;
        EXPECT_EQ(bar.Min, c.Expected.Min);
        EXPECT_EQ(bar.Max, c.Expected.Max);
        EXPECT_EQ(bar.PageSize, c.Expected.PageSize);
        EXPECT_EQ(bar.Position, c.Expected.Position);
    }
}

TEST(ProjectSettingsTest, ExchangeMapsTheRecordsNamesOfProgramValues) {
    TSettings program = FactorySettings();
    program.MeanValuePrefix = QStringLiteral("MW ");
    program.MeanValueSuffix = QStringLiteral("-x");
    program.DesityGraphDrawText = true;
    program.DesityUseColors = false;
    program.YTGraphHZoom = 77;
    program.MainX1 = 321;

    TProgramSetting record;
    ProgramSettingsToProject(program, record);
    EXPECT_EQ(record.StatisticsMWPrefix, QStringLiteral("MW "));
    EXPECT_EQ(record.StatisticsMWSuffix, QStringLiteral("-x"));
    EXPECT_TRUE(record.BelDrawText);
    EXPECT_FALSE(record.BelUseColors);
    EXPECT_EQ(record.YTGraphHZoom, 77);

    TSettings other = FactorySettings();
    ProjectSettingsToProgram(record, other);
    EXPECT_EQ(other.MeanValuePrefix, QStringLiteral("MW "));
    EXPECT_EQ(other.MeanValueSuffix, QStringLiteral("-x"));
    EXPECT_TRUE(other.DesityGraphDrawText);
    EXPECT_FALSE(other.DesityUseColors);
    EXPECT_EQ(other.YTGraphHZoom, 77);
    EXPECT_EQ(other.MainX1, 10) << "program-only values are not a project's";
}

TEST(HistoryListTest, NewestFirstWithoutDuplicatesAndAtMostFour) {
    std::vector<THistoryEntry> history;
    for (const char* file : {"a", "b", "c", "d", "e"}) {
        AddHistoryEntry(history, {QString::fromLatin1(file), QString::fromLatin1(file)});
    }
    AddHistoryEntry(history, {QStringLiteral("c"), QStringLiteral("C again")});
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0], (THistoryEntry{QStringLiteral("c"), QStringLiteral("C again")}));
    EXPECT_EQ(history[1].File, QStringLiteral("e"));
    EXPECT_EQ(history[2].File, QStringLiteral("d"));
    EXPECT_EQ(history[3].File, QStringLiteral("b"));
}

} // namespace
