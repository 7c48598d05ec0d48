#include "analysis/TF_MissingRing.h"
#include "formats/TF_Info.h"
#include "graphs/R4_Printer.h"
#include "graphs/TF_TextPrintPreview.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"
#include "support/ModalDriver.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <cmath>
#include <gtest/gtest.h>

namespace {

/// Ring widths with a pattern that no two series share exactly.
std::vector<double> Widths(int length, double phase) {
    std::vector<double> values;
    for (int i = 0; i < length; ++i) {
        values.push_back(100 + 40 * std::sin(i * 0.9 + phase) + 15 * std::cos(i * 2.3 - phase));
    }
    return values;
}

class MissingRingWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        SetDialogService(&Dialogs);
        Project = NewProject();
        Reference = AddSeries(QStringLiteral("REF"), 1450, Widths(201, 0));
        Sample = AddSeries(QStringLiteral("S1"), 1490, Widths(100, 0.4));
        Project->Reference = Reference;
        Project->Sample = Sample;
    }
    void TearDown() override {
        CloseProject(Project);
        SetDialogService(nullptr);
    }
    TRecord* AddSeries(const QString& keycode, int offset, const std::vector<double>& values) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = Project->ActiveGroup;
        record->Offset = offset;
        for (double value : values) {
            record->AppendRing(value, value);
        }
        return Project->AddRecord(std::move(record));
    }
    /// The statistics of the sample restricted to the years start .. start + windowSize.
    static TPairComparison Direct(const TRecord& sample, const TRecord& reference, int start,
                                  int windowSize) {
        TRecord window;
        CopyRecord(&sample, &window);
        window.FirstValidRing = window.YearIndex(start);
        window.LastValidRing = window.YearIndex(start + windowSize);
        window.UseValidRingsOnly = true;
        TPairComparison direct;
        CalcTTest(window, reference, direct.TTest);
        CalcGleichlauf(window, reference, direct.Gleichlauf);
        direct.Slot = CalcSlotTest(window, reference, direct.TTest, direct.Gleichlauf);
        return direct;
    }
    /// The viewport point of a year on the chart's time axis, halfway up.
    static QPoint PointOfYear(const TF_MissingRing& window, double year) {
        const QPointF inChart = window.Chart->mapToPosition(QPointF(year, 0), window.SeriesTBP);
        const QRectF plot = window.Chart->plotArea();
        return window.ChartView->mapFromScene(
            window.Chart->mapToScene(QPointF(inChart.x(), plot.center().y())));
    }

    TScriptedDialogs Dialogs;
    TProject* Project = nullptr;
    TRecord* Reference = nullptr;
    TRecord* Sample = nullptr;
};

TEST_F(MissingRingWindowTest, CurvesHoldTheStatisticsOfEachSegment) {
    Settings().SlotTest = 2;
    TF_MissingRing window;
    window.show();
    // Sample 1490-1589 in a reference 1450-1650: window starts 1490 .. 1569.
    ASSERT_EQ(window.SeriesTBP->count(), 80);
    EXPECT_EQ(window.Chart->title(),
              QStringLiteral("Segmented correlation S1/REF Window size: 20"));
    EXPECT_EQ(window.CB_Slot->text(), QStringLiteral("CC"));
    EXPECT_EQ(window.AxisYears->min(), 1490);
    EXPECT_EQ(window.AxisYears->max(), 1590);
    EXPECT_TRUE(window.B_Report->isEnabled());
    const std::pair<QLineSeries*, double (*)(const TPairComparison&)> curves[] = {
        {window.SeriesTBP, [](const TPairComparison& c) { return c.TTest.TBP; }},
        {window.SeriesTHO, [](const TPairComparison& c) { return c.TTest.THO; }},
        {window.SeriesGL, [](const TPairComparison& c) { return c.Gleichlauf.Gleichlauf; }},
        {window.SeriesSlot, [](const TPairComparison& c) { return c.Slot; }}};
    for (const auto& [series, value] : curves) {
        ASSERT_EQ(series->count(), 80) << series->name().toStdString();
        for (const QPointF& point : series->points()) {
            const int start = static_cast<int>(point.x());
            EXPECT_DOUBLE_EQ(point.y(), value(Direct(*Sample, *Reference, start, 20)))
                << series->name().toStdString() << ' ' << start;
        }
    }
    EXPECT_FALSE(Sample->UseValidRingsOnly);

    window.CB_THO->click();
    window.SE_WindowSize->setValue(50);
    EXPECT_EQ(window.SeriesTHO->count(), 0);
    ASSERT_EQ(window.SeriesGL->count(), 50);
    EXPECT_DOUBLE_EQ(window.SeriesGL->at(49).y(),
                     Direct(*Sample, *Reference, 1539, 50).Gleichlauf.Gleichlauf);
}

TEST_F(MissingRingWindowTest, TheTimeAxisShowsTheZoomedYearsAndScrollsAlongTheOverlap) {
    TF_MissingRing window;
    window.show();
    window.TB_Zoom->setValue(50);
    EXPECT_EQ(window.SB_Time->minimum(), 1490);
    EXPECT_EQ(window.SB_Time->maximum(), 1539); // the last common year 1589 at the right edge
    window.SB_Time->setValue(1520);
    EXPECT_EQ(window.AxisYears->min(), 1520);
    EXPECT_EQ(window.AxisYears->max(), 1570);
    window.B_Recalculate->click();
    EXPECT_EQ(window.TB_Zoom->value(), 100);
    EXPECT_EQ(window.AxisYears->min(), 1490);
    EXPECT_EQ(window.AxisYears->max(), 1590);
}

