#include "model/R4_Vocabulary.h"

#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class VocabularyTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const TListKind kind : {TListKind::Location, TListKind::Species, TListKind::WaldKante,
                                     TListKind::HeaderDefinitions, TListKind::HeaderProperties}) {
            ClearList(kind);
            ClearListUnreadable(kind);
        }
        SavedSettings = Settings();
        SetDialogService(&Dialogs);
    }
    void TearDown() override {
        SetDialogService(nullptr);
        Settings() = SavedSettings;
    }

    QString Write(const char* name, const QByteArray& content) const {
        const QString path = Dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    TSettings SavedSettings;
};

TEST_F(VocabularyTest, LoadsVocabulariesSkippingEntriesWithoutName) {
    const QString file = Write("species.xml", R"(<?xml version="1.0"?>
<LIST_OF_SPECIES>
  <SPECIES><NUMBER>1</NUMBER><NAME>QUSP</NAME><COMMENT>Quercus</COMMENT></SPECIES>
  <SPECIES><NUMBER>2</NUMBER><NAME></NAME><COMMENT>no name</COMMENT></SPECIES>
  <GROUP><SPECIES><NAME>PISY</NAME></SPECIES></GROUP>
</LIST_OF_SPECIES>)");
    ASSERT_EQ(LoadSpecies(file), ListLoaded);
    const auto& list = Vocabulary(TVocabularyKind::Species);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, QStringLiteral("QUSP"));
    EXPECT_EQ(list[0].Number, QStringLiteral("1"));
    EXPECT_EQ(list[0].Comment, QStringLiteral("Quercus"));
    EXPECT_EQ(list[1].Name, QStringLiteral("PISY")); // below the root at any depth
    EXPECT_TRUE(list[1].Number.isEmpty());
    EXPECT_TRUE(SpeciesExists(QStringLiteral("qusp")));
    EXPECT_FALSE(LocationExists(QStringLiteral("QUSP")));
}

TEST_F(VocabularyTest, LoadResultsForMissingEmptyAndBrokenFiles) {
    struct TCase {
        const char* Name;
        QByteArray Content; // empty: the file is not written
        int Expected;
    };
    const TCase cases[] = {
        {"missing.xml", {}, ListMissing},
        {"names.xml", "<LIST_OF_LOCATIONS><LOCATION><NAME/></LOCATION></LIST_OF_LOCATIONS>",
         ListEmpty},
        {"broken.xml", "<LIST_OF_LOCATIONS><LOCATION><NAME>Bern</NAME>", ListEmpty},
        {"text.xml", "Bern, Basel", ListEmpty},
        {"dtd.xml",
         "<!DOCTYPE x [<!ENTITY e \"Bern\">]><LIST_OF_LOCATIONS><LOCATION><NAME>&e;</NAME>"
         "</LOCATION></LIST_OF_LOCATIONS>",
         ListEmpty},
    };
    for (const TCase& c : cases) {
        Vocabulary(TVocabularyKind::Location) = {{QStringLiteral("Old"), {}, {}}};
        const QString file = c.Content.isEmpty() ? Dir.filePath(QString::fromLatin1(c.Name))
                                                 : Write(c.Name, c.Content);
        EXPECT_EQ(LoadLocations(file), c.Expected) << c.Name;
        // A missing file leaves the list as it was; any other empties it first.
        EXPECT_EQ(Vocabulary(TVocabularyKind::Location).size(), c.Expected == ListMissing ? 1u : 0u)
            << c.Name;
    }
}

