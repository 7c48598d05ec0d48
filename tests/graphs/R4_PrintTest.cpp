// The print page: its geometry on the preview, selecting, moving and enlarging elements, their
// order, copy and paste, and what the page draws.
#include "graphs/R4_Print.h"
#include "graphs/GraphFixtures.h"
#include "graphs/R4_PageGeometry.h"
#include "graphs/R4_YTGraph.h"
#include "platform/R4_Jpeg.h"

#include <QFontMetrics>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

/// A4 landscape with 5 mm unprintable borders, as the tests' printer.
TPrinterGeometry A4Landscape() {
    TPrinterGeometry printer;
    printer.PhysicalWidth = 297;
    printer.PhysicalHeight = 210;
    printer.OffsetX = 5;
    printer.OffsetY = 5;
    printer.HorzSize = 287;
    printer.VertSize = 200;
    printer.Resolution = 600;
    return printer;
}

std::unique_ptr<TVectorGraph> Element(TElementKind kind, int x, int y, int width, int height) {
    std::unique_ptr<TVectorGraph> element = NewElement(kind);
    element->X = x;
    element->Y = y;
    element->Width = width;
    element->Height = height;
    return element;
}

bool IsReddish(QRgb pixel) {
    return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

int CountPixels(const QImage& image, const std::function<bool(QRgb)>& match) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += match(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

class PrintPageTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        TGroup* group = project->Groups.front().get();
        std::vector<double> values;
        for (int i = 0; i < 120; ++i) {
            values.push_back(80 + (i * 37) % 90);
        }
        AddRecord(*project, group, QStringLiteral("A1"), 1500, values);
        AddRecord(*project, group, QStringLiteral("B2"), 1550, values);
    }
};

} // namespace

TEST(PrintGeometry, PreviewPlacesThePrintableAreaAndItsScale) {
    struct Case {
        QSize Box;
        QRect Page;
        QRect Printable;
    };
    const std::vector<Case> cases = {
        // Wide box: the page fills the height below the 35-pixel band.
        {{640, 480}, {12, 35, 615, 435}, {22, 45, 594, 414}},
        // Tall box: the page fills the width, centred 8 pixels low.
        {{400, 600}, {10, 174, 380, 269}, {16, 180, 368, 256}},
    };
    for (const Case& c : cases) {
        const TPreviewGeometry geometry = PreviewGeometry(c.Box, A4Landscape());
        EXPECT_EQ(geometry.Page, c.Page) << c.Box.width() << "x" << c.Box.height();
        EXPECT_EQ(geometry.Printable, c.Printable);
        EXPECT_DOUBLE_EQ(geometry.Scale, 2870.0 / c.Printable.width());
    }
    EXPECT_DOUBLE_EQ(PreviewGeometry({640, 480}, TPrinterGeometry()).Scale, 1.0);
}

TEST(PrintGeometry, HitTestMoveAndEnlarge) {
    TPrintPage page;
    page.push_back(Element(TElementKind::YT, 100, -100, 500, 300));
    page.push_back(Element(TElementKind::Bar, 300, -200, 500, 300));
    const double s = 2.0;
    struct Hit {
        QPoint Point;
        int Expected; ///< index, -1 for none
    };
    for (const Hit& hit : std::vector<Hit>{{{350, 250}, 1}, // both: the last one wins
                                           {{150, 150}, 0},
                                           {{99, 150}, -1},
                                           {{600, 150}, -1}, // right edge is outside
                                           {{799, 499}, 1}}) {
        TVectorGraph* found = ElementAt(page, hit.Point, s);
        EXPECT_EQ(found, hit.Expected < 0 ? nullptr : page[hit.Expected].get())
            << hit.Point.x() << "," << hit.Point.y();
    }

    TVectorGraph& element = *page[0];
    MoveElement(element, {50, -25}, s, false);
    EXPECT_EQ(element.X, 200);
    EXPECT_EQ(element.Y, -50);
    MoveElement(element, {50, -25}, s, true); // Shift: a fifth of the way
    EXPECT_EQ(element.X, 220);
    EXPECT_EQ(element.Y, -40);

    element.Width = 400;
    element.Height = 200;
    EnlargeElement(element, 40, false);
    EXPECT_EQ(element.ZoomWidth, 40);
    EXPECT_EQ(element.PageRect(s), QRect(220, 40, 480, 240)); // aspect kept
    EnlargeElement(element, -40, true);
    EXPECT_EQ(element.ZoomWidth, 32);
}

