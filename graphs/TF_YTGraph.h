#pragma once
// The YT graph window: curves of the current project over calendar years. The main window
// creates it once, places it in its work area and calls Redraw after every change.

#include "graphs/R4_YTGraph.h"
#include "graphs/TF_GraphWindow.h"

class QToolButton;

class TF_YTGraph : public TRendererGraphWindow<TYTGraphRenderer> {
    Q_OBJECT
public:
    explicit TF_YTGraph(QWidget* parent = nullptr);

signals:
    /// The sample's curve was dragged to other years: the statistics follow at once. The
    /// release reports the new position with ProjectChanged.
    void SampleDragged();
    /// A click at a year while the LMX button is down: the image program is to show it.
    void LMXYearClicked(int year);

protected:
    TGraphAxisSettings AxisSettings() override;
    void PaintGraph(QPainter& painter, QSize size, bool blackWhite, bool whiteBackground) override;
    QString PanelStatus(QPoint point, QSize panelSize) const override;
    TGraphMarkSettings MarkSettings() override;
    void AddMenuItems(QMenu& menu) override;
    void PanVertically(int pixels) override;
    void ZoomVertically(int pixels) override;
    void ShiftCurves(int pixels) override;
    /// Dragging the sample's curve moves the sample year by year.
    bool ClickGraph(QMouseEvent* event) override;
    void DragGraph(QMouseEvent* event) override;
    void ReleaseGraph(QMouseEvent* event) override;
    /// Escape during a drag puts the sample back where the press found it.
    void AbandonGraph() override;

private:
    void BuildTools();
    int* CurrentVZoomSetting();

    QToolButton* AlertButton = nullptr;
    /// The sample held by the mouse, the column of the press and the sample's Offset then.
    struct TSampleDrag {
        TRecord* Sample = nullptr;
        int PressX = 0;
        int Origin = 0;
    };
    TSampleDrag Drag;
};
