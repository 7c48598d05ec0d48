// The graph windows turn mouse input into changes of the view and of the project.
#include "analysis/R4_Means.h"
#include "graphs/GraphFixtures.h"
#include "graphs/TF_BarGraph.h"
#include "graphs/TF_ExtGraph.h"
#include "graphs/TF_YTGraph.h"
#include "platform/R4_Dialogs.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

void Mouse(QWidget* canvas, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, modifiers);
    QCoreApplication::sendEvent(canvas, &event);
}

void Wheel(QWidget* canvas, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPoint at(100, 100);
    QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas, &event);
}

class GraphWindowTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        group = project->Groups.front().get();
        Settings().YTGraphTOffset = 1000;
        Settings().BarGraphTOffset = 1000;
        Settings().YTGraphMouseWheelDelta = 10;
    }

    template <typename Window> TGraphCanvas* Show(Window& window) {
        window.resize(800, 500);
        window.show();
        window.Redraw();
        return window.template findChild<TGraphCanvas*>();
    }

    TGroup* group = nullptr;
};

TEST_F(GraphWindowTest, DraggingPansAndZoomsTheTimeAxis) {
    TF_YTGraph window;
    TGraphCanvas* canvas = Show(window);
    ASSERT_NE(canvas, nullptr);
    int scrolled = 0;
    QObject::connect(&window, &TF_GraphWindow::FirstYearChanged, [&] { ++scrolled; });
    Mouse(canvas, QEvent::MouseButtonPress, {400, 200}, Qt::LeftButton, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, {380, 230}, Qt::NoButton, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, {380, 230}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Settings().YTGraphTOffset, 1020); // the picture follows the mouse to the left
    EXPECT_EQ(Settings().YTGraphYShift, 30);
    EXPECT_EQ(scrolled, 1);

    Mouse(canvas, QEvent::MouseButtonPress, {400, 200}, Qt::LeftButton, Qt::LeftButton,
          Qt::ControlModifier);
    Mouse(canvas, QEvent::MouseMove, {425, 200}, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Settings().YTGraphHZoom, 75);
    EXPECT_EQ(Settings().YTGraphTOffset, 1020); // zooming keeps the first year
}

TEST_F(GraphWindowTest, WheelScrollsYearsAndControlWheelShiftsSelectedCurves) {
    TRecord* record = AddRecord(*project, group, QStringLiteral("A"), 1000, {10, 20, 30});
    record->Selected = true;
    TF_YTGraph window;
    TGraphCanvas* canvas = Show(window);
    int changed = 0;
    QObject::connect(&window, &TF_GraphWindow::ProjectChanged, [&] { ++changed; });
    Wheel(canvas, -120); // towards the user: later years
    EXPECT_EQ(Settings().YTGraphTOffset, 1010);
    Wheel(canvas, -120, Qt::ControlModifier);
    EXPECT_EQ(record->VShift, 10);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Settings().YTGraphTOffset, 1010);
}

TEST_F(GraphWindowTest, BarClicksSelectAndDoubleClicksAskForRoles) {
    TRecord* record =
        AddRecord(*project, group, QStringLiteral("A"), 1010, std::vector<double>(40, 1));
    TF_BarGraph window;
    TGraphCanvas* canvas = Show(window);
    std::vector<TRecord*> clicked;
    QObject::connect(&window, &TF_BarGraph::RecordClicked,
                     [&](TRecord* record) { clicked.push_back(record); });
    std::vector<std::pair<TRecord*, bool>> roles;
    QObject::connect(&window, &TF_BarGraph::RoleRequested, [&](TRecord* record, bool reference) {
        roles.emplace_back(record, reference);
    });
    // The lowest bar lies just above the time axis, 45 pixels above the bottom.
    const int barY = canvas->height() - 45 - 2 - Settings().BarGraphBarHeight / 2;
    int x = 0;
    for (; x < canvas->width() && clicked.empty(); x += 10) {
        Mouse(canvas, QEvent::MouseButtonPress, {x, barY}, Qt::LeftButton, Qt::LeftButton);
        Mouse(canvas, QEvent::MouseButtonRelease, {x, barY}, Qt::LeftButton, Qt::NoButton);
    }
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked.front(), record);
    EXPECT_TRUE(record->Selected);
    Mouse(canvas, QEvent::MouseButtonDblClick, {x - 10, barY}, Qt::LeftButton, Qt::LeftButton,
          Qt::AltModifier);
    ASSERT_EQ(roles.size(), 1u);
    EXPECT_EQ(roles.front().first, record);
    EXPECT_TRUE(roles.front().second); // Alt: the reference
}

