#include "formats/R4_LMX.h"
#include "formats/LMXFixtures.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace LMXFixture;

std::vector<double> ValuesOf(const TRecord& record) {
    return {record.Values.begin(), record.Values.end()};
}

TLMXFile Binary(const QByteArray& bytes) {
    TLMXFile file;
    EXPECT_TRUE(ReadLMX3Bytes(bytes, QStringLiteral("s.lmx"), file).Ok());
    return file;
}

TLMXFile Xml(const QByteArray& bytes, bool project) {
    TLMXFile file;
    const TReadResult result = project ? ReadLMX4Bytes(bytes, QStringLiteral("p.lmx4"), file)
                                       : ReadLMXXBytes(bytes, QStringLiteral("p.lmxx"), file);
    EXPECT_TRUE(result.Ok()) << result.Text().toStdString();
    return file;
}

TEST(LMXTest, BinaryWidthIsSinglePrecisionAndRoundedOnRequest) {
    const TLMXFile file = Binary(Resolution(1200) + ImageName("core 7.tif") + Index(100, 40, 1) +
                                 Measure(1300, 40, 1, "late"));
    EXPECT_EQ(file.Dpi, 1200);
    EXPECT_EQ(file.ImageFileName, QStringLiteral("core 7.tif"));
    ASSERT_EQ(file.Points.size(), 2U) << "the name and resolution records are no points";
    TRecord record;
    ASSERT_TRUE(LMX3ToRecord(file, file.Dpi, true, record).Ok());
    EXPECT_EQ(ValuesOf(record), std::vector<double>{2540});
    ASSERT_TRUE(LMX3ToRecord(file, file.Dpi, false, record).Ok());
    EXPECT_EQ(ValuesOf(record), std::vector<double>{2539.999755859375});
    EXPECT_EQ(record.RawValues[0], 2539.999755859375);
    EXPECT_EQ(record.RingInfos[0], QStringLiteral("late"));
    EXPECT_EQ(record.Depths[0], 1);
    EXPECT_EQ(record.Increasing[0], 1);
    EXPECT_EQ(record.Ratios[0], 0);
    EXPECT_EQ(record.Offset, 0);
}

TEST(LMXTest, XmlWidthsRoundHalvesToEvenOnlyWhenAsked) {
    // 1000 dpi: 2.54 hundredths of a millimetre per pixel.
    const QByteArray xml = "<LMXX><SETTINGS DPI=\"1000\" ImageFilename=\"a.tif\"/><PATH Name=\"A\">"
                           "<INDEX sx=\"0\" sy=\"0\"/><MEASUREMENT sx=\"3\" sy=\"4\"/>"
                           "<MEASUREMENT sx=\"3\" sy=\"29\"/><MEASUREMENT sx=\"3\" sy=\"104\"/>"
                           "</PATH></LMXX>";
    const TLMXFile file = Xml(xml, false);
    TRecord record;
    ASSERT_TRUE(PathToRecord(file, 0, file.Dpi, false, record).Ok());
    const std::vector<double> exact = ValuesOf(record);
    ASSERT_EQ(exact.size(), 3U);
    EXPECT_NEAR(exact[0], 12.7, 1e-9);
    EXPECT_NEAR(exact[1], 63.5, 1e-9);
    EXPECT_NEAR(exact[2], 190.5, 1e-9);
    ASSERT_TRUE(PathToRecord(file, 0, file.Dpi, true, record).Ok());
    EXPECT_EQ(ValuesOf(record), (std::vector<double>{13, 64, 190}));
}

TEST(LMXTest, IndexPointsStartRunsWithoutWidths) {
    // 2540 dpi: one hundredth of a millimetre per pixel.
    const TLMXFile binary =
        Binary(Resolution(2540) + Index(0, 0, 1) + Measure(10, 0, 1) + Measure(30, 0, 1) +
               Index(100, 0, 1) + Index(200, 0, 1) + Measure(250, 0, 1));
    TRecord record;
    ASSERT_TRUE(LMX3ToRecord(binary, 2540, true, record).Ok());
    EXPECT_EQ(ValuesOf(record), (std::vector<double>{10, 20, 50}));

    const TLMXFile xml = Xml("<X><ProjectData DPI=\"2540\"/><Path Name=\"p\" GUID=\"g\">"
                             "<Index XPOS=\"0\" YPOS=\"0\"/><Measurement XPOS=\"10\" YPOS=\"0\"/>"
                             "<Measurement XPOS=\"30\" YPOS=\"0\"/><Index XPOS=\"100\" YPOS=\"0\"/>"
                             "<Index XPOS=\"200\" YPOS=\"0\"/><Measurement XPOS=\"250\" "
                             "YPOS=\"0\"/></Path></X>",
                             true);
    ASSERT_TRUE(PathToRecord(xml, 0, xml.Dpi, true, record).Ok());
    EXPECT_EQ(ValuesOf(record), (std::vector<double>{10, 20, 50}));
}

