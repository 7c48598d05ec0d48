/*
 * Builds and drives the segmented-correlation tool window: a chart of four statistic curves over
 * the common years of the current project's sample and reference, with controls above and a scroll
 * bar and zoom slider below. Showing the window loads the texts and recalculates. Recalculate
 * clears the curves, remembers the project and pair it used, calls SegmentedCorrelation, fills the
 * series of the checked boxes and resets the time axis to the first common year. The zoom slider
 * and scroll bar together set the visible years. Mouse events on the chart's viewport reach the
 * event filter, which moves a marker line and, on a left click, marks a segment on the sample,
 * recalculating first if the pair has changed.
 */
#include "analysis/TF_MissingRing.h"
#include "formats/TF_Info.h"
#include "graphs/R4_GraphMath.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Ids passed to LoadText for the window's captions, button and menu texts, curve names and
// messages.
enum : int {
    TextSegmentedCorrelation = 36100,
    TextWindowSize = 36101,
    TextRecalculate = 36102,
    TextCreateReport = 36103,
    TextSetup = 36104,
    TextLegend = 36105,
    TextCopyToClipboard = 36106,
    TextNoPair = 36107,
    TextReportTitle = 36108,
    TextTBP = 36115,
    TextTHO = 36116,
    TextGL = 36117,
};

/// The colour of the mouse line in the settings' colour table.
constexpr size_t MouseLineColor = 13;
/// The zoom: years shown on the time axis from the first common year on.
constexpr int MinZoom = 50;
constexpr int MaxZoom = 1000;
// Every recalculation resets the slider to this value in ShowFromFirstYear.
constexpr int DefaultZoom = 100;

// Takes one statistic of each point as y, with the segment's Start year as x; the member pointer
// picks the field, so one function serves all four curves, and replace swaps in the whole list at
// once.
void AddPoints(QLineSeries* series, const std::vector<TSegmentPoint>& points,
               double TSegmentPoint::*value) {
    QList<QPointF> shown;
    shown.reserve(static_cast<qsizetype>(points.size()));
    for (const TSegmentPoint& point : points) {
        shown.append(QPointF(point.Start, point.*value));
    }
    series->replace(shown);
}

} // namespace

TF_MissingRing::TF_MissingRing(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), SE_WindowSize(new QSpinBox),
      CB_TBP(new QCheckBox), CB_THO(new QCheckBox), CB_GL(new QCheckBox), CB_Slot(new QCheckBox),
      B_Recalculate(new QPushButton), B_Report(new QPushButton), B_Setup(new QPushButton),
      TB_Zoom(new QSlider(Qt::Horizontal)), SB_Time(new QScrollBar(Qt::Horizontal)),
      Chart(new QChart), ChartView(nullptr), SeriesTBP(new QLineSeries(Chart)),
      SeriesTHO(new QLineSeries(Chart)), SeriesGL(new QLineSeries(Chart)),
      SeriesSlot(new QLineSeries(Chart)), AxisYears(new QValueAxis(Chart)),
      AxisStatistics(new QValueAxis(Chart)), AxisGleichlauf(new QValueAxis(Chart)),
      MouseLine(new QGraphicsLineItem), MouseLabel(new QGraphicsSimpleTextItem),
      ReportWindow(new TF_Info(this)) {
    // BuildChart must come first: it creates ChartView, which BuildControls puts into the layout.
    BuildChart();
    BuildControls();
    resize(800, 500);
}

