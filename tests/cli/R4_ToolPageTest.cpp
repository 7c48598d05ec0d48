// r4tool page: a saved page layout drawn with the graphs of a project, without a window.
#include "graphs/R4_PageLayout.h"
#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int RunPage(const QStringList& arguments, QString* errors = nullptr) {
    QProcess tool;
    tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"),
               QStringList{QStringLiteral("page")} + arguments);
    EXPECT_TRUE(tool.waitForFinished(120000));
    if (errors) {
        *errors = QString::fromUtf8(tool.readAllStandardError());
    }
    return tool.exitCode();
}

class ToolPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        TProject project;
        project.AddGroup(NewGroup(project));
        for (const char* keycode : {"REF", "S1"}) {
            auto record = std::make_unique<TRecord>();
            record->Keycode = QLatin1String(keycode);
            record->Offset = keycode[0] == 'R' ? 1800 : 1820;
            record->Owner = project.Groups.front().get();
            for (int i = 0; i < 60; ++i) {
                record->AppendRing(80 + (i * 37) % 50, 80 + (i * 37) % 50);
            }
            project.AddRecord(std::move(record));
        }
        projectFile = folder.filePath(QStringLiteral("demo.r4p"));
        ASSERT_EQ(SaveProjectFile(project, projectFile), 0);

        QImage picture(300, 150, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QString picturePath = folder.filePath(QStringLiteral("picture.bmp"));
        ASSERT_TRUE(picture.save(picturePath, "BMP"));
        TPrintPage page;
        auto bitmap = NewElement(TElementKind::Bitmap);
        bitmap->X = 100;
        bitmap->Y = -100;
        static_cast<TBMPVectorGraph&>(*bitmap).Filename = picturePath;
        static_cast<TBMPVectorGraph&>(*bitmap).FileType = 1;
        page.push_back(std::move(bitmap));
        for (TElementKind kind : {TElementKind::YT, TElementKind::Bar}) {
            auto graph = NewElement(kind);
            graph->X = 100;
            graph->Y = kind == TElementKind::YT ? -700 : -1300;
            graph->StartYear = 1780;
            graph->Years = 120;
            graph->PPY = 10;
            graph->OrdMax = kind == TElementKind::YT ? 500 : 10;
            graph->BarWidth = 20;
            graph->Spacing = 5;
            graph->FontSize = 8;
            graph->Keycodes = true;
            graph->Grid = true;
            page.push_back(std::move(graph));
        }
        auto text = NewElement(TElementKind::Text);
        text->X = 1500;
        text->Y = -100;
        static_cast<TTextGraph&>(*text).Lines = {QStringLiteral("Site report"),
                                                 QStringLiteral("TBP 5,3  THO 4,8")};
        page.push_back(std::move(text));
        layoutFile = folder.filePath(QStringLiteral("report.r4d"));
        QString error;
        ASSERT_TRUE(SavePageLayout(layoutFile, page, error));
    }

    QTemporaryDir folder;
    QString projectFile;
    QString layoutFile;
};

} // namespace

TEST_F(ToolPageTest, DrawsTheLayoutAsPdfSvgAndPng) {
    for (const char* suffix : {"pdf", "svg", "png"}) {
        const QString out = folder.filePath(QStringLiteral("page.") + QLatin1String(suffix));
        QString errors;
        EXPECT_EQ(RunPage({layoutFile, projectFile, QStringLiteral("--out"), out}, &errors), 0)
            << errors.toStdString();
        EXPECT_GT(QFile(out).size(), 500) << suffix;
    }
    const QImage png(folder.filePath(QStringLiteral("page.png")));
    ASSERT_EQ(png.size(), QSize(2870, 2000));        // the printable area at 0.1 mm per pixel
    EXPECT_EQ(png.pixel(100, 100), qRgb(0, 0, 255)); // the picture 1 cm from the corner
    EXPECT_EQ(png.pixel(99, 99), qRgb(255, 255, 255));
    QFile svg(folder.filePath(QStringLiteral("page.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray svgText = svg.readAll();
    EXPECT_TRUE(svgText.contains("Site report"));
}

TEST_F(ToolPageTest, RefusesWhatItCannotDraw) {
    QString errors;
    EXPECT_EQ(RunPage({layoutFile, projectFile}, &errors), 2);
    EXPECT_EQ(RunPage({projectFile, projectFile, QStringLiteral("--out"),
                       folder.filePath(QStringLiteral("x.pdf"))},
                      &errors),
              1);
    EXPECT_TRUE(errors.contains(QStringLiteral("not a page layout file")));
    EXPECT_EQ(RunPage({layoutFile, projectFile, QStringLiteral("--out"),
                       folder.filePath(QStringLiteral("x.doc"))},
                      &errors),
              1);
}