TEST(PrintGeometry, BitmapSizes) {
    const std::vector<std::pair<QSize, QSize>> cases = {
        {{12000, 6000}, {1200, 600}},
        {{25000, 1000}, {500, 20}}, // 2500, then 250, doubled once
        {{300, 150}, {960, 480}},   // 30 doubled five times
        {{5, 5}, {512, 512}},       // less than one unit counts as one
    };
    for (const auto& [pixels, expected] : cases) {
        EXPECT_EQ(BitmapElementSize(pixels), expected) << pixels.width();
    }
}

TEST(PrintGeometry, OrderCopyAndPaste) {
    TPrintPage page;
    for (const char* name : {"first", "second", "third"}) {
        page.push_back(Element(TElementKind::YT, 0, 0, 10, 10));
        page.back()->Name = QString::fromLatin1(name);
    }
    const auto names = [&] {
        QStringList list;
        for (const auto& element : page) {
            list.append(element->Name);
        }
        return list.join(QLatin1Char(' '));
    };
    EXPECT_EQ(MoveInOrder(page, 2, TOrderMove::ToTop), 0u);
    EXPECT_EQ(names(), QStringLiteral("third second first"));
    EXPECT_EQ(MoveInOrder(page, 0, TOrderMove::OneUp), 0u);
    EXPECT_EQ(MoveInOrder(page, 0, TOrderMove::OneDown), 1u);
    EXPECT_EQ(names(), QStringLiteral("second third first"));
    EXPECT_EQ(MoveInOrder(page, 0, TOrderMove::ToBottom), 2u);
    EXPECT_EQ(names(), QStringLiteral("first third second"));

    TVectorGraph& yt = *page[0];
    yt.X = 100;
    yt.Y = -100;
    yt.StartYear = 1500;
    yt.Years = 400;
    yt.PPY = 5;
    const std::unique_ptr<TVectorGraph> buffer = CopyElement(yt);
    ASSERT_NE(buffer, nullptr);
    const std::unique_ptr<TVectorGraph> pasted = PasteElement(*buffer);
    EXPECT_EQ(pasted->Kind(), TElementKind::YT);
    EXPECT_EQ(pasted->StartYear, 1900);
    EXPECT_EQ(pasted->X, 300);
    EXPECT_EQ(pasted->Y, -300);
    EXPECT_EQ(pasted->Name, QStringLiteral("Copy of first"));
    EXPECT_EQ(pasted->PPY, 5);
    EXPECT_EQ(CopyElement(*NewElement(TElementKind::Text)), nullptr);
    EXPECT_EQ(CopyElement(*NewElement(TElementKind::Bitmap)), nullptr);
}

TEST_F(PrintPageTest, GraphElementsTakeTheSizeOfTheirPicture) {
    std::unique_ptr<TVectorGraph> yt = NewElement(TElementKind::YT);
    yt->Years = 400;
    yt->PPY = 5;
    yt->OrdMax = 500;
    yt->FontSize = 8;
    RenderElement(*yt, *project, Settings(), false);
    TSettings ytSettings = Settings();
    ytSettings.YTGraphFontSize = 8;
    ytSettings.YTGraphFontName.clear();
    TYTGraphRenderer renderer(*project, ytSettings);
    renderer.Layout(QSize(100, 100));
    EXPECT_EQ(yt->Width, 2000 + renderer.Axis().LeftMargin);
    EXPECT_EQ(yt->Height, 500);
    EXPECT_FALSE(dynamic_cast<TPictureGraph&>(*yt).Picture.isEmpty());

    std::unique_ptr<TVectorGraph> bar = NewElement(TElementKind::Bar);
    bar->Years = 400;
    bar->PPY = 5;
    bar->OrdMax = 20;
    bar->BarWidth = 12;
    bar->Spacing = 3;
    bar->FontSize = -10;
    RenderElement(*bar, *project, Settings(), false);
    EXPECT_EQ(bar->Width, 2000);
    EXPECT_EQ(bar->Height, 15 * 20 + 10 + 50);

    std::unique_ptr<TVectorGraph> skeleton = NewElement(TElementKind::Skel);
    skeleton->Years = 100;
    skeleton->PPY = 2;
    skeleton->OrdMax = 20;
    RenderElement(*skeleton, *project, Settings(), false);
    EXPECT_EQ(skeleton->Height, 200); // millimetres

    // A layout read without resolution or years still renders something drawable.
    std::unique_ptr<TVectorGraph> empty = NewElement(TElementKind::Ext);
    RenderElement(*empty, *project, Settings(), false);
    EXPECT_GT(empty->Width, 0);
    EXPECT_GT(empty->Height, 0);
}