TEST(LMXTest, PathsBeyondTheLoopAreLeftOutAndNamed) {
    // Two index points: paths 1 to 5 are read, in path order.
    const TLMXFile file =
        Binary(Resolution(2540) + Index(0, 0, 2) + Measure(7, 0, 2) + Index(0, 0, 1) +
               Measure(5, 0, 1) + Measure(1, 0, 0) + Measure(3, 0, 0) + Measure(50, 0, 6));
    TRecord record;
    const TReadResult result = LMX3ToRecord(file, 2540, true, record);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(ValuesOf(record), (std::vector<double>{5, 7}));
    ASSERT_EQ(result.Warnings.size(), 2);
    EXPECT_TRUE(result.Warnings[0].startsWith(QStringLiteral("path 0: 2 point(s) left out")));
    EXPECT_TRUE(result.Warnings[1].startsWith(QStringLiteral("path 6: 1 point(s) left out")));
}

TEST(LMXTest, DamagedOrUnusableBinaryFilesAreRefused) {
    TLMXFile file;
    const QByteArray whole = Resolution(1200) + Index(0, 0, 1) + Measure(10, 0, 1);
    const TReadResult truncated =
        ReadLMX3Bytes(whole.left(whole.size() - 5), QStringLiteral("/data/short.lmx"), file);
    EXPECT_EQ(truncated.Code, LMXTruncated);
    EXPECT_TRUE(truncated.Text().contains(QStringLiteral("/data/short.lmx")));
    EXPECT_TRUE(file.Points.empty());

    file = Binary(Index(0, 0, 1) + Measure(10, 0, 1));
    EXPECT_EQ(file.Dpi, 0) << "no resolution record";
    TRecord record;
    EXPECT_EQ(LMX3ToRecord(file, 0, true, record).Code, LMXNoResolution);
    TRecordList records;
    EXPECT_EQ(LMXRecords(QStringLiteral("n.lmx"), file, 0, true, records).Code, LMXNoResolution);
    EXPECT_TRUE(records.empty());

    file = Binary(Index(0, 0, 1) + Measure(2000000000, 0, 1));
    EXPECT_EQ(LMX3ToRecord(file, 2540, true, record).Code, LMXBadWidth);
    EXPECT_EQ(record.Length(), 0);
}

TEST(LMXTest, TextsWithControlCharactersCountAsEmpty) {
    const TLMXFile file =
        Binary(ImageName("bad\x01name") + Index(0, 0, 1) + Measure(1, 0, 1, "f\xE9ine"));
    EXPECT_TRUE(file.ImageFileName.isEmpty());
    EXPECT_EQ(file.Points[1].Text, QStringLiteral("f\u00E9ine")) << "read as Windows-1252";
}

TEST(LMXTest, XmlKindsDifferInNamesOnly) {
    // lmx4 compares element names in any case; lmxx exactly, and reads empty-element tags.
    const TLMXFile project =
        Xml("<x><PROJECTDATA/><path Name=\"A\" GUID=\"{1}\"><index XPOS=\"a\" YPOS=\"2\"/>"
            "<MEASUREMENT XPOS=\"3\" YPOS=\"6\" Info=\"i\"></MEASUREMENT></path></x>",
            true);
    EXPECT_EQ(project.Dpi, 1200) << "resolution attribute absent";
    ASSERT_EQ(project.Paths.size(), 1U);
    EXPECT_EQ(project.Paths[0].GUID, QStringLiteral("{1}"));
    ASSERT_EQ(project.Years.size(), 2U);
    EXPECT_EQ(project.Years[0].X, 0) << "not an integer";
    EXPECT_EQ(project.Years[1].Info, QStringLiteral("i"));

    const TLMXFile extended = Xml("<x><SETTINGS DPI=\"600\"/><measurement sx=\"1\" sy=\"1\"/>"
                                  "<PATH Name=\"B\"/><INDEX sx=\"1\" sy=\"1\"/>"
                                  "<MEASUREMENT sx=\"4\" sy=\"5\"/><measurement sx=\"9\"/></x>",
                                  false);
    EXPECT_EQ(extended.Dpi, 600);
    EXPECT_EQ(extended.Years.size(), 2U) << "a lower-case element is no point of lmxx";
    EXPECT_EQ(extended.CountPoints(LMXMeasurementPoint), 1);

    TLMXFile file;
    const TReadResult before = ReadLMXXBytes("<x><INDEX sx=\"1\" sy=\"1\"/><PATH Name=\"B\"/></x>",
                                             QStringLiteral("p.lmxx"), file);
    ASSERT_EQ(before.Warnings.size(), 1);
    EXPECT_TRUE(before.Warnings[0].contains(QStringLiteral("before the first path")));
    EXPECT_EQ(
        ReadLMX4Bytes("<!DOCTYPE x [<!ENTITY e \"e\">]><x>&e;</x>", QStringLiteral("p.lmx4"), file)
            .Code,
        LMXBadXml);
    EXPECT_EQ(ReadLMX4Bytes("<x><Path Name=\"A\">", QStringLiteral("p.lmx4"), file).Code,
              LMXBadXml);
}

