#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// Runs r4tool render with the arguments; returns its exit code.
int Render(const QStringList& arguments, QString* errors = nullptr) {
    QProcess tool;
    tool.start(QStringLiteral(ROVA_BIN_DIR "/r4tool"),
               QStringList{QStringLiteral("render")} + arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    if (errors) {
        *errors = QString::fromUtf8(tool.readAllStandardError());
    }
    return tool.exitCode();
}

class ToolRenderTest : public ::testing::Test {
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
        file = folder.filePath(QStringLiteral("demo.r4p"));
        ASSERT_EQ(SaveProjectFile(project, file), 0);
    }

    QTemporaryDir folder;
    QString file;
};

TEST_F(ToolRenderTest, DrawsEachGraphInEachFormat) {
    const QString png = folder.filePath(QStringLiteral("yt.png"));
    ASSERT_EQ(
        Render({file, QStringLiteral("--graph"), QStringLiteral("yt"), QStringLiteral("--sample"),
                QStringLiteral("S1"), QStringLiteral("--reference"), QStringLiteral("#1"),
                QStringLiteral("--size"), QStringLiteral("640x400"), QStringLiteral("--out"), png}),
        0);
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(640, 400));
    int red = 0;
    int blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            red += image.pixelColor(x, y) == QColor(255, 0, 0);
            blue += image.pixelColor(x, y) == QColor(0, 0, 255);
        }
    }
    EXPECT_GT(red, 100);  // the sample's curve
    EXPECT_GT(blue, 100); // the reference's

    const QString svg = folder.filePath(QStringLiteral("bar.svg"));
    ASSERT_EQ(
        Render({file, QStringLiteral("--graph"), QStringLiteral("bar"), QStringLiteral("--years"),
                QStringLiteral("1790:1900"), QStringLiteral("--out"), svg}),
        0);
    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    const QByteArray svgText = svgFile.readAll();
    EXPECT_TRUE(svgText.contains("<svg"));
    EXPECT_TRUE(svgText.contains("S1"));

    const QString pdf = folder.filePath(QStringLiteral("stacked.pdf"));
    ASSERT_EQ(Render({file, QStringLiteral("--graph"), QStringLiteral("stacked"),
                      QStringLiteral("--out"), pdf}),
              0);
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfFile.read(5) == "%PDF-");
}

TEST_F(ToolRenderTest, RefusesWrongRequestsWithoutWriting) {
    const QString out = folder.filePath(QStringLiteral("out.png"));
    QString errors;
    EXPECT_EQ(Render({file, QStringLiteral("--graph"), QStringLiteral("pie"),
                      QStringLiteral("--out"), out},
                     &errors),
              2);
    EXPECT_TRUE(errors.contains(QStringLiteral("--graph")));
    EXPECT_EQ(
        Render({file, QStringLiteral("--graph"), QStringLiteral("yt"), QStringLiteral("--sample"),
                QStringLiteral("NONE"), QStringLiteral("--out"), out},
               &errors),
        1);
    EXPECT_TRUE(errors.contains(QStringLiteral("NONE")));
    EXPECT_EQ(
        Render({file, QStringLiteral("--graph"), QStringLiteral("yt"), QStringLiteral("--years"),
                QStringLiteral("1900:1800"), QStringLiteral("--out"), out}),
        2);
    EXPECT_EQ(Render({folder.filePath(QStringLiteral("missing.r4p")), QStringLiteral("--graph"),
                      QStringLiteral("yt"), QStringLiteral("--out"), out}),
              1);
    EXPECT_EQ(Render({file, QStringLiteral("--graph"), QStringLiteral("yt"),
                      QStringLiteral("--out"), folder.filePath(QStringLiteral("out.gif"))}),
              1);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("out.gif"))));
}

} // namespace
