#include "analysis/TF_Filter.h"
#include "analysis/TF_WeightEditor.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

class FilterWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        project = NewProject();
        for (const auto& values : {std::vector<double>{200, 300, 250}, {100, 50}}) {
            auto record = std::make_unique<TRecord>();
            record->Keycode = QStringLiteral("R%1").arg(project->Records.size());
            record->Owner = project->Groups.front().get();
            record->Selected = true;
            for (double value : values) {
                record->AppendRing(value, value);
            }
            project->AddRecord(std::move(record));
        }
    }
    void TearDown() override { CloseProject(project); }

    std::vector<double> Values(int index) const {
        return project->Records[static_cast<size_t>(index)]->Values.items();
    }

    TProject* project = nullptr;
};

TEST_F(FilterWindowTest, ChoosingPutsInDefaultsAndApplyingFiltersEverySelectedRecord) {
    TF_Filter window;
    ASSERT_TRUE(window.Prepare(*project));
    EXPECT_EQ(window.Parameters().Identifier, FilterNone);
    EXPECT_TRUE(window.StatisticsText().startsWith(
        QStringLiteral("Statistics for record R0\n3 data points\n\nMean      250")));

    window.ChooseFilter(FilterListPosition(FilterShiftMean));
    EXPECT_EQ(window.Parameters().S1, 100);
    EXPECT_TRUE(window.StatisticsText().contains(QStringLiteral("Indexation Shift mean value")));
    window.ApplyToRecords(false);
    EXPECT_EQ(Values(0), (std::vector<double>{80, 120, 100}));
    EXPECT_EQ(Values(1), (std::vector<double>{100 * 100 / 75.0, 100 * 50 / 75.0}));
    EXPECT_TRUE(project->Records[1]->Filter);

    window.RestoreRecords();
    EXPECT_EQ(Values(0), (std::vector<double>{200, 300, 250}));
    EXPECT_FALSE(project->Records[0]->Filter);
    EXPECT_EQ(project->Records[0]->FilterSetting.FilterIndex, -1);
}

TEST_F(FilterWindowTest, DifferentlyFilteredRecordsAreResetOnlyWhenTheUserAgrees) {
    ASSERT_TRUE(
        ApplyChosenFilter(*project->Records[0], {FilterSpline, 90, 0, false, QString()}, false));
    for (const TAnswer answer : {TAnswer::No, TAnswer::Yes}) {
        TScriptedDialogs dialogs({answer});
        SetDialogService(&dialogs);
        TF_Filter window;
        EXPECT_EQ(window.Prepare(*project), answer == TAnswer::Yes);
        SetDialogService(nullptr);
        ASSERT_EQ(dialogs.Log.size(), 1);
        EXPECT_TRUE(dialogs.Log[0].contains(QStringLiteral("not identically transformed")));
        EXPECT_EQ(project->Records[0]->Filter, answer == TAnswer::No);
        EXPECT_EQ(project->Records[0]->FilterSetting.FilterIndex == -1, answer == TAnswer::Yes);
    }
}

TEST_F(FilterWindowTest, OpensOnTheFirstRecordsFilter) {
    for (const auto& record : project->Records) {
        ASSERT_TRUE(ApplyChosenFilter(*record, {FilterSpline, 90, 0, false, QString()}, false));
    }
    TF_Filter window;
    ASSERT_TRUE(window.Prepare(*project));
    EXPECT_EQ(window.Parameters().Identifier, FilterSpline);
    EXPECT_EQ(window.Parameters().S1, 90);
    window.ChooseFilter(FilterListPosition(FilterSpline)); // b 0 becomes 25
    EXPECT_EQ(window.Parameters().S2, 25);
    EXPECT_EQ(window.Parameters().Weights, DefaultFilterWeights());
}

TEST_F(FilterWindowTest, RefusesWithoutSelectionOrWithAFixedGroup) {
    EXPECT_TRUE(TF_Filter::RefusalText(*project).isEmpty());
    project->Groups.front()->Fixed = true;
    EXPECT_TRUE(TF_Filter::RefusalText(*project).startsWith(
        QStringLiteral("Some of the selected records are owned by locked groups!")));
    project->ClearSelection();
    EXPECT_FALSE(TF_Filter::RefusalText(*project).isEmpty());
    TF_Filter window;
    EXPECT_FALSE(window.Prepare(*project));
}

TEST_F(FilterWindowTest, OnlyTheFittingFiltersDrawTheirCurveAndOnlyFiltersWithS1StoreIt) {
    struct TCase {
        qint32 Filter;
        bool DrawsCurve;
        bool StoresS1;
    };
    const TCase cases[] = {
        {FilterShiftMean, false, true},       {FilterInversion, false, false},
        {FilterFirstDeviation, false, false}, {FilterMean3, false, true},
        {FilterMean21, false, true},          {FilterLinear, true, true},
        {FilterExponential, true, true},      {FilterPolynomial, true, true},
        {FilterWeighted, false, true},        {FilterSpline, true, true},
        {FilterDivide, false, true},
    };
    // A record long enough for every fit.
    project->ClearSelection();
    auto record = std::make_unique<TRecord>();
    record->Keycode = QStringLiteral("LONG");
    record->Owner = project->Groups.front().get();
    record->Selected = true;
    for (int i = 0; i < 40; ++i) {
        record->AppendRing(300 - 4 * i + (i * 37) % 50, 300 - 4 * i + (i * 37) % 50);
    }
    TRecord* filtered = project->AddRecord(std::move(record));
    TF_Filter window;
    ASSERT_TRUE(window.Prepare(*project));
    QLineSeries* curve = nullptr;
    for (QChartView* view : window.findChildren<QChartView*>()) {
        for (QAbstractSeries* series : view->chart()->series()) {
            if (series->name() == QStringLiteral("Regression")) {
                curve = static_cast<QLineSeries*>(series);
            }
        }
    }
    ASSERT_NE(curve, nullptr);
    for (const TCase& test : cases) {
        SCOPED_TRACE(FilterName(test.Filter).toStdString());
        window.ChooseFilter(FilterListPosition(test.Filter));
        EXPECT_EQ(curve->count() > 0, test.DrawsCurve);
        filtered->FilterSetting.FilterS1 = 77;
        window.ApplyToRecords(false);
        ASSERT_EQ(filtered->FilterSetting.FilterIndex, test.Filter);
        EXPECT_EQ(filtered->FilterSetting.FilterS1 != 77, test.StoresS1);
        window.RestoreRecords();
    }
}

TEST(WeightEditor, DepthReplacesTheWeights) {
    TF_WeightEditor editor;
    editor.SetWeights(QStringLiteral("5 x 20  30"));
    EXPECT_EQ(editor.Weights(), QStringLiteral("5 20 30"));
    editor.SetWeights(QString());
    EXPECT_EQ(editor.Weights(), DefaultFilterWeights());
    auto* depth = editor.findChild<QSpinBox*>();
    ASSERT_NE(depth, nullptr);
    depth->setValue(7);
    EXPECT_EQ(editor.Weights(), QStringLiteral("100 100 100 100 100 100 100"));
}

} // namespace