void TF_MissingRing::BuildChart() {
    const std::pair<QLineSeries*, QColor> curves[] = {{SeriesTBP, QColor(255, 0, 0)},
                                                      {SeriesTHO, QColor(0, 128, 0)},
                                                      {SeriesGL, QColor(255, 128, 0)},
                                                      {SeriesSlot, QColor(0, 255, 0)}};
    AxisYears->setLabelFormat(QStringLiteral("%d"));
    Chart->addAxis(AxisYears, Qt::AlignBottom);
    Chart->addAxis(AxisStatistics, Qt::AlignLeft);
    Chart->addAxis(AxisGleichlauf, Qt::AlignRight);
    // The Gleichlauf axis stays fixed at 0 to 100, while the statistics axis is rescaled after
    // each calculation.
    AxisGleichlauf->setRange(0, 100);
    for (const auto& [series, color] : curves) {
        series->setColor(color);
        Chart->addSeries(series);
        series->attachAxis(AxisYears);
        // Only the Gleichlauf curve uses the right axis; the other three share the left statistics
        // axis.
        series->attachAxis(series == SeriesGL ? AxisGleichlauf : AxisStatistics);
    }
    ChartView = new QChartView(Chart, this);
    ChartView->setRenderHint(QPainter::Antialiasing);
    ChartView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ChartView, &QWidget::customContextMenuRequested, this, &TF_MissingRing::ShowChartMenu);
    // Mouse tracking makes the viewport report moves without a pressed button, which the marker
    // line needs.
    ChartView->viewport()->setMouseTracking(true);
    ChartView->viewport()->installEventFilter(this);
    ChartView->scene()->addItem(MouseLine);
    ChartView->scene()->addItem(MouseLabel);
    // A Z value of 100 draws the marker line and its label above the curves.
    MouseLine->setZValue(100);
    MouseLabel->setZValue(100);
    // The marker stays hidden until the mouse is over the plot area.
    HideMouseLine();
}

void TF_MissingRing::BuildControls() {
    SE_WindowSize->setRange(MinSegmentWindow, MaxSegmentWindow);
    SE_WindowSize->setValue(DefaultSegmentWindow);
    TB_Zoom->setRange(MinZoom, MaxZoom);
    TB_Zoom->setValue(DefaultZoom);
    auto* sizeLabel = new QLabel;
    // ApplyTexts finds this label by its object name, since no member holds it.
    sizeLabel->setObjectName(QStringLiteral("L_WindowSize"));
    sizeLabel->setBuddy(SE_WindowSize);
    auto* top = new QHBoxLayout;
    top->addWidget(sizeLabel);
    top->addWidget(SE_WindowSize);
    for (QCheckBox* box : {CB_TBP, CB_THO, CB_GL, CB_Slot}) {
        box->setChecked(true);
        top->addWidget(box);
        // Toggling a curve's box recalculates the whole result rather than only showing or hiding
        // the series.
        connect(box, &QCheckBox::clicked, this, &TF_MissingRing::Recalculate);
    }
    top->addStretch();
    for (QPushButton* button : {B_Recalculate, B_Report, B_Setup}) {
        top->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ChartView, 1);
    layout->addWidget(SB_Time);
    layout->addWidget(TB_Zoom);
    // Each step of the spin box recalculates at once.
    connect(SE_WindowSize, &QSpinBox::valueChanged, this, &TF_MissingRing::Recalculate);
    connect(B_Recalculate, &QPushButton::clicked, this, &TF_MissingRing::Recalculate);
    connect(B_Report, &QPushButton::clicked, this, &TF_MissingRing::B_ReportClick);
    connect(B_Setup, &QPushButton::clicked, this, &TF_MissingRing::B_SetupClick);
    connect(TB_Zoom, &QSlider::valueChanged, this, &TF_MissingRing::ShowTimeAxis);
    connect(SB_Time, &QScrollBar::valueChanged, this, &TF_MissingRing::ShowTimeAxis);
    // The report stays disabled until a calculation yields points.
    B_Report->setEnabled(false);
}

void TF_MissingRing::ApplyTexts() {
    setWindowTitle(LoadText(TextSegmentedCorrelation));
    findChild<QLabel*>(QStringLiteral("L_WindowSize"))->setText(LoadText(TextWindowSize));
    B_Recalculate->setText(LoadText(TextRecalculate));
    B_Report->setText(LoadText(TextCreateReport));
    B_Setup->setText(LoadText(TextSetup));
    // Only three boxes get fixed texts; the slot box's text follows the settings' slot test and is
    // set in ClearCurves.
    const std::tuple<QCheckBox*, QLineSeries*, int> named[] = {
        {CB_TBP, SeriesTBP, TextTBP}, {CB_THO, SeriesTHO, TextTHO}, {CB_GL, SeriesGL, TextGL}};
    for (const auto& [box, series, text] : named) {
        box->setText(LoadText(text));
        series->setName(LoadText(text));
    }
}

void TF_MissingRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only shows the program asks for reload the texts and recalculate.
    if (!event->spontaneous()) {
        ApplyTexts();
        Recalculate();
    }
}

// ---------------------------------------------------------------------------------------------
// Calculation

