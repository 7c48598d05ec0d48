// Drawing checks: the graphs are painted into images (or SVG) and read back by probing
// pixels at the rows and columns the mapping gives.
#include "graphs/GraphFixtures.h"
#include "graphs/R4_BarGraph.h"
#include "graphs/R4_ExtGraph.h"
#include "graphs/R4_YTGraph.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

namespace {

const QColor Red(255, 0, 0);   // the sample's default colour
const QColor Blue(0, 0, 255);  // the reference's
const QColor Green(0, 128, 0); // the colour of the test group in the bar graph

template <typename Renderer> QImage Render(Renderer& renderer, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    renderer.Layout(size);
    renderer.Paint(painter);
    return image;
}

QImage RenderPanel(const TLowerPanelRenderer& panel, const TLowerPanelStyle& style, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    panel.Paint(painter, size, style);
    return image;
}

int CountInColumn(const QImage& image, int x, int fromY, int toY, const QColor& color) {
    int count = 0;
    for (int y = fromY; y <= toY; ++y) {
        count += image.pixelColor(x, y) == color;
    }
    return count;
}

int CountInRow(const QImage& image, int y, int fromX, int toX, const QColor& color) {
    int count = 0;
    for (int x = fromX; x <= toX; ++x) {
        count += image.pixelColor(x, y) == color;
    }
    return count;
}

/// The YT graph on a linear ordinate, ten pixels per year from the year 1000.
class YTDrawTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        settings = GraphSettings();
        settings.YTGraphLogarithmic = false;
        settings.YTGraphHZoom = 100;
        settings.YTGraphTOffset = 1000;
        settings.YTGraphShowKeycodes = false;
        group = project->Groups.front().get();
    }

    QImage Draw(bool blackWhite = false) {
        TYTGraphRenderer renderer(*project, settings);
        renderer.BlackWhite = blackWhite;
        QImage image = Render(renderer, size);
        axis = renderer.Axis();
        ordinate = renderer.Ordinate();
        return image;
    }

    int X(int year) const { return YearToX(axis, year); }
    int Y(double value) const { return ValueToY(ordinate, value); }

    TSettings settings;
    TGroup* group = nullptr;
    QSize size{600, 400};
    TTimeAxis axis;
    TOrdinate ordinate;
};

TEST_F(YTDrawTest, MissingRingLeavesAGapOfTwoSegmentsAndATriangle) {
    project->Sample = AddRecord(*project, group, QStringLiteral("S"), 1005, {50, 50, 0, 50, 50});
    const QImage image = Draw();
    const int y = Y(50);
    EXPECT_EQ(CountInRow(image, y, X(1005) + 1, X(1006) - 1, Red), X(1006) - X(1005) - 1);
    EXPECT_EQ(CountInRow(image, y, X(1006) + 1, X(1008) - 1, Red), 0);
    EXPECT_GT(CountInColumn(image, X(1007), ordinate.Baseline - 8, ordinate.Baseline - 3, Red), 2);
    EXPECT_EQ(CountInRow(image, y, X(1008) + 1, X(1009) - 1, Red), X(1009) - X(1008) - 1);
}

TEST_F(YTDrawTest, KeycodeEndsBeforeTheCurveAtEveryFontSize) {
    // Keycode widths are kept from one redraw to the next; another font must measure anew.
    settings.YTGraphShowKeycodes = true;
    project->Sample = AddRecord(*project, group, QStringLiteral("WW"), 1020, {50, 50, 50});
    for (int fontSize : {8, 20, 8}) {
        settings.YTGraphFontSize = fontSize;
        const QImage image = Draw();
        const int start = X(1020);
        const QColor background = image.pixelColor(start - 1, 2);
        int rightmost = -1;
        for (int y = Y(50) - 15; y <= Y(50) + 15; ++y) {
            for (int x = axis.LeftMargin + 2; x < start; ++x) {
                if (image.pixelColor(x, y) != background) {
                    rightmost = std::max(rightmost, x);
                }
            }
        }
        EXPECT_LE(rightmost, start - 5) << "font size " << fontSize;
        EXPECT_GE(rightmost, start - 5 - 4) << "font size " << fontSize;
    }
}