TEST_F(VocabularyTest, KeyFieldsNeedNameAndTypeAndReadUnknownTypesAsText) {
    const QString file = Write("keys.xml", R"(<HEADER_PROPERTIES>
<PROPERTY Name="TreeNo" Type="2"/><PROPERTY Name="NoType"/><PROPERTY Type="2"/>
<PROPERTY Name="Bad" Type="x"/><PROPERTY Name="High" Type="7"/><PROPERTY Name="Zero" Type="0"/>
<PROPERTY Name="Sure" Type="3"/></HEADER_PROPERTIES>)");
    ASSERT_EQ(LoadHeaderProperties(file), ListLoaded);
    const auto& list = HeaderProperties();
    ASSERT_EQ(list.size(), 5u);
    const std::pair<const char*, int> expected[] = {{"TreeNo", HeaderTypeNumber},
                                                    {"Bad", HeaderTypeText},
                                                    {"High", HeaderTypeText},
                                                    {"Zero", HeaderTypeText},
                                                    {"Sure", HeaderTypeBoolean}};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].Name, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(list[i].Type, expected[i].second) << expected[i].first;
    }
    EXPECT_TRUE(HeaderPropertyExists(QStringLiteral("treeno")));
}

TEST_F(VocabularyTest, DefinitionsNeedAllFourAttributes) {
    const QString file = Write("defs.xml", R"(<HEADER_DEFINITIONS>
<DEFINITION Name="Keycode" Value="ABC" AutoInc="true" StartVal="7"/>
<DEFINITION Name="Location" Value="Bern" AutoInc="FALSE"/>
<DEFINITION Name="Species" Value="QUSP" AutoInc="1" StartVal="x"/>
<DEFINITION Name="Waldkante" Value="WK" AutoInc="no" StartVal="3"/>
</HEADER_DEFINITIONS>)");
    ASSERT_EQ(LoadHeaderDefinitions(file), ListLoaded);
    const auto& list = HeaderDefinitions();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Name, QStringLiteral("Keycode"));
    EXPECT_TRUE(list[0].AutoInc);
    EXPECT_EQ(list[0].StartVal, 7);
    EXPECT_EQ(list[1].Name, QStringLiteral("Species")); // the Location line lacks StartVal
    EXPECT_TRUE(list[1].AutoInc);
    EXPECT_EQ(list[1].StartVal, 0);
    EXPECT_FALSE(list[2].AutoInc);
    EXPECT_TRUE(HeaderDefinitionExists(QStringLiteral("Keycode")));
    EXPECT_FALSE(HeaderDefinitionExists(QStringLiteral("keycode")));
}

TEST_F(VocabularyTest, AllListsRoundTripWithRootsAndTrailingComments) {
    Vocabulary(TVocabularyKind::Location) = {
        {QStringLiteral("Bern <Altstadt>"), QStringLiteral("BE1"), QStringLiteral("a & b")}};
    Vocabulary(TVocabularyKind::Species) = {{QStringLiteral("QUSP"), QStringLiteral("1"), {}}};
    Vocabulary(TVocabularyKind::WaldKante) = {{QStringLiteral("WK"), {}, QStringLiteral("bark")}};
    HeaderProperties() = {{QStringLiteral("TreeNo"), HeaderTypeNumber}};
    HeaderDefinitions() = {{QStringLiteral("Keycode"), QStringLiteral("A\"B"), true, 12}};
    struct TCase {
        TListKind Kind;
        const char* Root;
        const char* Comment;
    };
    const TCase cases[] = {
        {TListKind::Location, "<LIST_OF_LOCATIONS>", "<!--ROVA 4 Location List-->"},
        {TListKind::Species, "<LIST_OF_SPECIES>", "<!--ROVA 4 Species List-->"},
        {TListKind::WaldKante, "<LIST_OF_WANEYEDGES>", "<!--ROVA 4 Waney Edge List-->"},
        {TListKind::HeaderDefinitions, "<HEADER_DEFINITIONS>",
         "<!--ROVA 4 Header Definition List-->"},
        {TListKind::HeaderProperties, "<HEADER_PROPERTIES>", "<!--ROVA 4 Header Property List-->"},
    };
    for (const TCase& c : cases) {
        const QString file = Dir.filePath(QStringLiteral("list%1.xml").arg(int(c.Kind)));
        ASSERT_EQ(SaveList(c.Kind, file), ListSaved);
        const QByteArray text = Read(file);
        EXPECT_TRUE(text.contains(c.Root)) << text.toStdString();
        // The comment follows the root's end tag.
        EXPECT_GT(text.indexOf(c.Comment), text.lastIndexOf("</")) << text.toStdString();
        EXPECT_FALSE(text.contains("/>")) << text.toStdString();
    }
    const auto location = Vocabulary(TVocabularyKind::Location);
    const auto definitions = HeaderDefinitions();
    for (const TCase& c : cases) {
        ClearList(c.Kind);
        const QString file = Dir.filePath(QStringLiteral("list%1.xml").arg(int(c.Kind)));
        EXPECT_EQ(LoadList(c.Kind, file), ListLoaded) << c.Root << Read(file).toStdString();
    }
    EXPECT_EQ(Vocabulary(TVocabularyKind::Location)[0].Name, location[0].Name);
    EXPECT_EQ(Vocabulary(TVocabularyKind::Location)[0].Number, location[0].Number);
    EXPECT_EQ(Vocabulary(TVocabularyKind::Location)[0].Comment, location[0].Comment);
    EXPECT_EQ(Vocabulary(TVocabularyKind::WaldKante)[0].Comment, QStringLiteral("bark"));
    EXPECT_EQ(HeaderProperties()[0].Type, HeaderTypeNumber);
    EXPECT_EQ(HeaderDefinitions()[0].Value, definitions[0].Value);
    EXPECT_TRUE(HeaderDefinitions()[0].AutoInc);
    EXPECT_EQ(HeaderDefinitions()[0].StartVal, 12);
    EXPECT_TRUE(Read(Dir.filePath(QStringLiteral("list%1.xml").arg(int(TListKind::Location))))
                    .contains("<LOCATION>\n        <NUMBER>BE1</NUMBER>\n        <NAME>Bern "
                              "&lt;Altstadt&gt;</NAME>\n        <COMMENT>a &amp; b</COMMENT>"));
    // Waney edges carry no number element.
    EXPECT_FALSE(Read(Dir.filePath(QStringLiteral("list%1.xml").arg(int(TListKind::WaldKante))))
                     .contains("NUMBER"));
}

