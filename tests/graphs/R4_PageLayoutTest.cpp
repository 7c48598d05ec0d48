// The page layout file: written byte for byte as documented, read back field for field, and
// read tolerantly when written by hand or by older versions.
#include "graphs/R4_PageLayout.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// A picture file whose name holds every character that needs an escape.
QString WriteTrickyBitmap(const QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("a&b<c>\"d.bmp"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
}

/// One element of each kind, every field set to a value of its own.
TPrintPage EveryKind(const QString& bitmapPath) {
    TPrintPage page;
    for (int kind = 0; kind <= static_cast<int>(TElementKind::Bitmap); ++kind) {
        std::unique_ptr<TVectorGraph> e = NewElement(static_cast<TElementKind>(kind));
        e->Name = QStringLiteral("R&D <%1> \"Süd\"").arg(kind);
        e->X = 100 + kind;
        e->Y = -100 - kind;
        e->ZoomWidth = kind - 3;
        e->FontName = QStringLiteral("Courier & Co");
        e->FontSize = kind == 5 ? -48 : 9;
        e->FontColor = 0x00FF00 + kind;
        e->Bold = kind % 2 == 0;
        e->Italic = kind % 3 == 0;
        e->StartYear = -500 + kind;
        e->Years = 400 + 10 * kind;
        e->PPY = 1 + kind;
        e->OrdMax = 500 + kind;
        e->BarWidth = 5 + kind;
        e->Spacing = 2 + kind;
        e->Logarithmic = kind % 2 == 1;
        e->Keycodes = true;
        e->Points = kind % 2 == 0;
        e->Grid = kind > 3;
        e->GlAreas = kind < 3;
        e->Infos = kind == 4;
        e->Dates = kind == 1;
        if (auto* text = dynamic_cast<TTextGraph*>(e.get())) {
            text->Lines = {QStringLiteral("TBP 5,3 & <more>"), QString(),
                           QStringLiteral("end ]]> of section"), QStringLiteral("  indented")};
        }
        if (auto* bitmap = dynamic_cast<TBMPVectorGraph*>(e.get())) {
            bitmap->Filename = bitmapPath;
            bitmap->FileType = 1;
        }
        page.push_back(std::move(e));
    }
    return page;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A layout of one object from its lines (the declaration and root added).
QByteArray Layout(const QString& objectLines, const QString& root = QStringLiteral("PAGELAYOUT")) {
    return (QStringLiteral("<?xml version=\"1.0\"?>\r\n<") + root + QStringLiteral(">\r\n") +
            objectLines + QStringLiteral("\r\n</") + root + QStringLiteral(">\r\n"))
        .toUtf8();
}

} // namespace

TEST(PageLayout, WritesTheDocumentedFileByteForByte) {
    const TPrintPage page = EveryKind(QStringLiteral("/data/Bilder & Fotos/<Probe> \"Nord\".bmp"));
    const QByteArray golden = ReadFile(QStringLiteral(ROVA_TEST_DATA "/graphs/every-kind.r4d"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(PageLayoutText(page, QStringLiteral("every-kind.r4d")), golden);
}

TEST(PageLayout, SavedPageReadsBackFieldForField) {
    QTemporaryDir folder;
    const TPrintPage page = EveryKind(WriteTrickyBitmap(folder));
    const QString file = folder.filePath(QStringLiteral("Seite -- 1.r4d"));
    QString error;
    ASSERT_TRUE(SavePageLayout(file, page, error)) << error.toStdString();
    // Saving and loading again changes nothing: no line is gained or lost on the way.
    TPrintPage loaded;
    QStringList messages;
    ASSERT_EQ(LoadPageLayout(file, loaded, messages), TLayoutLoad::Loaded);
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(SavePageLayout(file, loaded, error));
    TPrintPage again;
    ASSERT_EQ(LoadPageLayout(file, again, messages), TLayoutLoad::Loaded);
    ASSERT_EQ(again.size(), page.size());
    for (std::size_t i = 0; i < page.size(); ++i) {
        const TVectorGraph& a = *page[i];
        const TVectorGraph& b = *again[i];
        SCOPED_TRACE(ElementTypeName(a.Kind()).toStdString());
        EXPECT_EQ(b.Kind(), a.Kind());
        EXPECT_EQ(b.Name, a.Name);
        EXPECT_EQ(std::tie(b.X, b.Y, b.ZoomWidth, b.FontSize, b.FontColor, b.Bold, b.Italic),
                  std::tie(a.X, a.Y, a.ZoomWidth, a.FontSize, a.FontColor, a.Bold, a.Italic));
        EXPECT_EQ(b.FontName, a.FontName);
        EXPECT_EQ(std::tie(b.StartYear, b.Years, b.PPY, b.OrdMax, b.BarWidth, b.Spacing),
                  std::tie(a.StartYear, a.Years, a.PPY, a.OrdMax, a.BarWidth, a.Spacing));
        EXPECT_EQ(
            std::tie(b.Logarithmic, b.Keycodes, b.Points, b.Grid, b.GlAreas, b.Infos, b.Dates),
            std::tie(a.Logarithmic, a.Keycodes, a.Points, a.Grid, a.GlAreas, a.Infos, a.Dates));
    }
    const auto& text = dynamic_cast<const TTextGraph&>(*again[5]);
    EXPECT_EQ(text.Lines, dynamic_cast<const TTextGraph&>(*page[5]).Lines);
    const auto& bitmap = dynamic_cast<const TBMPVectorGraph&>(*again[6]);
    EXPECT_EQ(bitmap.Filename, dynamic_cast<const TBMPVectorGraph&>(*page[6]).Filename);
    EXPECT_EQ(bitmap.FileType, 1);
    EXPECT_EQ(bitmap.Bitmap.size(), QSize(40, 20));
    // The file says what it is written in, so any XML reader reads the accents.
    EXPECT_TRUE(ReadFile(file).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE(ReadFile(file).contains("S\xC3\xBC"
                                        "d"));
    EXPECT_TRUE(ReadFile(file).contains("<!-- Filename: Seite - - 1.r4d -->"));
}

TEST(PageLayout, ReadsTolerantly) {
    struct Case {
        const char* What;
        QString Object;
        std::function<void(const TPrintPage&)> Check;
    };
    const QString settings = QStringLiteral(
        "<SETTINGS StartYear=\"1500\" Years=\"200\" PPY=\"abc\" OrdMax=\"\" BarWidth=\"x\" "
        "Spacing=\"1.5\" ZoomWidth=\"-\"></SETTINGS>");
    const std::vector<Case> cases = {
        {"bad integers take their defaults",
         QStringLiteral("<OBJECT Type=\"YTGraph\" Name=\"A\" X=\"12\" Y=\"-7\">") + settings +
             QStringLiteral("<FONT Size=\"big\" Color=\"red\"></FONT></OBJECT>"),
         [](const TPrintPage& page) {
             ASSERT_EQ(page.size(), 1u);
             const TVectorGraph& e = *page[0];
             EXPECT_EQ(std::tie(e.X, e.Y, e.StartYear, e.Years), std::tuple(12, -7, 1500, 200));
             EXPECT_EQ(std::tie(e.PPY, e.OrdMax, e.BarWidth, e.Spacing, e.ZoomWidth),
                       std::tuple(1, 20, 5, 2, 1));
             EXPECT_EQ(e.FontSize, 12);
             EXPECT_EQ(e.FontColor, 0u);
         }},
        {"missing or unreadable X and Y", QStringLiteral("<OBJECT Type=\"BarGraph\" Y=\"up\"/>"),
         [](const TPrintPage& page) {
             ASSERT_EQ(page.size(), 1u);
             EXPECT_EQ(page[0]->X, 100);
             EXPECT_EQ(page[0]->Y, -100);
             EXPECT_EQ(page[0]->Years, 0); // absent attributes keep the new element's values
         }},
        {"type in lower case", QStringLiteral("<OBJECT Type=\"extgraph\"/>"),
         [](const TPrintPage& page) {
             ASSERT_EQ(page.size(), 1u);
             EXPECT_EQ(page[0]->Kind(), TElementKind::Ext);
         }},
        {"unknown type skipped",
         QStringLiteral("<OBJECT Type=\"PieChart\"/><OBJECT Type=\"SkelGraph\"/><OBJECT/>"),
         [](const TPrintPage& page) {
             ASSERT_EQ(page.size(), 1u);
             EXPECT_EQ(page[0]->Kind(), TElementKind::Skel);
         }},
        {"\"1\" and any case of TRUE are true",
         QStringLiteral("<OBJECT Type=\"BelGraph\"><APPEARANCE Logarithmic=\"1\" "
                        "Keycodes=\"true\" Points=\"yes\" Grid=\"0\"></APPEARANCE></OBJECT>"),
         [](const TPrintPage& page) {
             ASSERT_EQ(page.size(), 1u);
             EXPECT_TRUE(page[0]->Logarithmic);
             EXPECT_TRUE(page[0]->Keycodes);
             EXPECT_FALSE(page[0]->Points);
             EXPECT_FALSE(page[0]->Grid);
         }},
        {"text without lines and statistic not read back",
         QStringLiteral("<OBJECT Type=\"TextGraph\"><STATISTIC>TRUE</STATISTIC>"
                        "<![CDATA[\r\n]]></OBJECT>"),
         [](const TPrintPage& page) {
             ASSERT_EQ(page.size(), 1u);
             const auto& text = dynamic_cast<const TTextGraph&>(*page[0]);
             EXPECT_TRUE(text.Lines.isEmpty());
             EXPECT_FALSE(text.Statistic);
             EXPECT_EQ(text.FontName, QStringLiteral("Arial"));
             EXPECT_EQ(text.FontSize, 64);
         }},
        {"an XML error keeps what was read before it",
         QStringLiteral("<OBJECT Type=\"YTGraph\"/><OBJECT Type=\"BarGraph\" <broken"),
         [](const TPrintPage& page) {
             ASSERT_EQ(page.size(), 1u);
             EXPECT_EQ(page[0]->Kind(), TElementKind::YT);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPrintPage page;
        QStringList messages;
        EXPECT_EQ(ReadPageLayout(Layout(c.Object), page, messages), TLayoutLoad::Loaded);
        c.Check(page);
    }
}

TEST(PageLayout, WrongRootKeepsThePageAndMissingPicturesAreDropped) {
    TPrintPage page;
    page.push_back(NewElement(TElementKind::YT));
    QStringList messages;
    EXPECT_EQ(ReadPageLayout(
                  Layout(QStringLiteral("<OBJECT Type=\"BarGraph\"/>"), QStringLiteral("PROJECT")),
                  page, messages),
              TLayoutLoad::NotLayout);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]->Kind(), TElementKind::YT);
    EXPECT_EQ(ReadPageLayout("not xml at all", page, messages), TLayoutLoad::NotLayout);

    // A folder and a missing file are not opened; the objects around them load.
    QTemporaryDir folder;
    const QString object = QStringLiteral("<OBJECT Type=\"BMPGraph\"><BITMAP Filename=\"%1\" "
                                          "FileType=\"1\"></BITMAP></OBJECT>");
    const QString missing = folder.filePath(QStringLiteral("gone.bmp"));
    ASSERT_EQ(
        ReadPageLayout(Layout(object.arg(folder.path()) +
                              QStringLiteral("<OBJECT Type=\"TextGraph\"/>") + object.arg(missing)),
                       page, messages),
        TLayoutLoad::Loaded);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]->Kind(), TElementKind::Text);
    EXPECT_EQ(
        messages,
        QStringList({QStringLiteral("Image file ") + folder.path() + QStringLiteral(" not found!"),
                     QStringLiteral("Image file ") + missing + QStringLiteral(" not found!")}));
}

TEST(PageLayout, RefusesDocumentTypeDeclarations) {
    const QByteArray withEntity = "<?xml version=\"1.0\"?><!DOCTYPE PAGELAYOUT [<!ENTITY e "
                                  "\"x\">]><PAGELAYOUT><OBJECT Type=\"YTGraph\" "
                                  "Name=\"&e;\"/></PAGELAYOUT>";
    TPrintPage page;
    QStringList messages;
    ReadPageLayout(withEntity, page, messages);
    EXPECT_TRUE(page.empty());
}