TEST_F(YTDrawTest, SapwoodIsDottedAndPointerYearsAreThick) {
    TRecord* sample =
        AddRecord(*project, group, QStringLiteral("S"), 1005, std::vector<double>(20, 50));
    sample->Signatures.Set(3, 90); // above the pointer-year limit of 75
    sample->Signatures.Set(6, 75); // not above it
    sample->SapWood = 5;           // rings 15 to 19
    project->Sample = sample;
    const QImage image = Draw();
    const int y = Y(50);
    EXPECT_EQ(CountInRow(image, y, X(1005), X(1019), Red), X(1019) - X(1005) + 1);
    const int dotted = CountInRow(image, y, X(1020) + 1, X(1024) - 1, Red);
    EXPECT_GT(dotted, 5);
    EXPECT_LT(dotted, X(1024) - X(1020) - 5);
    const int middleOf3 = (X(1007) + X(1008)) / 2;
    const int middleOf6 = (X(1010) + X(1011)) / 2;
    EXPECT_EQ(CountInColumn(image, middleOf3, y - 3, y + 3, Red), 2);
    EXPECT_EQ(CountInColumn(image, middleOf6, y - 3, y + 3, Red), 1);
    settings.YTGraphDrawWeiser = false;
    settings.YTGraphShowSapwood = false;
    const QImage plain = Draw();
    EXPECT_EQ(CountInColumn(plain, middleOf3, y - 3, y + 3, Red), 1);
    EXPECT_EQ(CountInRow(plain, y, X(1020) + 1, X(1024) - 1, Red), X(1024) - X(1020) - 1);
}

TEST_F(YTDrawTest, RolesHaveTheirColoursAndTheReferenceLiesOnTop) {
    project->Sample = AddRecord(*project, group, QStringLiteral("S"), 1005, {50, 50, 50, 50});
    project->Reference = AddRecord(*project, group, QStringLiteral("R"), 1003, {20, 20, 50, 50});
    TRecord* other = AddRecord(*project, group, QStringLiteral("O"), 1003, {10, 10, 10, 10});
    const QImage image = Draw();
    const int middle = (X(1003) + X(1004)) / 2;
    EXPECT_EQ(image.pixelColor(middle, Y(20)), Blue);
    EXPECT_EQ(image.pixelColor(middle, Y(10)), ToQColor(RecordColor(*other)));
    EXPECT_EQ(image.pixelColor((X(1005) + X(1006)) / 2, Y(50)), Blue); // drawn after the sample
    EXPECT_EQ(image.pixelColor((X(1006) + X(1007)) / 2, Y(50)), Red);
}

TEST_F(YTDrawTest, BlackAndWhiteLeavesNoColouredPixel) {
    settings.YTGraphShowKeycodes = true;
    settings.YTGraphShowPoints = true;
    settings.YTGraphShowDates = true;
    settings.YTGraphShowGrid = true;
    settings.YTGraphShowInfos = true;
    TRecord* sample =
        AddRecord(*project, group, QStringLiteral("S"), 1005, {50, 60, 0, 40, 70, 50});
    sample->RingInfos.Set(1, QStringLiteral("scar"));
    sample->Pith = true;
    sample->UseValidRingsOnly = true;
    sample->FirstValidRing = 1;
    sample->LastValidRing = 4;
    project->Sample = sample;
    project->Reference = AddRecord(*project, group, QStringLiteral("R"), 1000,
                                   {30, 40, 50, 60, 50, 40, 30, 40, 50, 60});
    AddRecord(*project, group, QStringLiteral("O"), 1002, {10, 20, 30});
    const QImage colored = Draw(false);
    const QImage gray = Draw(true);
    int coloredPixels = 0;
    for (int y = 0; y < gray.height(); ++y) {
        for (int x = 0; x < gray.width(); ++x) {
            const QColor pixel = gray.pixelColor(x, y);
            ASSERT_TRUE(pixel.red() == pixel.green() && pixel.green() == pixel.blue())
                << "at " << x << "," << y;
            const QColor original = colored.pixelColor(x, y);
            coloredPixels +=
                original.red() != original.green() || original.green() != original.blue();
        }
    }
    EXPECT_GT(coloredPixels, 100); // the same picture in colour does have colours
}