TEST_F(MissingRingWindowTest, WithoutAPairItSaysSoAndDrawsNothing) {
    Project->Reference = nullptr;
    TF_MissingRing window;
    window.show();
    ASSERT_EQ(Dialogs.Log.size(), 1);
    EXPECT_EQ(Dialogs.Log.front(), QStringLiteral("Reference and/or Sample are not selected!"));
    EXPECT_EQ(window.SeriesTBP->count(), 0);
    EXPECT_FALSE(window.B_Report->isEnabled());
    window.ChartClicked(1530);
    EXPECT_FALSE(Sample->UseValidRingsOnly);
}

TEST_F(MissingRingWindowTest, AClickIntoTheChartMarksTheSegmentThere) {
    TF_MissingRing window;
    window.resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy marked(&window, &TF_MissingRing::SegmentMarked);
    const QPoint at = PointOfYear(window, 1530);
    ASSERT_NEAR(window.YearAt(at), 1530, 0.5);

    QTest::mouseMove(window.ChartView->viewport(), at);
    EXPECT_TRUE(window.MouseLine->isVisible());
    EXPECT_EQ(window.MouseLabel->text(), QStringLiteral("40")); // years after 1490
    QTest::mouseClick(window.ChartView->viewport(), Qt::LeftButton, {}, at);

    EXPECT_TRUE(Sample->UseValidRingsOnly);
    EXPECT_EQ(Sample->FirstValidRing, 40);
    EXPECT_EQ(Sample->LastValidRing, 60);
    EXPECT_TRUE(Project->Modified);
    ASSERT_EQ(marked.count(), 1);
    EXPECT_EQ(marked.front().at(0).toInt(), 1530);
}

TEST_F(MissingRingWindowTest, AClickNeverMarksRingsTheSampleDoesNotHave) {
    TF_MissingRing window;
    window.show();
    for (const double x : {1300.0, 1900.0}) {
        window.ChartClicked(x);
        EXPECT_GE(Sample->FirstValidRing, 0) << x;
        EXPECT_LE(Sample->LastValidRing, Sample->Length() - 1) << x;
        EXPECT_EQ(Sample->LastValidRing - Sample->FirstValidRing, 20) << x;
    }
    EXPECT_EQ(Sample->LastValidRing, 99);
}

TEST_F(MissingRingWindowTest, AClickAfterTheSampleChangedCalculatesAgainFirst) {
    TF_MissingRing window;
    window.show();
    TRecord* other = AddSeries(QStringLiteral("S2"), 1520, Widths(60, 1.1));
    Project->Sample = other;
    window.ChartClicked(1530);
    EXPECT_EQ(window.Correlation().SampleKeycode, QStringLiteral("S2"));
    EXPECT_EQ(window.Chart->title(),
              QStringLiteral("Segmented correlation S2/REF Window size: 20"));
    EXPECT_FALSE(Sample->UseValidRingsOnly);
    EXPECT_TRUE(other->UseValidRingsOnly);
    EXPECT_EQ(other->FirstValidRing, 10);
}

TEST_F(MissingRingWindowTest, ReportIsShownInTheInformationWindowAndPrintedThroughThePreview) {
    NoPrinter() = false;
    TF_MissingRing window;
    window.show();
    QString caption;
    QString shownText;
    QStringList printedLines;
    WhenModal<TF_Info>([&](TF_Info& info) {
        caption = info.windowTitle();
        shownText = info.M_Text->toPlainText();
        QTimer::singleShot(0, [&printedLines] {
            TF_TextPrintPreview& preview = TextPrintPreview();
            printedLines = preview.Lines;
            preview.B_Close->click();
        });
        info.B_Print->click();
    });
    window.B_Report->click();
    EXPECT_EQ(caption, QStringLiteral("ROVA4 Segmented correlation summary report"));
    const QStringList lines = shownText.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 7 + 1 + 80);
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("* Overlapping region: 100 [1490/1589]")));
    EXPECT_TRUE(lines[7].endsWith(QStringLiteral("DI1")));
    EXPECT_EQ(printedLines, lines);
}

TEST_F(MissingRingWindowTest, ReportWithoutACheckedCurveFillsTheHeaderOnly) {
    TF_MissingRing window;
    window.show();
    for (QCheckBox* box : {window.CB_TBP, window.CB_THO, window.CB_GL, window.CB_Slot}) {
        box->click();
    }
    ExpectNoModal(&window, "the report without a curve");
    window.B_ReportClick();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.ReportWindow->isVisible());
    EXPECT_EQ(window.ReportWindow->M_Text->toPlainText().split(QLatin1Char('\n')).size(), 7);
}

TEST_F(MissingRingWindowTest, ReturningFromSetupCalculatesWithTheNewSlotTest) {
    TF_MissingRing window;
    window.show();
    bool opened = false;
    window.OpenStatisticsSettings = [&opened] {
        opened = true;
        Settings().SlotTest = 5;
    };
    window.B_Setup->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(window.CB_Slot->text(), QStringLiteral("CHI"));
    ASSERT_EQ(window.SeriesSlot->count(), 80);
    EXPECT_DOUBLE_EQ(window.SeriesSlot->at(0).y(), Direct(*Sample, *Reference, 1490, 20).Slot);
}

} // namespace
