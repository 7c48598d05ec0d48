#pragma once

#include "analysis/R4_MissingRing.h"

#include <QWidget>
#include <functional>

class QChart;
class QChartView;
class QCheckBox;
class QGraphicsLineItem;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QPushButton;
class QScrollBar;
class QSlider;
class QSpinBox;
class QValueAxis;
class TF_Info;
class TProject;
class TRecord;

/// "Segmented correlation": the statistics of a window that slides along the common years of
/// the project's sample and reference, as four curves. A click into the chart restricts the
/// sample to the window there. A small tool window that stays on top; it calculates when shown.
class TF_MissingRing : public QWidget {
    Q_OBJECT
public:
    explicit TF_MissingRing(QWidget* parent = nullptr);

    /// Calculates the curves for the current project's sample and reference.
    void Recalculate();
    /// A click into the chart at the year x: marks the segment there on the sample.
    void ChartClicked(double x);
    /// "Create report": the summary report in the information window, shown when a curve is
    /// chosen.
    void B_ReportClick();
    /// The last calculation.
    const TSegmentedCorrelation& Correlation() const { return Result; }
    /// The chart's year at a point of the chart view's viewport.
    double YearAt(const QPoint& viewportPoint) const;

    /// Opens the statistics page of the settings (the main window sets it).
    std::function<void()> OpenStatisticsSettings;

    QSpinBox* SE_WindowSize;
    QCheckBox* CB_TBP;
    QCheckBox* CB_THO;
    QCheckBox* CB_GL;
    QCheckBox* CB_Slot;
    QPushButton* B_Recalculate;
    QPushButton* B_Report;
    QPushButton* B_Setup;
    QSlider* TB_Zoom;
    /// Scrolls the time axis along the overlap (the zoom sets how many years it shows).
    QScrollBar* SB_Time;
    QChart* Chart;
    QChartView* ChartView;
    QLineSeries* SeriesTBP;
    QLineSeries* SeriesTHO;
    QLineSeries* SeriesGL;
    QLineSeries* SeriesSlot;
    QValueAxis* AxisYears;
    QValueAxis* AxisStatistics;
    QValueAxis* AxisGleichlauf;
    QGraphicsLineItem* MouseLine;
    QGraphicsSimpleTextItem* MouseLabel;
    /// The window of the summary report.
    TF_Info* ReportWindow;

signals:
    /// A click marked the segment from the year start on the sample (the project changed).
    void SegmentMarked(int start);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildChart();
    void ApplyTexts();
    void ClearCurves();
    void ShowCurves();
    void ScaleStatisticsAxis();
    void ShowFromFirstYear();
    void ShowTimeAxis();
    void MoveMouseLine(const QPoint& viewportPoint);
    void HideMouseLine();
    void ShowChartMenu(const QPoint& position);
    void CopyChart();
    void B_SetupClick();
    TSegmentColumns CheckedColumns() const;
    /// Whether the current project's pair is the one of the last calculation.
    bool PairUnchanged() const;

    TSegmentedCorrelation Result;
    const TProject* CalculatedProject = nullptr;
    const TRecord* CalculatedSample = nullptr;
    const TRecord* CalculatedReference = nullptr;
};