TEST(LMXTest, RecordsOfOneAndOfThreePaths) {
    const QString name = QStringLiteral("/cores/Oak 12.lmx4");
    for (const QStringList& paths :
         {QStringList{QStringLiteral("A")},
          QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}}) {
        const TLMXFile file = Xml(Lmx4(paths, 4), true);
        TRecordList records;
        ASSERT_TRUE(LMXRecords(name, file, file.Dpi, true, records).Ok());
        ASSERT_EQ(records.size(), static_cast<size_t>(paths.size()));
        for (size_t i = 0; i < records.size(); ++i) {
            const TRecord& record = *records[i];
            EXPECT_EQ(record.Keycode, QStringLiteral("Oak 12_") + paths[static_cast<int>(i)]);
            EXPECT_EQ(record.Header,
                      (QStringList{QStringLiteral("DAQ=LMX4"), QStringLiteral("ImageFile=") + name,
                                   QStringLiteral("GUID={%1-guid}").arg(paths[static_cast<int>(i)]),
                                   QStringLiteral("LMX4_Path=") + paths[static_cast<int>(i)]}));
            EXPECT_EQ(ValuesOf(record), (std::vector<double>{100, 100, 100, 100}));
        }
    }
    TRecordList binary;
    ASSERT_TRUE(LMXRecords(QStringLiteral("/c/K1.lmx"), Binary(Index(0, 0, 1) + Measure(0, 9, 1)),
                           2540, true, binary)
                    .Ok());
    EXPECT_EQ(binary[0]->Keycode, QStringLiteral("K1"));
    EXPECT_EQ(binary[0]->Header,
              (QStringList{QStringLiteral("DAQ=LMX3"), QStringLiteral("ImageFile=/c/K1.lmx"),
                           QStringLiteral("LMXX_Path=0")}));
}

TEST(LMXTest, ResolutionUsedIsTheFilesUnlessOverriddenOrMissing) {
    TLMXFile file;
    file.Dpi = 600;
    EXPECT_EQ(LMXResolution(file, false, 1200), 600);
    EXPECT_EQ(LMXResolution(file, true, 1200), 1200);
    file.Dpi = 0;
    EXPECT_EQ(LMXResolution(file, false, 1200), 1200);
}

TEST(LMXTest, ReloadReadsTheRecordsFileAgainInItsOwnCase) {
    QTemporaryDir folder;
    const QString binaryName = folder.filePath(QStringLiteral("Core.lmx"));
    ASSERT_TRUE(WriteFile(binaryName, Resolution(2540) + Index(0, 0, 1) + Measure(0, 7, 1)));
    TRecord record;
    record.Header = {QStringLiteral("DAQ=LMX3"), QStringLiteral("ImageFile=") + binaryName};
    record.AppendRing(1, 1);
    record.AppendRing(2, 2);
    ASSERT_TRUE(ReloadLMXRecord(record, 1200, true).Ok());
    EXPECT_EQ(ValuesOf(record), std::vector<double>{7});
    EXPECT_EQ(LMXImageFile(record), binaryName);

    const QString projectName = folder.filePath(QStringLiteral("Two.lmx4"));
    ASSERT_TRUE(WriteFile(projectName, Lmx4({QStringLiteral("A"), QStringLiteral("B")}, 2, 254)));
    record.Header = {QStringLiteral("DAQ=LMX4"), QStringLiteral("ImageFile=") + projectName,
                     QStringLiteral("GUID={B-guid}")};
    ASSERT_TRUE(ReloadLMXRecord(record, 1200, true).Ok());
    EXPECT_EQ(ValuesOf(record), (std::vector<double>{1000, 1000}));

    record.Header = {QStringLiteral("ImageFile=") + folder.filePath(QStringLiteral("core.lmx"))};
    EXPECT_EQ(ReloadLMXRecord(record, 1200, true).Code, LMXFileMissing)
        << "another name on a file system that tells cases apart";
    EXPECT_EQ(record.Length(), 2) << "unchanged";
}

} // namespace