/// A point of a record's curve in a YT graph window of this canvas size.
QPoint CurvePoint(const TProject& project, QSize size, const TRecord& record, int year) {
    TYTGraphRenderer renderer(project, Settings());
    renderer.Layout(size);
    return {YearToX(renderer.Axis(), year),
            CurveY(renderer.Ordinate(), record.Values[year - record.Offset], record.VShift)};
}

TEST_F(GraphWindowTest, DraggingTheSampleCurveMovesItYearByYear) {
    project->Sample =
        AddRecord(*project, group, QStringLiteral("S"), 1010, std::vector<double>(40, 100));
    project->Modified = false;
    TF_YTGraph window;
    TGraphCanvas* canvas = Show(window);
    int steps = 0;
    int changes = 0;
    QObject::connect(&window, &TF_YTGraph::SampleDragged, [&] { ++steps; });
    QObject::connect(&window, &TF_GraphWindow::ProjectChanged, [&] { ++changes; });
    const QPoint start = CurvePoint(*project, canvas->size(), *project->Sample, 1020);
    Mouse(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // 5 pixels a year at HZoom 50: 12 pixels round to 2 years, 13 and 14 to 3.
    for (int dx : {12, 13, 14}) {
        Mouse(canvas, QEvent::MouseMove, start + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
    }
    EXPECT_EQ(project->Sample->Offset, 1013);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(project->Modified);
    Mouse(canvas, QEvent::MouseButtonRelease, start + QPoint(14, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(project->Sample->Offset, 1013);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(project->Modified);
    EXPECT_EQ(Settings().YTGraphTOffset, 1000); // the time axis stays

    // Dragging back to the start is no change.
    const QPoint moved = CurvePoint(*project, canvas->size(), *project->Sample, 1030);
    Mouse(canvas, QEvent::MouseButtonPress, moved, Qt::LeftButton, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, moved + QPoint(6, 0), Qt::NoButton, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, moved, Qt::NoButton, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, moved, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(project->Sample->Offset, 1013);
    EXPECT_EQ(changes, 1);
}

TEST_F(GraphWindowTest, EscapeAbandonsASampleDragAndPutsTheSampleBack) {
    project->Sample =
        AddRecord(*project, group, QStringLiteral("S"), 1010, std::vector<double>(40, 100));
    project->Modified = false;
    TF_YTGraph window;
    TGraphCanvas* canvas = Show(window);
    int changes = 0;
    int steps = 0;
    QObject::connect(&window, &TF_GraphWindow::ProjectChanged, [&] { ++changes; });
    QObject::connect(&window, &TF_YTGraph::SampleDragged, [&] { ++steps; });
    const QPoint start = CurvePoint(*project, canvas->size(), *project->Sample, 1020);
    Mouse(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, start + QPoint(25, 0), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(project->Sample->Offset, 1015);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &escape);
    EXPECT_EQ(project->Sample->Offset, 1010);
    EXPECT_EQ(steps, 2); // the statistics follow the way back too
    // The rest of the drag moves nothing, and its release changes nothing.
    Mouse(canvas, QEvent::MouseMove, start + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, start + QPoint(40, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(project->Sample->Offset, 1010);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(project->Modified);
    EXPECT_EQ(Settings().YTGraphTOffset, 1000);
}

TEST_F(GraphWindowTest, SampleDragRespectsLockedRecordsAndFixedGroups) {
    struct TCase {
        const char* Name;
        bool Locked;
        bool Fixed;
        bool OnCurve;
        bool Pans;
        int Messages;
    };
    const TCase cases[] = {
        {"locked sample: the press pans", true, false, true, true, 0},
        {"fixed group: refused with its message", false, true, true, false, 1},
        {"beside the curve: the press pans", false, false, false, true, 0},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        Settings().YTGraphTOffset = 1000;
        TRecord* sample =
            AddRecord(*project, group, QStringLiteral("S"), 1010, std::vector<double>(40, 100));
        project->Sample = sample;
        sample->Locked = test.Locked;
        group->Fixed = test.Fixed;
        TScriptedDialogs dialogs;
        SetDialogService(&dialogs);
        TF_YTGraph window;
        TGraphCanvas* canvas = Show(window);
        const QPoint start =
            CurvePoint(*project, canvas->size(), *sample, 1020) + QPoint(0, test.OnCurve ? 0 : 40);
        Mouse(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        Mouse(canvas, QEvent::MouseMove, start + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
        Mouse(canvas, QEvent::MouseButtonRelease, start + QPoint(20, 0), Qt::LeftButton,
              Qt::NoButton);
        SetDialogService(nullptr);
        EXPECT_EQ(sample->Offset, 1010);
        EXPECT_EQ(Settings().YTGraphTOffset, test.Pans ? 980 : 1000);
        EXPECT_EQ(static_cast<int>(dialogs.Log.size()), test.Messages);
        project->ResetSample();
    }
}

TEST_F(GraphWindowTest, DraggingAMeanValueSampleMovesItsCheckedMembersAtTheRelease) {
    TRecord* member =
        AddRecord(*project, group, QStringLiteral("M"), 1010, std::vector<double>(40, 100));
    TRecord* unchecked =
        AddRecord(*project, group, QStringLiteral("U"), 1010, std::vector<double>(40, 100));
    member->Checked = true;
    group->HasMeanValue = true;
    RebuildMeans(*project, group, true, MeanOptionsFromSettings());
    ASSERT_TRUE(group->HasMeanValue);
    TRecord* mean = group->MeanValue.get();
    project->Sample = mean;
    TF_YTGraph window;
    TGraphCanvas* canvas = Show(window);
    const QPoint start = CurvePoint(*project, canvas->size(), *mean, 1020);
    Mouse(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, start + QPoint(15, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(mean->Offset, 1013);
    EXPECT_EQ(member->Offset, 1010); // members follow at the release only
    Mouse(canvas, QEvent::MouseButtonRelease, start + QPoint(15, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(member->Offset, 1013);
    EXPECT_EQ(unchecked->Offset, 1010);
    EXPECT_EQ(project->Sample, mean);
    EXPECT_EQ(mean->Offset, 1013);
}

QScrollBar* TimeBar(QWidget& window) {
    for (QScrollBar* bar : window.findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Horizontal) {
            return bar;
        }
    }
    return nullptr;
}

TEST_F(GraphWindowTest, DisplayLimitsSetTheTimeBarUnlessReversedOrBelowThePage) {
    struct TCase {
        const char* Name;
        int Left;
        int Right;
        int Minimum;
        int Maximum;
    };
    // Each case starts from the bar the previous one left.
    const TCase cases[] = {
        {"a usable pair is applied", 1500, 2100, 1500, 2100},
        {"a reversed pair is ignored", 2000, 1900, 1500, 2100},
        {"a right end below the page is ignored", -100, 20, 1500, 2100},
        {"another usable pair is applied", -3000, 2500, -3000, 2500},
    };
    TF_YTGraph window;
    Show(window);
    QScrollBar* bar = TimeBar(window);
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->pageStep(), 20);
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        Settings().DisplayLeftLimit = test.Left;
        Settings().DisplayRightLimit = test.Right;
        window.Redraw();
        EXPECT_EQ(bar->minimum(), test.Minimum);
        EXPECT_EQ(bar->maximum(), test.Maximum);
    }
}

} // namespace

TEST_F(GraphWindowTest, DisplayScrollsTheStackedGraphToTheRecordsBand) {
    for (int i = 0; i < 40; ++i) {
        AddRecord(*project, group, QStringLiteral("R%1").arg(i), 1700 + i,
                  std::vector<double>(60, 100.0 + i));
    }
    TF_ExtGraph window;
    Show(window);
    QScrollBar* vertical = nullptr;
    for (QScrollBar* bar : window.findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Vertical) {
            vertical = bar;
        }
    }
    ASSERT_NE(vertical, nullptr);
    const auto top =
        std::max_element(project->Records.begin(), project->Records.end(),
                         [](const auto& a, const auto& b) { return a->GraphRow < b->GraphRow; });
    ASSERT_GT((*top)->GraphRow, 20);
    ASSERT_GT(vertical->maximum(), 0); // the top bands are out of sight

    window.ShowRecord(**top);
    EXPECT_EQ(vertical->value(), vertical->maximum());
    const auto bottom =
        std::min_element(project->Records.begin(), project->Records.end(),
                         [](const auto& a, const auto& b) { return a->GraphRow < b->GraphRow; });
    window.ShowRecord(**bottom);
    EXPECT_EQ(vertical->value(), 0);
}
