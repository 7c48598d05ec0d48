#pragma once
// The stacked YT graph window: every drawn record of the current project in a band of its own.

#include "graphs/R4_ExtGraph.h"
#include "graphs/TF_GraphWindow.h"

#include <memory>

class TF_ExtGraph : public TF_GraphWindow {
    Q_OBJECT
public:
    explicit TF_ExtGraph(QWidget* parent = nullptr);

protected:
    TGraphAxisSettings AxisSettings() override;
    void PaintGraph(QPainter& painter, QSize size, bool blackWhite, bool whiteBackground) override;
    void PaintPanel(QPainter& painter, QSize size, bool blackWhite, bool whiteBackground) override;
    TTimeAxis CurrentAxis() const override;
    QString GraphStatus(QPoint point) const override;
    void AddMenuItems(QMenu& menu) override;
    void PanVertically(int pixels) override;
    void ZoomVertically(int pixels) override;

private:
    void BuildTools();
    int* CurrentVZoomSetting();
    void SyncControls();

    std::unique_ptr<TExtGraphRenderer> Renderer;
    int Scroll = 0;
};
