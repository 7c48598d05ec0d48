#pragma once
// What the YT graph, the stacked graph and the bar graph windows share: a tool bar, the graph
// canvas with its lower panel (skeleton plot or sample depth), the horizontal scroll bar of
// the time axis, the year cursor, panning and zooming with the mouse, the valid-ring cursor
// and copying pictures to the clipboard. The windows only handle input; the renderers draw.

#include "graphs/R4_GraphPaint.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class QMenu;
class QScrollBar;
class QSpinBox;
class QToolBar;
class QVBoxLayout;
struct TSettings;

/// A widget that shows a finished picture and reports the mouse to its window.
class TGraphCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TGraphCanvas(QWidget* parent = nullptr);

    QImage Picture;
    /// Drawn over the picture on the screen only (the year cursor).
    std::function<void(QPainter&)> DrawOverlay;

signals:
    void MousePressed(QMouseEvent* event);
    void MouseMoved(QMouseEvent* event);
    void MouseReleased(QMouseEvent* event);
    void MouseDoubleClicked(QMouseEvent* event);
    void WheelTurned(QWheelEvent* event);
    void MouseLeft();
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override { emit MousePressed(event); }
    void mouseMoveEvent(QMouseEvent* event) override { emit MouseMoved(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { emit MouseReleased(event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { emit MouseDoubleClicked(event); }
    void wheelEvent(QWheelEvent* event) override { emit WheelTurned(event); }
    void leaveEvent(QEvent*) override { emit MouseLeft(); }
    void resizeEvent(QResizeEvent*) override { emit Resized(); }
};

/// The program settings that one graph window reads and changes for its time axis and panel.
struct TGraphAxisSettings {
    int* HZoom = nullptr;
    int* FirstYear = nullptr;
    bool* YearCursor = nullptr;
    bool* ShowSkeleton = nullptr;
    bool* ShowDensity = nullptr;
    bool* ShowGrid = nullptr;
    bool* FollowSample = nullptr;
};

/// The switches of the marks a graph draws, offered at the top of its pop-up menu in this
/// order (the bar graph names the dates first); a null switch is not offered.
struct TGraphMarkSettings {
    bool* ShowKeycodes = nullptr;
    bool* ShowDates = nullptr;
    bool* ShowInfos = nullptr;
    bool* PointerYears = nullptr;
    bool* ShowPith = nullptr;
    bool* ShowSapwood = nullptr;
    bool* ShowGleichlauf = nullptr;
    bool DatesFirst = false;
};

class TF_GraphWindow : public QWidget {
    Q_OBJECT
public:
    explicit TF_GraphWindow(QWidget* parent = nullptr);

    /// Draws the current project anew (the main window calls it after every change).
    void Redraw();
    /// Scrolls the time axis so that the year is at the left edge.
    void SetFirstYear(int year);
    /// Whether the time axis, at the graph's present width, shows any of the years first to
    /// last.
    bool ShowsYears(int first, int last);

    /// The record editor as the graphs see it (the main window sets both): whether it is
    /// open, and choosing a year's ring in its value grid (extend: from the selection so far).
    std::function<bool()> EditorOpen;
    std::function<void(int year, bool extend)> SelectEditorYear;

signals:
    /// The status text of the main window.
    void StatusText(const QString& text);
    /// The window changed the project (shifts, valid rings, selection, roles): the main window
    /// marks it modified and refreshes every view.
    void ProjectChanged();
    /// The time axis was scrolled by the user (linked axes follow when LinkAbszissa is on).
    void FirstYearChanged(int year);
    /// The setup dialog on the page of this graph (skeleton: the lower panel's page).
    void PropertiesRequested(bool skeletonPage);

protected:
    // What each graph provides.
    virtual TGraphAxisSettings AxisSettings() = 0;
    /// Lays out and paints the graph; blackWhite and whiteBackground for pictures.
    virtual void PaintGraph(QPainter& painter, QSize size, bool blackWhite,
                            bool whiteBackground) = 0;
    virtual void PaintPanel(QPainter& painter, QSize size, bool blackWhite,
                            bool whiteBackground) = 0;
    /// The time axis of the last drawing.
    virtual TTimeAxis CurrentAxis() const = 0;
    virtual QString GraphStatus(QPoint point) const = 0;
    virtual QString PanelStatus(QPoint point, QSize panelSize) const;
    /// The marks the graph's pop-up menu switches on and off.
    virtual TGraphMarkSettings MarkSettings() = 0;
    /// The graph's own pop-up menu items after its marks (before Copy and Properties).
    virtual void AddMenuItems(QMenu&) {}
    /// Vertical mouse movement while panning (pixels, down positive).
    virtual void PanVertically(int pixels) = 0;
    /// Vertical mouse movement while zooming.
    virtual void ZoomVertically(int) {}
    /// A left press that is not the start of a pan (bar graph: selection; YT graph: taking
    /// hold of the sample's curve). True when used: the moves and the release of this press
    /// then go to DragGraph and ReleaseGraph instead of panning.
    virtual bool ClickGraph(QMouseEvent*) { return false; }
    virtual void DragGraph(QMouseEvent*) {}
    virtual void ReleaseGraph(QMouseEvent*) {}
    /// Escape while the graph holds a press: what the moves changed goes back.
    virtual void AbandonGraph() {}
    /// A right click before the graph's menu opens (bar graph: a bar's record menu).
    virtual bool RightClickGraph(QMouseEvent*) { return false; }
    virtual void DoubleClickGraph(QMouseEvent*) {}
    /// Ctrl + wheel or Ctrl + Up / Down (YT graph: vertical shift of the selected curves).
    virtual void ShiftCurves(int) {}

    QToolBar* ToolBar() const { return Tools; }
    bool IsEditorOpen() const { return EditorOpen && EditorOpen(); }
    /// The vertical scroll bar beside the graph (stacked and bar graphs); hidden until asked.
    QScrollBar* VerticalBar() const;
    /// Adds a checkable tool action bound to a boolean setting, captioned with text number
    /// caption.
    QAction* AddSwitch(QWidget* owner, int caption, bool* setting);
    /// The text numbers of a tool's caption and tip (0: none). They are applied whenever the
    /// window is shown: the window is built before start-up loads the user's language.
    static void SetToolTexts(QObject* tool, int caption, int tip);
    /// The tool bar's grid switch and "Set time axis to sample" (the graphs call it where
    /// these belong among their own tools).
    void AddAxisTools();
    /// A menu item bound to a boolean setting.
    void AddMenuSwitch(QMenu& menu, const QString& text, bool* setting);
    int WheelStep() const;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyToolTexts();
    void BuildPanelMenu(QPoint at);
    void BuildGraphMenu(QPoint at);
    void AddMarkMenuItems(QMenu& menu);
    void AddPropertiesItem(QMenu& menu, int text, bool skeletonPage);
    void GraphReleased(QMouseEvent* event);
    void GraphPressed(QMouseEvent* event);
    void GraphMoved(QMouseEvent* event);
    void PanelMoved(QMouseEvent* event);
    void WheelTurned(QWheelEvent* event);
    void ScrollTo(int year);
    /// The time bar's range from the display limits, kept when the limits are not usable.
    void ApplyTimeRange();
    bool ValidRingCursor() const;
    void ValidRingClick(QMouseEvent* event);
    void UpdateYearCursor(int x);
    void DrawYearCursorOverlay(QPainter& painter, bool onPanel) const;
    void CopyPicture(bool panel);
    int PanelHeight() const;

    QToolBar* Tools = nullptr;
    QSpinBox* HZoomBox = nullptr;
    TGraphCanvas* Graph = nullptr;
    TGraphCanvas* Panel = nullptr;
    QScrollBar* TimeBar = nullptr;
    QScrollBar* SideBar = nullptr;
    QPoint DragStart;
    bool Dragging = false;
    /// The graph took the last left press for itself (ClickGraph).
    bool Captured = false;
    bool Zooming = false;
    int CursorX = -1;
    bool Updating = false;
};

/// What a graph window hands to its renderer alone: the renderer of the last drawing, the
/// lower panel, the time axis and the status text.
template <typename TRenderer> class TRendererGraphWindow : public TF_GraphWindow {
protected:
    using TF_GraphWindow::TF_GraphWindow;

    /// A fresh renderer for the current project with the colour switches of this drawing;
    /// false (and the area filled white) without a project.
    bool NewRenderer(QPainter& painter, QSize size, bool blackWhite, bool whiteBackground) {
        const TProject* project = CurrentProject();
        if (!project) {
            Renderer.reset();
            painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
            return false;
        }
        Renderer = std::make_unique<TRenderer>(*project, Settings());
        Renderer->BlackWhite = blackWhite;
        Renderer->WhiteBackground = whiteBackground;
        return true;
    }
    void PaintPanel(QPainter& painter, QSize size, bool blackWhite, bool whiteBackground) override {
        if (!Renderer) {
            painter.fillRect(QRect(QPoint(0, 0), size), Qt::lightGray);
            return;
        }
        Renderer->BlackWhite = blackWhite;
        Renderer->WhiteBackground = whiteBackground;
        Renderer->LowerPanel().Paint(painter, size, Renderer->LowerPanelStyle());
    }
    TTimeAxis CurrentAxis() const override { return Renderer ? Renderer->Axis() : TTimeAxis{}; }
    QString GraphStatus(QPoint point) const override {
        return Renderer ? Renderer->StatusText(point) : QString();
    }

    std::unique_ptr<TRenderer> Renderer;
};
