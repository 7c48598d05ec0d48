#pragma once

#include "analysis/R4_Filter.h"
#include "model/R4_Objects.h"

#include <QDialog>
#include <vector>

class QButtonGroup;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QValueAxis;
class TF_WeightEditor;

/// "Apply index function": previews one index function on one of the selected records, with
/// its curve, statistics and histograms, and applies it to all selected records.
class TF_Filter : public QDialog {
    Q_OBJECT
public:
    explicit TF_Filter(QWidget* parent = nullptr);
    ~TF_Filter() override;

    /// Why the dialog cannot open on the project's selected records: an empty text when it
    /// can (there are selected records and none belongs to a fixed group).
    static QString RefusalText(const TProject& project);

    /// Takes the selected records of the project and shows the dialog (modal). Returns false
    /// without showing it when it cannot open or the user declines to reset differing filters.
    bool Execute(TProject& project);
    /// Takes the selected records and fills the controls, as Execute does before showing.
    bool Prepare(TProject& project);

    /// The index function and parameters the controls hold.
    TFilterParameters Parameters() const;
    /// Chooses a list entry as the user does, putting in the entry's default parameters.
    void ChooseFilter(int listPosition);
    /// "Apply" (not permanently) or "OK" (as "Apply permanently" says) on every selected record.
    void ApplyToRecords(bool permanently);
    /// "Cancel": every selected record gets back the state it had when the dialog opened.
    void RestoreRecords();
    /// The statistics pane's text.
    QString StatisticsText() const;

    /// Closing the window in any other way than "OK" or "Apply" is a "Cancel".
    void reject() override;
    void done(int result) override;

signals:
    /// The records changed: the main window refreshes.
    void ProjectChanged();

private:
    /// A selected record as it was when the dialog opened, for "Cancel".
    struct TSavedRecord {
        TRecord* Record;
        std::vector<double> Values;
        TRingInfos RingInfos;
        bool Filter;
        TFilterSetting Setting;
        bool Chrono;
    };

    void BuildControls();
    QWidget* BuildParameterPane();
    QChartView* BuildChartView(QChart* chart);
    bool CollectRecords(TProject& project);
    bool AskResetOfDifferentFilters();
    void TakeSettingsOfFirstRecord();
    void ShowParameterFields();
    void ShowIllustration();
    void Preview();
    void ShowCurves(const TRecord& record, const TFilterResult& result);
    void ShowStatistics(const TRecord& record, const TFilterResult& result);
    void ShowHistogram(QChart* chart, const std::vector<double>& values, const QString& title);
    void MoveAxis();
    const TRecord* PreviewRecord() const;

    void CB_FilterSelect(int position);
    void B_ApplyClick();
    void B_OkClick();
    void B_WeightsClick();
    void CB_PermanentClick();
    void ShowChartMenu(QChartView* view, const QPoint& position, bool withLegend);

    TProject* Project = nullptr;
    std::vector<TRecord*> Records;
    std::vector<TSavedRecord> Saved;
    int AxisFirstYear = 0;
    int AxisLastYear = 0;

    QComboBox* CB_Filter;
    QComboBox* CB_Records;
    QLabel* L_S1;
    QDoubleSpinBox* E_S1;
    QLabel* L_S2;
    QDoubleSpinBox* E_S2;
    QLabel* L_B1;
    QRadioButton* RB_Mean;
    QRadioButton* RB_Deviation;
    QButtonGroup* BG_B1;
    QLineEdit* E_Weights;
    QPushButton* B_Weights;
    QLabel* L_Illustration;
    QCheckBox* CB_Permanent;
    QLabel* L_PermanentWarning;
    QCheckBox* CB_Auto;
    QPlainTextEdit* M_Statistics;
    QChart* ChartCurves;
    QLineSeries* SeriesData;
    QLineSeries* SeriesRegression;
    QLineSeries* SeriesIndexed;
    QValueAxis* AxisYears;
    QValueAxis* AxisValues;
    QChart* ChartRawHistogram;
    QChart* ChartIndexedHistogram;
    QScrollBar* SB_Axis;
    TF_WeightEditor* WeightEditor;
};