void TF_MissingRing::ClearCurves() {
    // The report is disabled and the curves emptied before any early return in Recalculate, so a
    // failed calculation leaves an empty chart.
    B_Report->setEnabled(false);
    for (QLineSeries* series : {SeriesTBP, SeriesTHO, SeriesGL, SeriesSlot}) {
        series->clear();
    }
    // Read from the settings each time, so a slot test changed in the settings shows at the next
    // calculation.
    const QString slotName = SlotTestShortName(SlotTestOf(Settings().SlotTest));
    CB_Slot->setText(slotName);
    SeriesSlot->setName(slotName);
    Chart->setTitle(QString());
}

void TF_MissingRing::Recalculate() {
    ClearCurves();
    const TProject* project = CurrentProject();
    // PairUnchanged later compares the current project with the project and pair stored here.
    CalculatedProject = project;
    CalculatedSample = project ? project->Sample : nullptr;
    CalculatedReference = project ? project->Reference : nullptr;
    // Without a sample or reference the result is reset to empty, so the marker line, which checks
    // Result.Overlaps, stays hidden.
    if (!CalculatedSample || !CalculatedReference) {
        Result = TSegmentedCorrelation();
        ShowMessage(LoadText(TextNoPair));
        return;
    }
    Result = SegmentedCorrelation(*CalculatedSample, *CalculatedReference, SE_WindowSize->value(),
                                  CompareOptionsFromSettings(), SlotTestOf(Settings().SlotTest));
    Chart->setTitle(SegmentChartTitle(Result));
    ShowCurves();
    ShowFromFirstYear();
    // The report is enabled only when the calculation gave points.
    B_Report->setEnabled(!Result.Points.empty());
}

void TF_MissingRing::ShowCurves() {
    const std::pair<QCheckBox*, std::pair<QLineSeries*, double TSegmentPoint::*>> curves[] = {
        {CB_TBP, {SeriesTBP, &TSegmentPoint::TBP}},
        {CB_THO, {SeriesTHO, &TSegmentPoint::THO}},
        {CB_GL, {SeriesGL, &TSegmentPoint::Gleichlauf}},
        {CB_Slot, {SeriesSlot, &TSegmentPoint::Slot}}};
    for (const auto& [box, curve] : curves) {
        // Curves of unchecked boxes stay empty after ClearCurves.
        if (box->isChecked()) {
            AddPoints(curve.first, Result.Points, curve.second);
        }
    }
    ScaleStatisticsAxis();
}

// The range starts at 0 to 1 and only widens, so both values are always shown; points from 0.3 to
// 4.2 give 0 to 4.2 before rounding. The Gleichlauf curve is left out, as it has its own axis.
void TF_MissingRing::ScaleStatisticsAxis() {
    double low = 0;
    double high = 1;
    for (QLineSeries* series : {SeriesTBP, SeriesTHO, SeriesSlot}) {
        for (const QPointF& point : series->points()) {
            low = std::min(low, point.y());
            high = std::max(high, point.y());
        }
    }
    AxisStatistics->setRange(low, high);
    AxisStatistics->applyNiceNumbers();
}

void TF_MissingRing::ShowFromFirstYear() {
    // The blockers keep the two setValue calls from each running ShowTimeAxis; it runs once at the
    // end.
    const QSignalBlocker zoomQuiet(TB_Zoom);
    const QSignalBlocker timeQuiet(SB_Time);
    TB_Zoom->setValue(DefaultZoom);
    // Collapsing the range first lets the value land on the first year without being clamped by an
    // older range; ShowTimeAxis widens it again.
    SB_Time->setRange(Result.First, Result.First);
    SB_Time->setValue(Result.First);
    ShowTimeAxis();
}

void TF_MissingRing::ShowTimeAxis() {
    const int years = TB_Zoom->value();
    // Long overlaps do not fit the widest zoom: the rest is reached by scrolling.
    SB_Time->setRange(Result.First, std::max(Result.First, Result.Last - years));
    SB_Time->setPageStep(years);
    AxisYears->setRange(SB_Time->value(), SB_Time->value() + years);
}

// ---------------------------------------------------------------------------------------------
// The chart

double TF_MissingRing::YearAt(const QPoint& viewportPoint) const {
    // Viewport point to scene to chart coordinates; mapToValue against a series attached to the
    // year axis turns that into the year.
    const QPointF inChart = Chart->mapFromScene(ChartView->mapToScene(viewportPoint));
    return Chart->mapToValue(inChart, SeriesTBP).x();
}

