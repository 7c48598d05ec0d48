#pragma once
// The bar graph window: the coverage of the current project's records, a place to select
// records and to give them the roles of sample and reference.

#include "graphs/R4_BarGraph.h"
#include "graphs/TF_GraphWindow.h"

class TF_BarGraph : public TRendererGraphWindow<TBarGraphRenderer> {
    Q_OBJECT
public:
    explicit TF_BarGraph(QWidget* parent = nullptr);

    /// The record list's "Display": the record's first year - 5 at the left edge, its bar in
    /// view.
    void ShowRecord(const TRecord& record);
    /// The pointer-year marks of the bars (a switch of the pop-up menu and the setup dialog).
    bool ShowPointerYears = true;

signals:
    /// A bar was clicked: the record list focuses the record and rebuilds its tree.
    void RecordClicked(TRecord* record);
    /// A bar was double-clicked: the record list makes the record the sample, or with Alt the
    /// reference, as its buttons do.
    void RoleRequested(TRecord* record, bool reference);
    /// A bar was right-clicked: the record list's menu for one or several records.
    void RecordMenuRequested(TRecord* record, QPoint globalPosition);

protected:
    TGraphAxisSettings AxisSettings() override;
    void PaintGraph(QPainter& painter, QSize size, bool blackWhite, bool whiteBackground) override;
    TGraphMarkSettings MarkSettings() override;
    void AddMenuItems(QMenu& menu) override;
    void PanVertically(int pixels) override;
    bool ClickGraph(QMouseEvent* event) override;
    bool RightClickGraph(QMouseEvent* event) override;
    void DoubleClickGraph(QMouseEvent* event) override;

private:
    void BuildTools();
    TRecord* RecordAt(QPoint point) const;
    void SyncVerticalBar();

    int Scroll = 0;
};
