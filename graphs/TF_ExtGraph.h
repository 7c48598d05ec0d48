#pragma once
// The stacked YT graph window: every drawn record of the current project in a band of its own.

#include "graphs/R4_ExtGraph.h"
#include "graphs/TF_GraphWindow.h"

class TRecord;

class TF_ExtGraph : public TRendererGraphWindow<TExtGraphRenderer> {
    Q_OBJECT
public:
    explicit TF_ExtGraph(QWidget* parent = nullptr);
    /// The record list's "Display": the record's first year - 5 at the left edge, its band
    /// scrolled to the middle of the graph.
    void ShowRecord(const TRecord& record);

protected:
    TGraphAxisSettings AxisSettings() override;
    void PaintGraph(QPainter& painter, QSize size, bool blackWhite, bool whiteBackground) override;
    TGraphMarkSettings MarkSettings() override;
    void AddMenuItems(QMenu& menu) override;
    void PanVertically(int pixels) override;
    void ZoomVertically(int pixels) override;

private:
    void BuildTools();
    int* CurrentVZoomSetting();
    void SyncControls();

    int Scroll = 0;
};