bool TF_MissingRing::eventFilter(QObject* watched, QEvent* event) {
    // Only the viewport's events are handled here; all others go straight to the base class.
    if (watched != ChartView->viewport()) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseMove) {
        MoveMouseLine(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (event->type() == QEvent::Leave) {
        HideMouseLine();
    } else if (event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ChartClicked(YearAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    }
    // Handled events are passed on as well, so the chart view still receives them.
    return QWidget::eventFilter(watched, event);
}

void TF_MissingRing::MoveMouseLine(const QPoint& viewportPoint) {
    const QRectF plot = Chart->mapRectToScene(Chart->plotArea());
    const QPointF at = ChartView->mapToScene(viewportPoint);
    // Hidden when there is no overlap or the cursor is outside the plot area.
    if (!Result.Overlaps || !plot.contains(at)) {
        HideMouseLine();
        return;
    }
    // The colour is read from the settings on each move, so a changed colour shows at the next
    // move.
    MouseLine->setPen(QPen(ToQColor(Settings().Colors[MouseLineColor])));
    MouseLine->setLine(at.x(), plot.top(), at.x(), plot.bottom());
    // The label shows the rounded distance from the first common year: a cursor at 1834.6 with a
    // first year of 1800 shows 35.
    const double year = std::nearbyint(YearAt(viewportPoint));
    MouseLabel->setText(QString::number(static_cast<int>(year) - Result.First));
    MouseLabel->setPos(at.x() + 4, plot.top() + 2);
    MouseLine->show();
    MouseLabel->show();
}

void TF_MissingRing::HideMouseLine() {
    MouseLine->hide();
    MouseLabel->hide();
}

void TF_MissingRing::ChartClicked(double x) {
    TProject* project = CurrentProject();
    // A changed pair is recalculated first, so the click is matched against curves of the current
    // sample and reference.
    if (!PairUnchanged()) {
        Recalculate();
    }
    if (!project || !project->Sample) {
        return;
    }
    const std::optional<TSegmentRings> segment = SegmentAt(*project->Sample, Result, x);
    // No segment at that year means nothing is marked and no signal is sent.
    if (!segment) {
        return;
    }
    MarkSegment(*project, *project->Sample, *segment);
    // The signal carries the segment's start year after MarkSegment has changed the project.
    emit SegmentMarked(segment->Start);
}

bool TF_MissingRing::PairUnchanged() const {
    const TProject* project = CurrentProject();
    // No current project never counts as unchanged, even when the last calculation had none, so a
    // click then always recalculates.
    return project == CalculatedProject && project && project->Sample == CalculatedSample &&
           project->Reference == CalculatedReference;
}

void TF_MissingRing::ShowChartMenu(const QPoint& position) {
    QMenu menu(this);
    QAction* legend = menu.addAction(LoadText(TextLegend));
    legend->setCheckable(true);
    legend->setChecked(Chart->legend()->isVisible());
    // The legend entry toggles the chart's legend directly; the menu lives only while exec runs.
    connect(legend, &QAction::toggled, this, [this](bool on) { Chart->legend()->setVisible(on); });
    menu.addAction(LoadText(TextCopyToClipboard), this, &TF_MissingRing::CopyChart);
    menu.exec(ChartView->mapToGlobal(position));
}

void TF_MissingRing::CopyChart() {
    // The picture shows the curves, not where the mouse happened to be.
    HideMouseLine();
    QGuiApplication::clipboard()->setPixmap(ChartView->grab());
}

// ---------------------------------------------------------------------------------------------
// Report and settings

TSegmentColumns TF_MissingRing::CheckedColumns() const {
    return {CB_TBP->isChecked(), CB_THO->isChecked(), CB_GL->isChecked(), CB_Slot->isChecked()};
}

void TF_MissingRing::B_ReportClick() {
    const TSegmentColumns columns = CheckedColumns();
    // The text is filled in any case, but the window opens only when at least one curve is
    // checked.
    ReportWindow->FillText(LoadText(TextReportTitle),
                           SegmentReportLines(Result, columns, QDateTime::currentDateTime()));
    if (columns.Any()) {
        ReportWindow->exec();
    }
}

void TF_MissingRing::B_SetupClick() {
    // The callback may be unset; the recalculation runs either way, so any changed settings take
    // effect.
    if (OpenStatisticsSettings) {
        OpenStatisticsSettings();
    }
    Recalculate();
}
