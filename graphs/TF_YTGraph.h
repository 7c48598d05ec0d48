#pragma once
// The YT graph window: curves of the current project over calendar years. The main window
// creates it once, places it in its work area and calls Redraw after every change.

#include "graphs/R4_YTGraph.h"
#include "graphs/TF_GraphWindow.h"

#include <memory>

class QToolButton;

class TF_YTGraph : public TF_GraphWindow {
    Q_OBJECT
public:
    explicit TF_YTGraph(QWidget* parent = nullptr);

protected:
    TGraphAxisSettings AxisSettings() override;
    void PaintGraph(QPainter& painter, QSize size, bool blackWhite, bool whiteBackground) override;
    void PaintPanel(QPainter& painter, QSize size, bool blackWhite, bool whiteBackground) override;
    TTimeAxis CurrentAxis() const override;
    QString GraphStatus(QPoint point) const override;
    QString PanelStatus(QPoint point, QSize panelSize) const override;
    void AddMenuItems(QMenu& menu) override;
    void PanVertically(int pixels) override;
    void ZoomVertically(int pixels) override;
    void ShiftCurves(int pixels) override;

private:
    void BuildTools();
    int* CurrentVZoomSetting();

    std::unique_ptr<TYTGraphRenderer> Renderer;
    QToolButton* AlertButton = nullptr;
};