TEST_F(YTDrawTest, GleichlaufAreasShadeTheIntervalsWhereBothMoveAlike) {
    const QColor silver(0xC0, 0xC0, 0xC0);
    project->Sample = AddRecord(*project, group, QStringLiteral("S"), 1010, {10, 20, 10, 15});
    project->Reference = AddRecord(*project, group, QStringLiteral("R"), 1009, {5, 10, 30, 20, 10});
    const QImage image = Draw();
    const int y = Y(100); // above both curves
    EXPECT_EQ(image.pixelColor((X(1010) + X(1011)) / 2, y), silver);
    EXPECT_EQ(image.pixelColor((X(1011) + X(1012)) / 2, y), silver);
    EXPECT_NE(image.pixelColor((X(1012) + X(1013)) / 2, y), silver);
    EXPECT_NE(image.pixelColor((X(1008) + X(1009)) / 2, y), silver);
}

TEST_F(YTDrawTest, ImagePixelsAndThePainterDrawTheSameCurve) {
    // 32-bit images get the curves straight into their pixels; other devices through the
    // painter. Both must put the same line in the same place, also when translated.
    TRecord* sample = AddRecord(*project, group, QStringLiteral("S"), 1002,
                                {50, 90, 20, 70, 10, 60, 40, 80, 30, 55, 45, 0, 65, 25, 75});
    sample->Signatures.Set(4, 90);
    sample->SapWood = 4;
    project->Sample = sample;
    const auto draw = [&](QImage::Format format) {
        QImage image(size + QSize(40, 40), format);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(20, 30);
        TYTGraphRenderer renderer(*project, settings);
        renderer.Layout(size);
        renderer.Paint(painter);
        return image.convertToFormat(QImage::Format_RGB32);
    };
    const QImage direct = draw(QImage::Format_RGB32);
    const QImage painted = draw(QImage::Format_RGB888);
    int directCount = 0;
    int paintedCount = 0;
    int unmatched = 0;
    for (int y = 1; y < direct.height() - 1; ++y) {
        for (int x = 1; x < direct.width() - 1; ++x) {
            paintedCount += painted.pixelColor(x, y) == Red;
            if (direct.pixelColor(x, y) != Red) {
                continue;
            }
            ++directCount;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    near = painted.pixelColor(x + dx, y + dy) == Red;
                }
            }
            unmatched += !near;
        }
    }
    EXPECT_GT(directCount, 300);
    EXPECT_NEAR(directCount, paintedCount, paintedCount / 10);
    EXPECT_EQ(unmatched, 0);
}

TEST_F(YTDrawTest, SvgOutputHoldsTheCurvesInTheirColours) {
    project->Sample = AddRecord(*project, group, QStringLiteral("S"), 1005, {50, 60, 70});
    project->Reference = AddRecord(*project, group, QStringLiteral("R"), 1003, {20, 30, 20});
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    {
        QPainter painter(&generator);
        TYTGraphRenderer renderer(*project, settings);
        renderer.Layout(size);
        renderer.Paint(painter);
    }
    const QString svg = QString::fromUtf8(buffer.data());
    EXPECT_TRUE(svg.contains(QStringLiteral("<polyline")));
    EXPECT_TRUE(svg.contains(QStringLiteral("stroke=\"#ff0000\"")));
    EXPECT_TRUE(svg.contains(QStringLiteral("stroke=\"#0000ff\"")));
}

TEST_F(YTDrawTest, SkeletonBarsRiseForTheSampleAndHangForTheReference) {
    settings.YTGraphShowSkeleton = true;
    settings.SkeletonOld = false;
    settings.SkeletonThreshold2 = 1;
    TRecord* sample = AddRecord(*project, group, QStringLiteral("S"), 1005, {100, 40, 100, 100});
    TRecord* reference = AddRecord(*project, group, QStringLiteral("R"), 1005, {100, 100, 30, 100});
    project->Sample = sample;
    project->Reference = reference;
    TYTGraphRenderer renderer(*project, settings);
    renderer.Layout(size);
    const QSize panelSize(600, 100);
    const QImage panel = RenderPanel(renderer.LowerPanel(), renderer.LowerPanelStyle(), panelSize);
    const TTimeAxis& panelAxis = renderer.Axis();
    EXPECT_GT(CountInColumn(panel, YearToX(panelAxis, 1006), 0, 48, Red), 5);
    EXPECT_EQ(CountInColumn(panel, YearToX(panelAxis, 1006), 52, 99, Red), 0);
    EXPECT_GT(CountInColumn(panel, YearToX(panelAxis, 1007), 52, 99, Blue), 5);
    EXPECT_EQ(CountInColumn(panel, YearToX(panelAxis, 1008), 0, 99, Red), 0);
}