TEST_F(VocabularyTest, SaveFailuresKeepTheOldFile) {
    EXPECT_EQ(SaveLocations(QString()), ListNoFileName);
    EXPECT_EQ(SaveLocations(Dir.filePath(QStringLiteral("no/such/folder/list.xml"))),
              ListWriteFailed);
}

TEST_F(VocabularyTest, KeycodeNumberingAdvancesOncePerApplication) {
    HeaderProperties() = {{QStringLiteral("TreeNo"), HeaderTypeNumber}};
    HeaderDefinitions() = {
        {QStringLiteral("Keycode"), QStringLiteral("ABC"), true, 7},
        {QStringLiteral("Location"), QStringLiteral("Bern"), true, 1},
        {QStringLiteral("Waldkante"), QStringLiteral("WK"), false, 0},
        {QStringLiteral("TreeNo"), QStringLiteral("12"), true, 5},
        {QStringLiteral("Unknown"), QStringLiteral("x"), false, 0},
    };
    QStringList keycodes;
    for (int i = 0; i < 3; ++i) {
        TRecord record;
        ApplyHeaderDefinitions(record);
        keycodes.append(record.Keycode);
        EXPECT_EQ(record.Location, QStringLiteral("Bern")); // numbering only for keycodes
        EXPECT_EQ(record.Waldkante, QStringLiteral("WK"));
        EXPECT_EQ(record.Header, QStringList{QStringLiteral("TreeNo=12")});
    }
    EXPECT_EQ(keycodes, (QStringList{QStringLiteral("ABC7"), QStringLiteral("ABC8"),
                                     QStringLiteral("ABC9")}));
    EXPECT_EQ(HeaderDefinitions()[0].StartVal, 10);
    EXPECT_EQ(HeaderDefinitions()[1].StartVal, 1);
    THeaderDefinition fixed{QStringLiteral("Species"), QStringLiteral("QUSP"), false, 4};
    EXPECT_EQ(NextDefinitionValue(fixed), QStringLiteral("QUSP"));
    EXPECT_EQ(fixed.StartVal, 4);
}

