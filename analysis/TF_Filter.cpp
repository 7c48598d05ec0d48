#include "analysis/TF_Filter.h"

#include "analysis/R4_Means.h"
#include "analysis/TF_WeightEditor.h"
#include "language/R4_Text.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"

#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// Texts by number.
constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int TextApply = 2020;
constexpr int TextFixedOwner = 518;
constexpr int TextUnlockFirst = 514;
constexpr int TextContinue = 1107;
constexpr int TextCopy = 3637;
constexpr int TextRecords = 3801;
constexpr int TextMeanValue = 5092;
constexpr int TextData = 7006;
constexpr int TextAuto = 7013;
constexpr int TextCaption = 30256;
constexpr int TextPermanently = 30257;
constexpr int TextPermanentWarning = 30258; // and the next line 30259
constexpr int TextRegression = 30260;
constexpr int TextIndexedValue = 30261;
constexpr int TextNewMean = 30262;
constexpr int TextDegree = 30263;
constexpr int TextSetMAs = 30264;
constexpr int TextDeviation = 30265;
constexpr int TextWeights = 30266;
constexpr int TextLegend = 30267;
constexpr int TextNoRecordSelected = 30268;
constexpr int TextNotIdentical = 30269;
constexpr int TextResetFirst = 30270;
constexpr int TextStatisticsFor = 30271;
constexpr int TextDataPoints = 30272;
constexpr int TextIndexation = 30273;
constexpr int TextFigureMean = 30274; // then StDev, Min val, Max val

constexpr int HistogramClasses = 20;
constexpr int AxisMargin = 10; // years shown before the first and after the last ring
constexpr int AxisStep = 10;   // years per step of the scroll bar

/// Which parameter fields a filter shows.
struct TParameterFields {
    QString S1Label; ///< empty: no S1 field
    QString S2Label; ///< empty: no S2 field
    bool B1 = false;
    bool Weights = false;
};

TParameterFields FieldsOf(qint32 identifier) {
    const QString newMean = LoadText(TextNewMean);
    const QString factor = QStringLiteral("a");
    switch (identifier) {
    case FilterShiftMean:
    case FilterMean3:
    case FilterMean11:
    case FilterMean21:
    case FilterLinear:
    case FilterExponential:
        return {newMean, {}, false, false};
    case FilterPolynomial:
        return {newMean, LoadText(TextDegree), false, false};
    case FilterWeighted:
        return {newMean, {}, false, true};
    case FilterSpline:
        return {newMean, QStringLiteral("b"), false, false};
    case FilterAdd:
    case FilterSubtract:
    case FilterMultiply:
    case FilterDivide:
        return {factor, {}, false, false};
    case FilterFirstDeviation:
        return {{}, {}, true, false};
    default:
        return {};
    }
}

/// The parameters a filter puts in when the user chooses it.
void PutInDefaults(TFilterParameters& p) {
    switch (p.Identifier) {
    case FilterShiftMean:
    case FilterMean3:
    case FilterMean11:
    case FilterMean21:
    case FilterLinear:
    case FilterExponential:
        p.S1 = 100;
        break;
    case FilterPolynomial:
        p.S1 = 100;
        p.S2 = 6;
        break;
    case FilterMultiply:
    case FilterWeighted:
        p.S1 = p.S1 == 0 ? 100 : p.S1;
        break;
    case FilterDivide:
        p.S1 = p.S1 == 0 ? 1 : p.S1;
        break;
    case FilterSpline:
        p.S1 = p.S1 == 0 ? 100 : p.S1;
        p.S2 = p.S2 == 0 ? 25 : std::min(p.S2, 100.0);
        break;
    case FilterFirstDeviation:
        p.B1 = true;
        break;
    default:
        break;
    }
}

struct TSeriesFigures {
    double Mean = 0;
    double StdDev = 0; ///< divisor n - 1
    double Min = 0;
    double Max = 0;
};

TSeriesFigures FiguresOf(const std::vector<double>& values) {
    TSeriesFigures f;
    if (values.empty()) {
        return f;
    }
    const auto [min, max] = std::minmax_element(values.begin(), values.end());
    f.Min = *min;
    f.Max = *max;
    double sum = 0;
    for (double v : values) {
        sum += v;
    }
    const double n = static_cast<double>(values.size());
    f.Mean = sum / n;
    double squares = 0;
    for (double v : values) {
        squares += (v - f.Mean) * (v - f.Mean);
    }
    f.StdDev = values.size() > 1 ? std::sqrt(squares / (n - 1)) : 0;
    return f;
}

