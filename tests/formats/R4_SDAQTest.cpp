/*
 * These tests cover reading SKEODAQ XML into a TVProject through LoadBytes and turning one of its
 * series into a TRecord with SeriesToRecord. SdaqFile wraps series elements, and optionally a
 * base64 photograph, in a minimal document. The project fields checked are its description, series
 * list, file name and photograph. A number that fails to parse stops loading at its line but keeps
 * what came before. A bad photograph only adds a warning. Locale is reset after each test because
 * one test changes the default.
 */
#include "formats/R4_SDAQ.h"
#include "model/R4_Objects.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// A 16 by 8 JPEG; the photograph test expects exactly that size.
const QString JpegFile = QStringLiteral(ROVA_TEST_DATA "/../fuzz/corpus/jpeg/red16x8.jpg");

// An empty photograph writes no Image element at all, which is the "missing" case.
QByteArray SdaqFile(const QByteArray& series, const QByteArray& photograph = QByteArray()) {
    QByteArray xml =
        "<?xml version=\"1.0\"?>\n<SKEODAQ>\n<ProjectData Description=\"Beam 4\"/>\n" + series;
    if (!photograph.isEmpty()) {
        xml += "<Image><![CDATA[" + photograph + "]]></Image>\n";
    }
    return xml + "</SKEODAQ>\n";
}

const QByteArray DensitySeries =
    "<Series Name=\"D1\" Density=\"true\" Species=\"QUSP\" Location=\"Ulm\" Mark=\"TRUE\" "
    "Sapwwod=\"12\">\n"
    "<Measurement Info=\"a\" RW=\"0\" EW=\"0.8\" LW=\"0.4\"/>\n"
    "<Measurement Info=\"b\" RW=\"0\" EW=\"1.5\" LW=\"0\"/>\n"
    "</Series>\n";
// Upper-case element names and "FALSE" are accepted too; this series spells Sapwood correctly, and
// the test expects that spelling to be ignored.
const QByteArray WidthSeries = "<SERIES Name=\"W2\" Density=\"FALSE\" Sapwood=\"9\">\n"
                               "<MEASUREMENT Info=\"c\" RW=\"2.25\" EW=\"1\" LW=\"1.25\"/>\n"
                               "</SERIES>\n";

class SDAQTest : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The fixed path becomes Project.FileName and appears in each record's header line
    // "Import_SDAQ /scans/beam.sdaq".
    TReadResult Load(const QByteArray& bytes) {
        return Project.LoadBytes(bytes, QStringLiteral("/scans/beam.sdaq"));
    }
    static std::vector<double> ValuesOf(const TRecord& record) {
        return {record.Values.begin(), record.Values.end()};
    }

    TVProject Project;
};

// A density series takes each ring from EW + LW even though RW is 0: 0.8 + 0.4 = 1.2, with ratio
// 0.8 / 0.4 = 2. The second ring is 1.5 + 0, and its ratio stays 0 instead of dividing by zero.
TEST_F(SDAQTest, DensitySeriesSumsEarlyAndLatewoodWithTheirRatio) {
    ASSERT_TRUE(Load(SdaqFile(DensitySeries + WidthSeries)).Ok());
    EXPECT_EQ(Project.Description, QStringLiteral("Beam 4"));
    ASSERT_EQ(Project.Series.size(), 2U);
    TRecord density;
    ASSERT_TRUE(SeriesToRecord(Project.Series[0], Project.FileName, true, density).Ok());
    EXPECT_EQ(density.Keycode, QStringLiteral("D1"));
    EXPECT_EQ(density.Species, QStringLiteral("QUSP"));
    EXPECT_EQ(density.Location, QStringLiteral("Ulm"));
    EXPECT_TRUE(density.Pith);
    EXPECT_EQ(density.SapWood, 12);
    EXPECT_EQ(density.Header, QStringList{QStringLiteral("Import_SDAQ /scans/beam.sdaq")});
    ASSERT_EQ(density.Length(), 2);
    EXPECT_DOUBLE_EQ(density.Values[0], 1.2);
    EXPECT_DOUBLE_EQ(density.RawValues[0], 1.2);
    EXPECT_DOUBLE_EQ(density.Ratios[0], 2);
    EXPECT_EQ(density.Ratios[1], 0) << "no latewood: no ratio";
    EXPECT_EQ(density.RingInfos[1], QStringLiteral("b"));

    TRecord widths;
    ASSERT_TRUE(SeriesToRecord(Project.Series[1], Project.FileName, false, widths).Ok());
    // The widths series has RW 2.25, which here also equals EW + LW = 1 + 1.25.
    EXPECT_EQ(ValuesOf(widths), std::vector<double>{2.25});
    EXPECT_EQ(widths.Ratios[0], 0);
    EXPECT_EQ(widths.SapWood, 0) << "only the attribute spelled \"Sapwwod\" counts";
    EXPECT_FALSE(widths.Pith);
    // One entry per measurement, empty for this series.
    EXPECT_EQ(widths.RingInfos.size(), 1);
    EXPECT_TRUE(widths.RingInfos[0].isEmpty());
}