TEST_F(VocabularyTest, ApplyingAKeyFieldReplacesTheRecordsLine) {
    HeaderProperties() = {{QStringLiteral("TreeNo"), HeaderTypeNumber}};
    HeaderDefinitions() = {{QStringLiteral("TreeNo"), QStringLiteral("12"), false, 0}};
    TRecord record;
    record.Header = {QStringLiteral("Project=P"), QStringLiteral("TREENO=3"),
                     QStringLiteral("treeno=4")};
    ApplyHeaderDefinitions(record);
    EXPECT_EQ(record.Header,
              (QStringList{QStringLiteral("Project=P"), QStringLiteral("TreeNo=12")}));
    EXPECT_EQ(GetHeaderValue(QStringLiteral("TreeNo"), record.Header), QStringLiteral("12"));
}

TEST_F(VocabularyTest, ReplacingFromAFileThatFailsKeepsTheEntries) {
    HeaderProperties() = {{QStringLiteral("TreeNo"), HeaderTypeNumber}};
    const QString broken = Write("broken.xml", "<HEADER_PROPERTIES><PROPERTY");
    EXPECT_EQ(ReplaceListFromFile(TListKind::HeaderProperties, broken), ListEmpty);
    ASSERT_EQ(HeaderProperties().size(), 1u);
    const QString good = Write("good.xml", "<HEADER_PROPERTIES><PROPERTY Name=\"A\" Type=\"1\">"
                                           "</PROPERTY></HEADER_PROPERTIES>");
    EXPECT_EQ(ReplaceListFromFile(TListKind::HeaderProperties, good), ListLoaded);
    EXPECT_EQ(HeaderProperties()[0].Name, QStringLiteral("A"));
}

TEST_F(VocabularyTest, ACorruptKeyFieldFileSurvivesStartAndEndWithOneMessage) {
    const QByteArray corrupt = "<HEADER_PROPERTIES><PROPERTY Name=\"TreeNo\" Ty";
    const QString keys = Write("KEYS.XML", corrupt);
    const QString definitions = Write("defs.xml", "not xml at all");
    TSettings& s = Settings();
    s.SpeciesListFilename.clear();
    s.LocationListFilename.clear();
    s.WaldkanteListFilename.clear();
    s.HeaderPropertyListFilename = keys;
    s.HeaderDefinitionListFilename = definitions;
    LoadListsAtStart();
    SaveListsAtEnd();
    EXPECT_EQ(Read(keys), corrupt);
    EXPECT_EQ(Read(definitions), QByteArray("not xml at all"));
    ASSERT_EQ(Dialogs.Log.size(), 2);
    EXPECT_TRUE(Dialogs.Log[0].endsWith(definitions));
    EXPECT_TRUE(Dialogs.Log[1].endsWith(keys));
    // Once the user saves the list there, it is the list's file again.
    HeaderProperties() = {{QStringLiteral("TreeNo"), HeaderTypeNumber}};
    ASSERT_TRUE(SaveListAsUser(TListKind::HeaderProperties, keys));
    HeaderProperties().push_back({QStringLiteral("Project"), HeaderTypeText});
    SaveListsAtEnd();
    ClearHeaderProperties();
    EXPECT_EQ(LoadHeaderProperties(keys), ListLoaded);
    EXPECT_EQ(HeaderProperties().size(), 2u);
}

TEST_F(VocabularyTest, AFailedSaveIsReportedWithTheFileAndKeepsTheSetting) {
    const QString before = Settings().HeaderPropertyListFilename;
    const QString target = Dir.filePath(QStringLiteral("missing/KEYS.XML"));
    EXPECT_FALSE(SaveListAsUser(TListKind::HeaderProperties, target));
    EXPECT_EQ(Settings().HeaderPropertyListFilename, before);
    ASSERT_EQ(Dialogs.Log.size(), 1);
    EXPECT_TRUE(Dialogs.Log[0].endsWith(target));
    Settings().HeaderPropertyListFilename = target;
    SaveListsAtEnd();
    EXPECT_EQ(Dialogs.Log.size(), 2);
}

} // namespace