QString Number(double value) {
    return QLocale().toString(value, 'f', 2);
}

QStringList FigureLines(const std::vector<double>& values) {
    const TSeriesFigures f = FiguresOf(values);
    return {
        LoadText(TextFigureMean) + Number(f.Mean), LoadText(TextFigureMean + 1) + Number(f.StdDev),
        LoadText(TextFigureMean + 2) + Number(f.Min), LoadText(TextFigureMean + 3) + Number(f.Max)};
}

/// The counts of the classes 0 .. 20 of width round(largest value / 20); a value v falls
/// into class round(v / width). A width below 1 (largest value below 10) counts as 1.
std::vector<int> HistogramCounts(const std::vector<double>& values) {
    std::vector<int> counts(HistogramClasses + 1, 0);
    if (values.empty()) {
        return counts;
    }
    const double largest = *std::max_element(values.begin(), values.end());
    const double width = std::max(1.0, std::nearbyint(largest / HistogramClasses));
    for (double v : values) {
        const double index = std::nearbyint(v / width);
        if (std::isfinite(index)) {
            counts[static_cast<size_t>(std::clamp(index, 0.0, double(HistogramClasses)))] += 1;
        }
    }
    return counts;
}

/// A small picture of what the filter does to a made-up series: the series in grey, the
/// result in blue, each scaled to the picture.
QPixmap Illustration(qint32 identifier) {
    std::vector<double> raw(60);
    for (size_t i = 0; i < raw.size(); ++i) {
        const double x = static_cast<double>(i);
        raw[i] = 100 + 300 * std::exp(-x / 25) + 40 * std::sin(x * 1.7);
    }
    TFilterParameters filter;
    filter.Identifier = identifier;
    PutInDefaults(filter);
    filter.S1 = filter.Identifier == FilterAdd || filter.Identifier == FilterSubtract ? 50 : 100;
    const TFilterResult result = ComputeFilter(raw, filter);
    QPixmap picture(160, 80);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto draw = [&](const std::vector<double>& values, const QColor& color) {
        const auto [min, max] = std::minmax_element(values.begin(), values.end());
        const double span = std::max(*max - *min, 1e-9);
        QPolygonF line;
        for (size_t i = 0; i < values.size(); ++i) {
            line << QPointF(4 + 152.0 * static_cast<double>(i) / (values.size() - 1),
                            76 - 72 * (values[i] - *min) / span);
        }
        painter.setPen(QPen(color, 1.5));
        painter.drawPolyline(line);
    };
    draw(raw, Qt::gray);
    if (identifier != FilterNone) {
        draw(result.Values, Qt::blue);
    }
    return picture;
}

} // namespace

TF_Filter::TF_Filter(QWidget* parent) : QDialog(parent), WeightEditor(new TF_WeightEditor(this)) {
    setWindowTitle(LoadText(TextCaption));
    BuildControls();
    const TSettings& settings = Settings();
    setGeometry(settings.IndexWindowX1, settings.IndexWindowY1, settings.IndexWindowX2,
                settings.IndexWindowY2);
}

TF_Filter::~TF_Filter() = default;

