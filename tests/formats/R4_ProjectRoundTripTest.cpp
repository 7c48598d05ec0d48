// Exchange file -> project file -> exchange file keeps what both formats hold.
#include "formats/R4_Files.h"
#include "formats/R4_Import.h"
#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"
#include "shell/R4_Settings.h"

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString SharedData = QStringLiteral(ROVA_SHARED_DATA);

/// The records of the lines, through a project and its file, and back out as records.
TRecordList ThroughProjectFile(TRecordList records, bool heidelberg) {
    TProject* project = NewProject();
    TFixedImportAnswers keepAll(TDuplicateAnswer::LoadAnyway);
    TRecordImport import(*project, keepAll);
    for (auto& record : records) {
        import.Add(std::move(record));
    }
    import.Finish();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_TRUE(WriteProject(*project, buffer));
    CloseProject(project);
    TProject* loaded = NewProject();
    buffer.seek(0);
    EXPECT_EQ(ReadProject(*loaded, buffer), LoadOk);
    QStringList notes;
    const QStringList lines = heidelberg
                                  ? HeidelbergExportLines(*loaded, true, true, true)
                                  : TucsonExportLines(*loaded, true, false, QString(), 1, &notes);
    CloseProject(loaded);
    TRecordList again;
    const TReadResult result =
        heidelberg
            ? ReadHeidelbergLines(lines, QStringLiteral("again.fh"), again)
            : ReadTucsonRingLines(lines, QStringLiteral("again.rwl"), TTucsonOptions(), again);
    EXPECT_TRUE(result.Ok()) << result.Text().toStdString();
    return again;
}

TEST(ProjectRoundTripTest, HeidelbergKeepsHeaderRingsAndDepths) {
    if (!QDir(SharedData).exists()) {
        GTEST_SKIP() << "no shared data folder";
    }
    Settings() = FactorySettings();
    for (const char* name : {"SET01.FH", "SET01CHR.FH", "commentedquadro.fh", "quadchron.fh"}) {
        SCOPED_TRACE(name);
        const QString file = SharedData + QLatin1String("/heidelberg/") + QLatin1String(name);
        TRecordList original;
        ASSERT_TRUE(ReadHeidelbergFile(file, original).Ok());
        TRecordList copy;
        ASSERT_TRUE(ReadHeidelbergFile(file, copy).Ok());
        const TRecordList again = ThroughProjectFile(std::move(copy), true);
        ASSERT_EQ(again.size(), original.size());
        for (size_t i = 0; i < original.size(); ++i) {
            const TRecord& a = *original[i];
            const TRecord& b = *again[i];
            EXPECT_EQ(a.Keycode, b.Keycode);
            EXPECT_EQ(a.Offset, b.Offset);
            EXPECT_EQ(a.Values.items(), b.Values.items());
            EXPECT_EQ(a.Depths.items(), b.Depths.items());
            EXPECT_EQ(a.RingInfos, b.RingInfos);
            EXPECT_EQ(a.Pith, b.Pith);
            EXPECT_EQ(a.SapWood, b.SapWood);
            EXPECT_EQ(a.Waldkante, b.Waldkante);
            EXPECT_EQ(a.Chrono, b.Chrono);
        }
    }
}

TEST(ProjectRoundTripTest, TucsonKeepsSeriesAndBcYears) {
    if (!QDir(SharedData).exists()) {
        GTEST_SKIP() << "no shared data folder";
    }
    Settings() = FactorySettings();
    for (const char* name : {"bcdates.rwl", "ca533.rwl", "hundreds.rwl"}) {
        SCOPED_TRACE(name);
        const QString file = SharedData + QLatin1String("/tucson/") + QLatin1String(name);
        TRecordList original;
        ASSERT_TRUE(ReadTucsonRingFile(file, TTucsonOptions(), original).Ok());
        TRecordList copy;
        ASSERT_TRUE(ReadTucsonRingFile(file, TTucsonOptions(), copy).Ok());
        const TRecordList again = ThroughProjectFile(std::move(copy), false);
        ASSERT_EQ(again.size(), original.size());
        for (size_t i = 0; i < original.size(); ++i) {
            EXPECT_EQ(again[i]->Keycode, original[i]->Keycode.left(6));
            EXPECT_EQ(again[i]->Offset, original[i]->Offset);
            EXPECT_EQ(again[i]->Values.items(), original[i]->Values.items());
        }
    }
}

} // namespace
