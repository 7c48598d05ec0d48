// Redrawing the graphs at realistic sizes: the YT graph with 1 000 curves of 300 years and the
// bar graph with 10 000 records, each into a 1920 x 1080 image; and one step of dragging the
// sample in that YT graph (the sample moves a year, the statistics panel's comparison and the
// YT graph follow); and a print page with a YT element of those 1 000 curves, rendered and
// written as PDF.
#include "analysis/R4_Statx.h"
#include "graphs/R4_BarGraph.h"
#include "graphs/R4_PageGeometry.h"
#include "graphs/R4_Print.h"
#include "graphs/R4_YTGraph.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace {

/// Fonts need a GUI application; the benchmarks run without a display.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "bench_graphs";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication application(argc, argv);
    }
}

TSettings BenchSettings() {
    TSettings s = FactorySettings();
    s.YTGraphHZoom = 50;
    s.YTGraphVLogZoom = 40;
    s.YTGraphV2LogZoom = 150;
    s.YTGraphVDezZoom = 10;
    s.YTGraphLogarithmic = true;
    s.YTGraphMaxOrdinate = 1000;
    s.YTGraphShowKeycodes = true;
    s.YTGraphDrawWeiser = true;
    s.YTGraphShowSapwood = true;
    s.YTGraphFontSize = 8;
    s.YTGraphTOffset = 1000;
    s.BarGraphHZoom = 50;
    s.BarGraphBarHeight = 12;
    s.BarGraphBarSpace = 2;
    s.BarGraphBarsFilled = true;
    s.BarGraphShowKeycodes = true;
    s.BarGraphFontSize = 8;
    s.BarGraphTOffset = 1000;
    return s;
}

TProject& BenchProject(int records, int length) {
    TProject& project = *NewProject();
    TGroup* group = project.Groups.front().get();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> start(1000, 1100);
    // Ring widths change from year to year by about a fifth (mean sensitivity of real series).
    std::normal_distribution<double> change(0, 0.25);
    std::uniform_int_distribution<int> signature(0, 100);
    for (int r = 0; r < records; ++r) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = QStringLiteral("R%1").arg(r);
        record->Offset = start(random);
        record->Owner = group;
        record->SapWood = 12;
        record->ReserveRings(length);
        // One record in twenty is a chronology of fractional mean values with pointer-year
        // signatures; measured series are whole hundredths of a millimetre and have none.
        const bool chronology = r % 20 == 0;
        double value = 150;
        for (int i = 0; i < length; ++i) {
            value = std::clamp(value * std::exp(change(random)), 20.0, 800.0);
            const double ring = chronology ? value : std::round(value);
            record->AppendRing(ring, ring, QString(), 1, 1, 0, chronology ? signature(random) : 0);
        }
        project.AddRecord(std::move(record));
    }
    project.Sample = project.Records[0].get();
    project.Reference = project.Records[1].get();
    return project;
}

void YTGraphRedraw(benchmark::State& state) {
    EnsureApplication();
    TProject& project = BenchProject(1000, 300);
    const TSettings settings = BenchSettings();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        TYTGraphRenderer renderer(project, settings);
        renderer.Layout(image.size());
        renderer.Paint(painter);
    }
    CloseProject(&project);
}
BENCHMARK(YTGraphRedraw)->Unit(benchmark::kMillisecond);

void BarGraphRedraw(benchmark::State& state) {
    EnsureApplication();
    TProject& project = BenchProject(10000, 300);
    const TSettings settings = BenchSettings();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        TBarGraphRenderer renderer(project, settings);
        renderer.Layout(image.size());
        renderer.Paint(painter);
    }
    CloseProject(&project);
}
BENCHMARK(BarGraphRedraw)->Unit(benchmark::kMillisecond);

void SampleDragStep(benchmark::State& state) {
    EnsureApplication();
    TProject& project = BenchProject(1000, 300);
    const TSettings settings = BenchSettings();
    QImage image(1920, 1080, QImage::Format_RGB32);
    int direction = 1;
    for (auto _ : state) {
        project.Sample->SetOffset(project.Sample->Offset + direction);
        direction = -direction;
        benchmark::DoNotOptimize(StatisticsPanel(project.Sample, project.Reference));
        QPainter painter(&image);
        TYTGraphRenderer renderer(project, settings);
        renderer.Layout(image.size());
        renderer.Paint(painter);
    }
    CloseProject(&project);
}
BENCHMARK(SampleDragStep)->Unit(benchmark::kMillisecond);

void PrintPageToPdf(benchmark::State& state) {
    EnsureApplication();
    TProject& project = BenchProject(1000, 300);
    const TSettings settings = BenchSettings();
    const TPrinterGeometry printer = FilePageGeometry();
    TPageView view;
    view.Scale = DefaultPreviewScale(printer);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.pdf"));
    for (auto _ : state) {
        TPrintPage page;
        page.push_back(NewElement(TElementKind::YT));
        TVectorGraph& yt = *page.front();
        yt.X = 100;
        yt.Y = -100;
        yt.StartYear = 1000;
        yt.Years = 400;
        yt.PPY = 5;
        yt.OrdMax = 1200;
        yt.FontSize = 8;
        yt.Keycodes = true;
        RenderElement(yt, project, settings, false);
        QString error;
        if (!WritePageFile(file, page, printer, view, error)) {
            state.SkipWithError("the page was not written");
        }
    }
    CloseProject(&project);
}
BENCHMARK(PrintPageToPdf)->Unit(benchmark::kMillisecond);

} // namespace