void TF_Filter::BuildControls() {
    CB_Filter = new QComboBox(this);
    for (const TFilterEntry& entry : FilterList()) {
        CB_Filter->addItem(FilterEntryText(entry));
    }
    CB_Records = new QComboBox(this);
    L_Illustration = new QLabel(this);
    CB_Permanent = new QCheckBox(LoadText(TextPermanently), this);
    L_PermanentWarning = new QLabel(LoadText(TextPermanentWarning) + QLatin1Char('\n') +
                                        LoadText(TextPermanentWarning + 1),
                                    this);
    L_PermanentWarning->setVisible(false);
    CB_Auto = new QCheckBox(LoadText(TextAuto), this);
    CB_Auto->setChecked(Settings().IndexWindowApplyAutomatic);
    M_Statistics = new QPlainTextEdit(this);
    M_Statistics->setReadOnly(true);
    M_Statistics->setFont(QFont(QStringLiteral("Courier New")));

    ChartCurves = new QChart;
    SeriesData = new QLineSeries(ChartCurves);
    SeriesData->setName(LoadText(TextData));
    SeriesRegression = new QLineSeries(ChartCurves);
    SeriesRegression->setName(LoadText(TextRegression));
    SeriesIndexed = new QLineSeries(ChartCurves);
    SeriesIndexed->setName(LoadText(TextIndexedValue));
    AxisYears = new QValueAxis(ChartCurves);
    AxisYears->setLabelFormat(QStringLiteral("%d"));
    AxisValues = new QValueAxis(ChartCurves);
    ChartCurves->addAxis(AxisYears, Qt::AlignBottom);
    ChartCurves->addAxis(AxisValues, Qt::AlignLeft);
    for (QLineSeries* series : {SeriesData, SeriesRegression, SeriesIndexed}) {
        ChartCurves->addSeries(series);
        series->attachAxis(AxisYears);
        series->attachAxis(AxisValues);
    }
    // After adding: the chart's theme colours each series it takes.
    SeriesData->setColor(Qt::black);
    SeriesRegression->setColor(Qt::red);
    SeriesIndexed->setColor(Qt::blue);
    ChartCurves->legend()->setVisible(Settings().IndexWindowLegendVisible);
    ChartRawHistogram = new QChart;
    ChartIndexedHistogram = new QChart;
    for (QChart* chart : {ChartRawHistogram, ChartIndexedHistogram}) {
        chart->legend()->setVisible(false);
    }
    SB_Axis = new QScrollBar(Qt::Horizontal, this);
    SB_Axis->setRange(-100, 100);

    auto* curves = new QWidget(this);
    auto* curvesLayout = new QVBoxLayout(curves);
    curvesLayout->setContentsMargins(0, 0, 0, 0);
    curvesLayout->addWidget(BuildChartView(ChartCurves), 1);
    curvesLayout->addWidget(SB_Axis);
    auto* histograms = new QWidget(this);
    auto* histogramLayout = new QHBoxLayout(histograms);
    histogramLayout->setContentsMargins(0, 0, 0, 0);
    histogramLayout->addWidget(BuildChartView(ChartRawHistogram));
    histogramLayout->addWidget(BuildChartView(ChartIndexedHistogram));
    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(curves);
    right->addWidget(histograms);
    right->addWidget(M_Statistics);
    right->setSizes({Settings().IndexWindowChartWidth, 150, Settings().IndexWindowStatHeight});

    auto* apply = new QPushButton(LoadText(TextApply), this);
    auto* ok = new QPushButton(LoadText(TextOk), this);
    auto* cancel = new QPushButton(LoadText(TextCancel), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CB_Auto);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(LoadText(TextRecords), this));
    left->addWidget(CB_Records);
    left->addWidget(CB_Filter);
    left->addWidget(BuildParameterPane());
    left->addWidget(L_Illustration);
    left->addStretch();
    left->addWidget(CB_Permanent);
    left->addWidget(L_PermanentWarning);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    connect(CB_Filter, &QComboBox::activated, this, &TF_Filter::CB_FilterSelect);
    connect(CB_Records, &QComboBox::activated, this, &TF_Filter::Preview);
    connect(E_S1, &QDoubleSpinBox::editingFinished, this, &TF_Filter::Preview);
    connect(E_S2, &QDoubleSpinBox::editingFinished, this, &TF_Filter::Preview);
    connect(BG_B1, &QButtonGroup::idClicked, this, &TF_Filter::Preview);
    connect(E_Weights, &QLineEdit::editingFinished, this, &TF_Filter::Preview);
    connect(B_Weights, &QPushButton::clicked, this, &TF_Filter::B_WeightsClick);
    connect(CB_Permanent, &QCheckBox::clicked, this, &TF_Filter::CB_PermanentClick);
    connect(CB_Auto, &QCheckBox::toggled, this,
            [](bool on) { Settings().IndexWindowApplyAutomatic = on; });
    connect(SB_Axis, &QScrollBar::valueChanged, this, &TF_Filter::MoveAxis);
    connect(apply, &QPushButton::clicked, this, &TF_Filter::B_ApplyClick);
    connect(ok, &QPushButton::clicked, this, &TF_Filter::B_OkClick);
    connect(cancel, &QPushButton::clicked, this, &TF_Filter::reject);
}