// ---------------------------------------------------------------------------------------------
// Bar graph

class BarDrawTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        settings = GraphSettings();
        settings.BarGraphTOffset = 1000;
        settings.BarGraphShowKeycodes = false;
        group = project->Groups.front().get();
        group->UseColor = true;
        group->Color = 0x008000;
    }

    TSettings settings;
    TGroup* group = nullptr;
    QSize size{600, 300};
};

TEST_F(BarDrawTest, BarsAreHitWhereTheyAreDrawnLowestRowForTheLastRecord) {
    TRecord* first =
        AddRecord(*project, group, QStringLiteral("A"), 1010, std::vector<double>(30, 1));
    TRecord* last =
        AddRecord(*project, group, QStringLiteral("B"), 1020, std::vector<double>(5, 1));
    TBarGraphRenderer renderer(*project, settings);
    const QImage image = Render(renderer, size);
    renderer.StoreGraphRows();
    EXPECT_EQ(last->GraphRow, 0);
    EXPECT_EQ(first->GraphRow, 1);
    const int axisY = renderer.AxisY();
    const QPoint inLast(YearToX(renderer.Axis(), 1022), axisY - 2 - 6);
    const QPoint inFirst(YearToX(renderer.Axis(), 1012), axisY - 2 - 14 - 6);
    EXPECT_EQ(renderer.BarAt(inLast)->Record, last);
    EXPECT_EQ(renderer.BarAt(inFirst)->Record, first);
    EXPECT_EQ(renderer.BarAt(QPoint(inFirst.x(), axisY - 2 - 13)), nullptr); // the gap
    EXPECT_EQ(image.pixelColor(inLast), Green);
    EXPECT_EQ(image.pixelColor(inFirst), Green);
}

TEST_F(BarDrawTest, BarsScrolledOutAtEitherSideKeepTheirRowsButAreNotDrawn) {
    TRecord* left =
        AddRecord(*project, group, QStringLiteral("L"), 900, std::vector<double>(20, 1));
    TRecord* right =
        AddRecord(*project, group, QStringLiteral("R"), 1500, std::vector<double>(20, 1));
    TRecord* shown =
        AddRecord(*project, group, QStringLiteral("S"), 1010, std::vector<double>(20, 1));
    TBarGraphRenderer renderer(*project, settings);
    const QImage image = Render(renderer, size);
    renderer.StoreGraphRows();
    ASSERT_EQ(renderer.Bars().size(), 1u);
    EXPECT_EQ(renderer.Bars().front().Record, shown);
    EXPECT_EQ(left->GraphRow, 2);
    EXPECT_EQ(right->GraphRow, 1);
    // Nothing at the left edge in the scrolled-out bar's row.
    const int leftRowMiddle = renderer.AxisY() - 2 - 2 * 14 - 6;
    EXPECT_EQ(image.pixelColor(0, leftRowMiddle), image.pixelColor(5, leftRowMiddle));
}

TEST_F(BarDrawTest, PithIsAFilledCircleAndSapwoodIsPatterned) {
    TRecord* record =
        AddRecord(*project, group, QStringLiteral("A"), 1010, std::vector<double>(20, 1));
    record->Pith = true;
    record->SapWood = 8;
    TBarGraphRenderer renderer(*project, settings);
    const QImage image = Render(renderer, size);
    const TScreenBar& bar = renderer.Bars().front();
    const int middle = (bar.Top + bar.Bottom) / 2;
    EXPECT_EQ(image.pixelColor(bar.Left + 6, middle), QColor(Qt::black));
    const int sapwoodStart = YearToX(renderer.Axis(), 1022);
    EXPECT_EQ(CountInRow(image, middle, bar.Left + 15, sapwoodStart - 2, Green),
              sapwoodStart - 2 - bar.Left - 15 + 1);
    const int hatchBlack = CountInRow(image, middle, sapwoodStart + 1, bar.Right - 2, Qt::black);
    EXPECT_GT(hatchBlack, 2);
    EXPECT_GT(CountInRow(image, middle, sapwoodStart + 1, bar.Right - 2, Green), 2);
}