TEST_F(SDAQTest, EitherDecimalSeparatorWhateverTheLocale) {
    const QByteArray comma = "<Series Name=\"C\"><Measurement RW=\"1,5\" EW=\"0,5\" LW=\"1\"/>"
                             "</Series>";
    const QByteArray point = "<Series Name=\"P\"><Measurement RW=\"1.5\" EW=\"0.5\" LW=\"1\"/>"
                             "</Series>";
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German)}) {
        QLocale::setDefault(locale);
        for (const QByteArray& series : {comma, point}) {
            ASSERT_TRUE(Load(SdaqFile(series)).Ok()) << locale.name().toStdString();
            // Exact equality is sound because 1.5 and 0.5 are exact binary fractions.
            EXPECT_EQ(Project.Series[0].Measurements[0].RW, 1.5);
            EXPECT_EQ(Project.Series[0].Measurements[0].EW, 0.5);
        }
    }
}

TEST_F(SDAQTest, ANumberThatIsNoneEndsTheReadingThere) {
    const TReadResult result = Load(
        SdaqFile(WidthSeries + "<Series Name=\"X\">\n<Measurement RW=\"1\" EW=\"1\" LW=\"1\"/>\n"
                               "<Measurement RW=\"n/a\" EW=\"1\" LW=\"1\"/>\n"
                               "<Measurement RW=\"3\" EW=\"1\" LW=\"1\"/>\n</Series>\n"));
    EXPECT_EQ(result.Code, SDAQBadNumber);
    EXPECT_EQ(result.Line, 9);
    ASSERT_EQ(Project.Series.size(), 2U);
    // Series X keeps only the measurement before the bad one; the "3" after it is never read.
    EXPECT_EQ(Project.Series[1].Measurements.size(), 1U);
    // "inf" is refused like any non-number, even though some number parsers accept it.
    EXPECT_EQ(Load(SdaqFile("<Series><Measurement RW=\"inf\" EW=\"1\" LW=\"1\"/></Series>")).Code,
              SDAQBadNumber);
    EXPECT_EQ(Load("<!DOCTYPE x><x/>").Code, SDAQBadXml);
}

TEST_F(SDAQTest, PhotographPresentMissingOrInvalid) {
    QFile jpeg(JpegFile);
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    QByteArray base64 = jpeg.readAll().toBase64();
    // A line break and spaces inside the base64 text must not stop the picture from decoding.
    base64.insert(40, "\r\n  ");
    TReadResult result = Load(SdaqFile(WidthSeries, base64));
    ASSERT_TRUE(result.Ok());
    EXPECT_TRUE(result.Warnings.isEmpty());
    EXPECT_EQ(Project.Photograph.size(), QSize(16, 8));

    // Reloading into the same project leaves no photograph from the previous load.
    result = Load(SdaqFile(WidthSeries));
    EXPECT_TRUE(Project.Photograph.isNull());
    EXPECT_TRUE(result.Warnings.isEmpty()) << "no photograph is no fault";

    // Text that is not base64, and base64 that decodes to something other than a JPEG, each give
    // exactly one warning naming the reason, while the load still succeeds.
    const std::pair<QByteArray, const char*> invalid[] = {
        {"not*base64!", "not base64 text"},
        {QByteArray("no picture at all").toBase64(), "not a JPEG picture"}};
    for (const auto& [photograph, reason] : invalid) {
        result = Load(SdaqFile(WidthSeries, photograph));
        EXPECT_TRUE(result.Ok());
        EXPECT_TRUE(Project.Photograph.isNull());
        ASSERT_EQ(result.Warnings.size(), 1);
        EXPECT_TRUE(result.Warnings[0].contains(QLatin1String(reason)))
            << result.Warnings[0].toStdString();
        EXPECT_EQ(Project.Series.size(), 1U) << "the series are read all the same";
    }
}

// Loading succeeds; only the conversion refuses. By the ratio rule above, EW / LW here is 1 /
// 0.000001 = 1,000,000. The error names the series, and the record stays empty.
TEST_F(SDAQTest, ValueARecordCannotHoldIsRefusedForItsSeries) {
    ASSERT_TRUE(Load(SdaqFile("<Series Name=\"Big\" Density=\"TRUE\">"
                              "<Measurement RW=\"0\" EW=\"1\" LW=\"0.000001\"/></Series>"))
                    .Ok());
    TRecord record;
    const TReadResult result = SeriesToRecord(Project.Series[0], Project.FileName, true, record);
    EXPECT_EQ(result.Code, SDAQBadValue);
    EXPECT_TRUE(result.Message.contains(QStringLiteral("Big")));
    EXPECT_EQ(record.Length(), 0);
}

} // namespace