QWidget* TF_Filter::BuildParameterPane() {
    auto* pane = new QWidget(this);
    auto* form = new QGridLayout(pane);
    form->setContentsMargins(0, 0, 0, 0);
    L_S1 = new QLabel(pane);
    E_S1 = new QDoubleSpinBox(pane);
    E_S1->setRange(-100000, 100000);
    E_S1->setDecimals(3);
    L_S2 = new QLabel(pane);
    E_S2 = new QDoubleSpinBox(pane);
    L_B1 = new QLabel(LoadText(TextSetMAs), pane);
    RB_Mean = new QRadioButton(LoadText(TextMeanValue), pane);
    RB_Deviation = new QRadioButton(LoadText(TextDeviation), pane);
    BG_B1 = new QButtonGroup(pane);
    BG_B1->addButton(RB_Mean, 1);
    BG_B1->addButton(RB_Deviation, 0);
    E_Weights = new QLineEdit(pane);
    B_Weights = new QPushButton(LoadText(TextWeights), pane);
    form->addWidget(L_S1, 0, 0);
    form->addWidget(E_S1, 0, 1);
    form->addWidget(L_S2, 1, 0);
    form->addWidget(E_S2, 1, 1);
    form->addWidget(L_B1, 2, 0);
    form->addWidget(RB_Mean, 2, 1);
    form->addWidget(RB_Deviation, 3, 1);
    form->addWidget(B_Weights, 4, 0);
    form->addWidget(E_Weights, 4, 1);
    return pane;
}

QChartView* TF_Filter::BuildChartView(QChart* chart) {
    auto* view = new QChartView(chart, this);
    view->setRenderHint(QPainter::Antialiasing);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    const bool withLegend = chart == ChartCurves;
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view, withLegend](const QPoint& at) { ShowChartMenu(view, at, withLegend); });
    return view;
}

void TF_Filter::ShowChartMenu(QChartView* view, const QPoint& position, bool withLegend) {
    QMenu menu(this);
    menu.addAction(LoadText(TextCopy), this,
                   [view] { QGuiApplication::clipboard()->setPixmap(view->grab()); });
    if (withLegend) {
        QAction* legend = menu.addAction(LoadText(TextLegend));
        legend->setCheckable(true);
        legend->setChecked(ChartCurves->legend()->isVisible());
        connect(legend, &QAction::toggled, this, [this](bool on) {
            ChartCurves->legend()->setVisible(on);
            Settings().IndexWindowLegendVisible = on;
        });
    }
    menu.exec(view->mapToGlobal(position));
}

QString TF_Filter::RefusalText(const TProject& project) {
    bool anySelected = false;
    for (const auto& record : project.Records) {
        if (!record->Selected) {
            continue;
        }
        anySelected = true;
        if (record->Owner && record->Owner->Fixed) {
            return LoadText(TextFixedOwner) + QStringLiteral("\r\n") + LoadText(TextUnlockFirst);
        }
    }
    return anySelected ? QString() : LoadText(TextNoRecordSelected);
}

bool TF_Filter::Execute(TProject& project) {
    const QString refusal = RefusalText(project);
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        return false;
    }
    if (!Prepare(project)) {
        return false;
    }
    exec();
    return true;
}

bool TF_Filter::Prepare(TProject& project) {
    if (!RefusalText(project).isEmpty() || !CollectRecords(project)) {
        return false;
    }
    TakeSettingsOfFirstRecord();
    SB_Axis->setValue(0);
    Preview();
    return true;
}

bool TF_Filter::CollectRecords(TProject& project) {
    Project = &project;
    Records.clear();
    Saved.clear();
    CB_Records->clear();
    for (const auto& record : project.Records) {
        if (record->Selected) {
            TRecord* r = record.get();
            Records.push_back(r);
            Saved.push_back(
                {r, r->Values.items(), r->RingInfos, r->Filter, r->FilterSetting, r->Chrono});
            CB_Records->addItem(r->Keycode);
        }
    }
    return AskResetOfDifferentFilters();
}

/// The selected records must carry one filter; otherwise the user may reset them all.
bool TF_Filter::AskResetOfDifferentFilters() {
    const auto effective = [](const TRecord* record) {
        TFilterSetting setting = record->FilterSetting;
        setting.FilterIndex = record->Filter ? setting.FilterIndex : -1;
        return setting;
    };
    const TRecord* first = Records.front();
    const bool identical = std::all_of(Records.begin(), Records.end(), [&](const TRecord* r) {
        return r->Filter == first->Filter && effective(r) == effective(first);
    });
    if (identical) {
        return true;
    }
    const TAnswer answer =
        AskYesNo(LoadText(TextNotIdentical) + QLatin1Char('\n') + LoadText(TextResetFirst) +
                 QLatin1Char('\n') + LoadText(TextContinue));
    if (answer != TAnswer::Yes) {
        return false;
    }
    for (TRecord* record : Records) {
        record->Filter = false;
        record->FilterSetting.FilterIndex = -1;
    }
    return true;
}