TEST_F(PrintPageTest, PictureLandsOneCentimetreFromThePrintableCorner) {
    auto bitmap = std::make_unique<TBMPVectorGraph>();
    bitmap->Bitmap = QImage(300, 150, QImage::Format_RGB32);
    bitmap->Bitmap.fill(Qt::blue);
    const QSize size = BitmapElementSize(bitmap->Bitmap.size());
    bitmap->Width = size.width();
    bitmap->Height = size.height();
    bitmap->X = 100;
    bitmap->Y = -100;
    TPrintPage page;
    page.push_back(std::move(bitmap));
    const QImage image = PageImage(page, A4Landscape(), TPageView());
    ASSERT_EQ(image.size(), QSize(2870, 2000));
    EXPECT_EQ(image.pixel(100, 100), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(99, 100), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(100, 99), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(100 + 959, 100 + 479), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(100 + 960, 100 + 479), qRgb(255, 255, 255));
}

TEST_F(PrintPageTest, BlackAndWhiteDrawsTextBlack) {
    auto text = std::make_unique<TTextGraph>();
    text->Lines = {QStringLiteral("TBP 5,3  THO 4,1"), QStringLiteral("Overlap 120")};
    text->FontColor = 0x0000FF; // red as a Windows colour
    text->FontName = QStringLiteral("DejaVu Sans");
    text->X = 100;
    text->Y = -100;
    TPrintPage page;
    page.push_back(std::move(text));
    TPageView colored;
    const QImage inColor = PageImage(page, A4Landscape(), colored);
    EXPECT_GT(CountPixels(inColor, IsReddish), 50);
    TPageView blackWhite;
    blackWhite.BlackWhite = true;
    const QImage inBlack = PageImage(page, A4Landscape(), blackWhite);
    EXPECT_EQ(CountPixels(inBlack, IsReddish), 0);
    EXPECT_GT(CountPixels(inBlack, [](QRgb pixel) { return qGray(pixel) < 60; }), 50);
    // The text measured itself while drawn: two lines of the font's height.
    EXPECT_GT(page[0]->Width, 0);
    EXPECT_EQ(page[0]->Height, 2 * QFontMetrics(TextElementFont(*page[0])).height());
}

TEST(PrintBitmap, LoadsJpegAndBitmapFilesAndRefusesOthers) {
    TBMPVectorGraph jpeg;
    jpeg.Filename = QStringLiteral(ROVA_TEST_DATA "/graphs/red320x160.jpg");
    jpeg.FileType = 2;
    ASSERT_EQ(LoadElementBitmap(jpeg), TBitmapLoad::Loaded);
    EXPECT_EQ(jpeg.Bitmap.size(), QSize(320, 160));
    EXPECT_TRUE(IsReddish(jpeg.Bitmap.pixel(100, 50)));
    EXPECT_EQ(QSize(jpeg.Width, jpeg.Height), QSize(512, 256)); // 32 x 16, doubled four times

    TBMPVectorGraph wrongType = jpeg;
    wrongType.Bitmap = QImage();
    wrongType.FileType = 1; // a JPEG file is no Windows bitmap
    EXPECT_EQ(LoadElementBitmap(wrongType), TBitmapLoad::Unreadable);
    TBMPVectorGraph folder;
    folder.Filename = QStringLiteral(ROVA_TEST_DATA "/graphs");
    EXPECT_EQ(LoadElementBitmap(folder), TBitmapLoad::NotFound);
    EXPECT_TRUE(DecodeJpeg(QByteArray("\xFF\xD8\xFF\xE0 not really", 16)).isNull());
}
