// The graph windows turn mouse input into changes of the view and of the project.
#include "graphs/GraphFixtures.h"
#include "graphs/TF_BarGraph.h"
#include "graphs/TF_YTGraph.h"

#include <QCoreApplication>
#include <QMouseEvent>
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

} // namespace
