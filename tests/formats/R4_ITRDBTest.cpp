#include "formats/R4_ITRDB.h"
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

const QString TucsonFolder = QStringLiteral(ROVA_SHARED_DATA "/tucson/");

TEST(ITRDBTest, DataTextOfAPage) {
    const struct {
        const char* Page;
        bool ServedAsText;
        TITRDBPageKind Kind;
        const char* Text;
    } cases[] = {
        {"<HTML><BODY><PRE>line 1\nline 2\n</PRE></BODY></HTML>", false, TITRDBPageKind::Pre,
         "line 1\nline 2\n"},
        {"<html><body class=\"x\">\n<pre>a\r\nb\r\n</pre></body>\n</html>\n", false,
         TITRDBPageKind::Pre, "a\r\nb\r\n"},
        {"<HTML><BODY><XMP>x 1\nx 2\n</XMP></BODY>", false, TITRDBPageKind::Xmp, "x 1\nx 2\n"},
        {"<HTML><BODY><XMP>x\n</XMP><PRE>y\n</PRE></BODY>", false, TITRDBPageKind::Xmp, "x\n"},
        {"538132  1754   394\n538132  1760   259\n", true, TITRDBPageKind::PlainText,
         "538132  1754   394\n538132  1760   259\n"},
        {"<HTML><BODY><H1>Index</H1><PRE>not first</PRE></BODY>", false, TITRDBPageKind::None, ""},
        {"<html><body><pre>only one line</pre></body>", false, TITRDBPageKind::Pre, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        const TITRDBText text = ExtractITRDBText(QString::fromLatin1(c.Page), c.ServedAsText);
        EXPECT_EQ(text.Kind, c.Kind);
        EXPECT_EQ(text.Text, QString::fromLatin1(c.Text));
    }
}

TEST(ITRDBTest, AddressesOfDataFilesAndOfTheWeb) {
    EXPECT_TRUE(IsITRDBDataAddress(QUrl(QStringLiteral("https://host/x/ca533.RWL"))));
    EXPECT_TRUE(IsITRDBDataAddress(QUrl(QStringLiteral("http://host/a.crn?x=1"))));
    EXPECT_FALSE(IsITRDBDataAddress(QUrl(QStringLiteral("http://host/rwl/"))));
    EXPECT_TRUE(IsWebAddress(QUrl(QStringLiteral("HTTPS://host/"))));
    EXPECT_FALSE(IsWebAddress(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(IsWebAddress(QUrl(QStringLiteral("ftp://host/a.rwl"))));
}

class ITRDBImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        auto group = std::make_unique<TGroup>();
        group->Name = QStringLiteral("Active");
        Project.ActiveGroup = Project.AddGroup(std::move(group));
    }
    TProject Project;
};

TEST_F(ITRDBImportTest, RingWidthsWithHeaderAndChronologies) {
    const QString rings = TucsonFolder + QStringLiteral("ThreeSeries.rwl");
    const QString chronology = TucsonFolder + QStringLiteral("Tucson1.crn");
    if (!QFileInfo::exists(rings) || !QFileInfo::exists(chronology)) {
        GTEST_SKIP() << "no shared data folder";
    }
    QStringList keycodes;
    EXPECT_EQ(ImportITRDBFile(Project, rings, true, 3, TReadOptions(),
                              [&keycodes](const QString& keycode) { keycodes << keycode; }),
              3);
    EXPECT_EQ(keycodes.size(), 3);
    ASSERT_EQ(Project.Records.size(), 3u);
    for (const auto& record : Project.Records) {
        EXPECT_EQ(record->Owner, Project.ActiveGroup);
        EXPECT_EQ(record->Location, QStringLiteral("Laagennus,Pyhantunturi N WIDTH_RING PISY -"));
        EXPECT_TRUE(record->Header.contains(QStringLiteral("Import_Tucson=ITRDB")));
        EXPECT_TRUE(
            record->Header.contains(QStringLiteral("Lead Investigator=FRITZ SCHWEINGRUBER -")));
    }
    EXPECT_TRUE(Project.Modified);
    EXPECT_EQ(ITRDBImportMessage(3), QStringLiteral("Imported 3 records"));

    // A chronology is read as one, whatever the number of header lines says.
    EXPECT_EQ(ImportITRDBFile(Project, chronology, true, 0, TReadOptions()), 1);
    EXPECT_EQ(Project.Records.back()->Offset, 1370);
}

TEST_F(ITRDBImportTest, FileWithoutSeriesImportsNothing) {
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("page.txt"));
    ASSERT_TRUE(WriteTextLines(page, {QStringLiteral("Index of /pub"), QStringLiteral("readme")}));
    EXPECT_EQ(ImportITRDBFile(Project, page, true, 3, TReadOptions()), 0);
    EXPECT_EQ(ImportITRDBFile(Project, folder.filePath(QStringLiteral("missing.txt")), true, 3,
                              TReadOptions()),
              0);
    EXPECT_TRUE(Project.Records.empty());
    EXPECT_FALSE(Project.Modified);
    EXPECT_EQ(ITRDBImportMessage(0), QStringLiteral("Import failed."));
}

} // namespace