void TF_Filter::TakeSettingsOfFirstRecord() {
    const TRecord* first = Records.front();
    const TFilterSetting& setting = first->FilterSetting;
    CB_Filter->setCurrentIndex(FilterListPosition(first->Filter ? setting.FilterIndex : -1));
    ShowParameterFields();
    E_S1->setValue(setting.FilterS1);
    E_S2->setValue(setting.FilterS2);
    (setting.FilterB1 ? RB_Mean : RB_Deviation)->setChecked(true);
    E_Weights->setText(setting.FilterWeight.isEmpty() ? DefaultFilterWeights()
                                                      : setting.FilterWeight);
}

TFilterParameters TF_Filter::Parameters() const {
    TFilterParameters p;
    p.Identifier =
        FilterList()[static_cast<size_t>(std::max(0, CB_Filter->currentIndex()))].Identifier;
    p.S1 = E_S1->value();
    p.S2 = E_S2->value();
    p.B1 = RB_Mean->isChecked();
    p.Weights = E_Weights->text();
    return p;
}

void TF_Filter::ChooseFilter(int listPosition) {
    CB_Filter->setCurrentIndex(listPosition);
    CB_FilterSelect(listPosition);
}

void TF_Filter::CB_FilterSelect(int) {
    TFilterParameters p = Parameters();
    PutInDefaults(p);
    ShowParameterFields();
    E_S1->setValue(p.S1);
    E_S2->setValue(p.S2);
    (p.B1 ? RB_Mean : RB_Deviation)->setChecked(true);
    Preview();
}

void TF_Filter::ShowParameterFields() {
    const qint32 identifier = Parameters().Identifier;
    const TParameterFields fields = FieldsOf(identifier);
    L_S1->setText(fields.S1Label);
    L_S1->setVisible(!fields.S1Label.isEmpty());
    E_S1->setVisible(!fields.S1Label.isEmpty());
    L_S2->setText(fields.S2Label);
    L_S2->setVisible(!fields.S2Label.isEmpty());
    E_S2->setVisible(!fields.S2Label.isEmpty());
    const bool degree = identifier == FilterPolynomial;
    E_S2->setDecimals(degree ? 0 : 2);
    E_S2->setRange(degree ? 1 : 0, degree ? 6 : 100);
    for (QWidget* b1 : {static_cast<QWidget*>(L_B1), static_cast<QWidget*>(RB_Mean),
                        static_cast<QWidget*>(RB_Deviation)}) {
        b1->setVisible(fields.B1);
    }
    B_Weights->setVisible(fields.Weights);
    E_Weights->setVisible(fields.Weights);
    ShowIllustration();
}

void TF_Filter::ShowIllustration() {
    L_Illustration->setPixmap(Illustration(Parameters().Identifier));
}

const TRecord* TF_Filter::PreviewRecord() const {
    const int index = CB_Records->currentIndex();
    return index >= 0 && index < static_cast<int>(Records.size())
               ? Records[static_cast<size_t>(index)]
               : nullptr;
}

void TF_Filter::Preview() {
    const TRecord* record = PreviewRecord();
    if (!record) {
        return;
    }
    const TFilterResult result = ComputeFilter(record->RawValues.items(), Parameters());
    ShowCurves(*record, result);
    ShowStatistics(*record, result);
    ShowHistogram(ChartRawHistogram, record->RawValues.items(), LoadText(TextData));
    ShowHistogram(ChartIndexedHistogram, result.Values, LoadText(TextIndexedValue));
    if (CB_Auto->isChecked()) {
        ApplyToRecords(false);
    }
}