TEST_F(BarDrawTest, GroupRectanglesWithoutBarsShowOnlyTheGroup) {
    AddRecord(*project, group, QStringLiteral("A"), 1010, std::vector<double>(20, 1));
    settings.BarGraphShowGroupRectangles = true;
    TBarGraphRenderer renderer(*project, settings);
    QImage image = Render(renderer, size);
    const TScreenBar bar = renderer.Bars().front();
    const QPoint inside((bar.Left + bar.Right) / 2, (bar.Top + bar.Bottom) / 2);
    EXPECT_EQ(image.pixelColor(inside), QColor(Qt::black)); // bars in the axis colour
    EXPECT_EQ(image.pixelColor(bar.Left - 1, bar.Top - 1), Green);
    settings.BarGraphGRDrawBars = false;
    TBarGraphRenderer withoutBars(*project, settings);
    image = Render(withoutBars, size);
    EXPECT_EQ(image.pixelColor(inside), Green);
}

TEST_F(BarDrawTest, PointerYearTrianglesAboveTheBar) {
    TRecord* record =
        AddRecord(*project, group, QStringLiteral("A"), 1010, std::vector<double>(20, 1));
    record->Signatures.Set(5, 76);
    record->Signatures.Set(10, 75); // "greater than" the limit: not marked
    TBarGraphRenderer renderer(*project, settings);
    const QImage image = Render(renderer, size);
    const TScreenBar& bar = renderer.Bars().front();
    EXPECT_EQ(image.pixelColor(YearToX(renderer.Axis(), 1015), bar.Top - 2), Green);
    EXPECT_NE(image.pixelColor(YearToX(renderer.Axis(), 1020), bar.Top - 2), Green);
}

TEST_F(BarDrawTest, NoGleichlaufAreasAtTheSmallestZooms) {
    const QColor silver(0xC0, 0xC0, 0xC0);
    project->Sample = AddRecord(*project, group, QStringLiteral("S"), 1010, {10, 20, 10, 15});
    project->Reference = AddRecord(*project, group, QStringLiteral("R"), 1009, {5, 10, 30, 20, 10});
    settings.BarGraphShowGleichlauf = true;
    for (int zoom : {5, 4}) {
        settings.BarGraphHZoom = zoom;
        TBarGraphRenderer renderer(*project, settings);
        const QImage image = Render(renderer, size);
        const int x = YearToX(renderer.Axis(), 1010);
        EXPECT_EQ(image.pixelColor(x, 5) == silver, zoom > 4) << "zoom " << zoom;
    }
}

// ---------------------------------------------------------------------------------------------
// Stacked graph

TEST_F(GraphTest, StackedGraphGivesEveryRecordItsBand) {
    TSettings settings = GraphSettings();
    settings.ExtGraphTOffset = 1000;
    settings.ExtGraphShowKeycode = false;
    settings.ExtGraphMeanValueLines = false;
    TGroup* group = project->Groups.front().get();
    TRecord* top =
        AddRecord(*project, group, QStringLiteral("T"), 1005, std::vector<double>(10, 100));
    TRecord* bottom =
        AddRecord(*project, group, QStringLiteral("B"), 1005, std::vector<double>(10, 100));
    project->Sample = top;
    TExtGraphRenderer renderer(*project, settings);
    const QImage image = Render(renderer, QSize(600, 300));
    renderer.StoreGraphRows();
    EXPECT_EQ(bottom->GraphRow, 0);
    EXPECT_EQ(top->GraphRow, 1);
    const int x = YearToX(renderer.Axis(), 1007) + 2;
    const int yBottom = StackedValueToY(true, 10, 10, 0, renderer.RowBaseline(0), 100);
    const int yTop = StackedValueToY(true, 10, 10, 0, renderer.RowBaseline(1), 100);
    EXPECT_EQ(yBottom - yTop, 20);
    EXPECT_EQ(image.pixelColor(x, yBottom), ToQColor(RecordColor(*bottom)));
    EXPECT_EQ(image.pixelColor(x, yTop), Red);
}

} // namespace