void TF_Filter::ShowCurves(const TRecord& record, const TFilterResult& result) {
    const auto fill = [&record](QLineSeries* series, const std::vector<double>& values) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(values.size()));
        for (size_t i = 0; i < values.size(); ++i) {
            points.append(QPointF(record.Offset + static_cast<double>(i), values[i]));
        }
        series->replace(points);
    };
    const std::vector<double>& raw = record.RawValues.items();
    const qint32 identifier = Parameters().Identifier;
    const bool filtered = identifier != FilterNone;
    fill(SeriesData, raw);
    fill(SeriesRegression, DrawsRegression(identifier) ? result.Curve : std::vector<double>());
    fill(SeriesIndexed, filtered ? result.Values : std::vector<double>());
    ChartCurves->setTitle(record.Keycode + QLatin1Char(' ') + FilterName(identifier));
    AxisFirstYear = record.Offset - AxisMargin;
    AxisLastYear = record.Offset + record.Length() + AxisMargin;
    MoveAxis();
    double low = 0;
    double high = 1;
    for (const std::vector<double>* values : {&raw, &result.Curve, &result.Values}) {
        for (double v : *values) {
            if (std::isfinite(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
    }
    AxisValues->setRange(low, high * 1.05);
}

void TF_Filter::MoveAxis() {
    const int shift = SB_Axis->value() * AxisStep;
    AxisYears->setRange(AxisFirstYear + shift, AxisLastYear + shift);
}

void TF_Filter::ShowStatistics(const TRecord& record, const TFilterResult& result) {
    QStringList lines;
    const std::vector<double>& raw = record.RawValues.items();
    lines << LoadText(TextStatisticsFor) + record.Keycode
          << QString::number(raw.size()) + LoadText(TextDataPoints) << QString();
    lines << FigureLines(raw);
    const qint32 identifier = Parameters().Identifier;
    if (identifier != FilterNone) {
        lines << QString() << LoadText(TextIndexation) + FilterName(identifier) << QString();
        lines << FigureLines(result.Values);
        if (!result.InRange) {
            lines << QString() << FilterRefusedText({record.Keycode}).split(QStringLiteral("\r\n"));
        }
    }
    M_Statistics->setPlainText(lines.join(QLatin1Char('\n')));
}

QString TF_Filter::StatisticsText() const {
    return M_Statistics->toPlainText();
}

void TF_Filter::ShowHistogram(QChart* chart, const std::vector<double>& values,
                              const QString& title) {
    chart->removeAllSeries();
    auto* set = new QBarSet(title);
    for (int count : HistogramCounts(values)) {
        *set << count;
    }
    auto* series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    chart->createDefaultAxes();
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal)) {
        axis->setLabelsVisible(false); // 21 class numbers do not fit under the bars
    }
    chart->setTitle(title);
}

void TF_Filter::ApplyToRecords(bool permanently) {
    const TFilterParameters filter = Parameters();
    QStringList refused;
    for (TRecord* record : Records) {
        if (!ApplyChosenFilter(*record, filter, permanently)) {
            refused << record->Keycode;
        }
    }
    emit ProjectChanged();
    RebuildAllMeans(*Project, false, MeanOptionsFromSettings());
    if (!refused.isEmpty()) {
        ShowMessage(FilterRefusedText(refused));
    }
}

void TF_Filter::RestoreRecords() {
    for (const TSavedRecord& saved : Saved) {
        TRecord& record = *saved.Record;
        for (int i = 0; i < record.Length(); ++i) {
            record.Values.Set(i, saved.Values[static_cast<size_t>(i)]);
        }
        record.RingInfos = saved.RingInfos;
        record.Filter = saved.Filter;
        record.FilterSetting = saved.Setting;
        record.Chrono = saved.Chrono;
        UpdateStatistics(record);
    }
    emit ProjectChanged();
    if (Project) {
        RebuildAllMeans(*Project, false, MeanOptionsFromSettings());
    }
}

void TF_Filter::B_ApplyClick() {
    ApplyToRecords(false);
}

void TF_Filter::B_OkClick() {
    ApplyToRecords(CB_Permanent->isChecked());
    accept();
}

void TF_Filter::reject() {
    RestoreRecords();
    QDialog::reject();
}

void TF_Filter::done(int result) {
    TSettings& settings = Settings();
    settings.IndexWindowX1 = geometry().x();
    settings.IndexWindowY1 = geometry().y();
    settings.IndexWindowX2 = geometry().width();
    settings.IndexWindowY2 = geometry().height();
    QDialog::done(result);
}

void TF_Filter::B_WeightsClick() {
    QString weights = E_Weights->text();
    if (WeightEditor->Edit(weights)) {
        E_Weights->setText(weights);
        Preview();
    }
}

void TF_Filter::CB_PermanentClick() {
    L_PermanentWarning->setVisible(CB_Permanent->isChecked());
}
