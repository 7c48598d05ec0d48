// Exchange file -> import dialog -> project file -> export dialog -> exchange file keeps what
// both formats hold, with and without a year 0.
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "formats/TF_ExportFH.h"
#include "formats/TF_ExportTucson.h"
#include "formats/TF_ImportFH.h"
#include "formats/TF_ImportTucson.h"
#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Each Heidelberg and Tucson file is imported through its import dialog, and the project is
// written to an in-memory project file and read back. It is then exported through the export
// dialog, and the export is read again and compared with a fresh read of the source file. The FH
// fixture adds fields that the shared files lack. The suite runs once with year 0 off and once
// with it on. SetUp must reset the settings before creating the project and installing the
// scripted dialogs, and TearDown undoes both.
const QString SharedData = QStringLiteral(ROVA_SHARED_DATA);

/// Pith, ring information and valid rings, which the shared files do not carry, around a
/// first year before year 1.
const QString FixtureFH = QStringLiteral("HEADER:\n"
                                         "Keycode=FIX1\n"
                                         "Length=12\n"
                                         "DateEnd=5\n"
                                         "Pith=1\n"
                                         "WaldKante=WKX\n"
                                         "SapWoodRings=4\n"
                                         "FirstValidRing=2\n"
                                         "LastValidRing=10\n"
                                         "Site=Lake\n"
                                         "DATA:Tree\n"
                                         "   120;;frost ring\n"
                                         "   130   140   150   160   170   180   190   200\n"
                                         "   210   220   230\n");

/// The year-0 setting is the parameter.
class ProjectRoundTripTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // When the shared folder is absent the test body is skipped, but TearDown still runs with
        // project still null.
        if (!QDir(SharedData).exists()) {
            GTEST_SKIP() << "no shared data folder";
        }
        // Factory settings first, so no setting left by an earlier test leaks in; the year-0
        // parameter is applied after the reset so it is not overwritten.
        Settings() = FactorySettings();
        Settings().UseYearZero = GetParam();
        project = NewProject();
        // Messages go to dialogs.Log instead of a window, which is what the empty-log assertions
        // check.
        SetDialogService(&dialogs);
    }
    void TearDown() override {
        // The global service must not keep pointing at the dialogs member once the fixture is
        // destroyed.
        SetDialogService(nullptr);
        // Null when SetUp skipped before creating a project.
        if (project) {
            CloseProject(project);
        }
    }
    /// The project through its file: saved, closed and read into a new project.
    void ThroughProjectFile() {
        // An in-memory buffer, so the round trip touches no file.
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        ASSERT_TRUE(WriteProject(*project, buffer));
        // Closing the old project and reading into a new one ensures every record afterwards comes
        // from the buffer alone.
        CloseProject(project);
        project = NewProject();
        // Writing left the position at the end; without rewinding, the read would start past the
        // data.
        buffer.seek(0);
        ASSERT_EQ(ReadProject(*project, buffer), LoadOk);
    }
    QString OutFile(const QString& name) const { return folder.filePath(name); }

    TProject* project = nullptr;
    TScriptedDialogs dialogs;
    QTemporaryDir folder;
};

TEST_P(ProjectRoundTripTest, HeidelbergKeepsHeaderRingsAndDepths) {
    // The fixture sits in the temporary folder, which is removed together with the exported files.
    const QString fixture = OutFile(QStringLiteral("fixture.fh"));
    ASSERT_TRUE(WriteTextLines(fixture, FixtureFH.split(QLatin1Char('\n'))));
    const QString folderFH = SharedData + QLatin1String("/heidelberg/");
    for (const QString& file :
         {folderFH + QLatin1String("SET01.FH"), folderFH + QLatin1String("SET01CHR.FH"),
          folderFH + QLatin1String("quadchron.fh"), fixture}) {
        SCOPED_TRACE(file.toStdString());
        // A fresh project per file, so the export holds only this file's records.
        CloseProject(project);
        project = NewProject();
        // The dialog is driven in the order its methods are called here: list the file, add
        // records, then import.
        TF_ImportFH import;
        import.ListFile(file);
        import.AddRecords(true);
        import.ImportChosen(*project);
        ASSERT_TRUE(dialogs.Log.isEmpty()) << dialogs.Log.join(QLatin1Char('\n')).toStdString();
        ThroughProjectFile();
        TF_ExportFH exportDialog;
        // Ticked so the export carries what the RingInfos comparison below relies on.
        exportDialog.CB_RingInfo->setChecked(true);
        const QString out = OutFile(QStringLiteral("out.fh"));
        ASSERT_TRUE(exportDialog.SaveTo(out, false));

        // Both sides go through the same reader and options, so layout differences in the written
        // text do not matter; only what the reader recovers is compared.
        TRecordList original;
        ASSERT_TRUE(ReadHeidelbergFile(file, ReadOptionsFromSettings(), original).Ok());
        TRecordList again;
        ASSERT_TRUE(ReadHeidelbergFile(out, ReadOptionsFromSettings(), again).Ok());
        ASSERT_EQ(again.size(), original.size());
        for (size_t i = 0; i < original.size(); ++i) {
            const TRecord& a = *original[i];
            const TRecord& b = *again[i];
            SCOPED_TRACE(a.Keycode.toStdString());
            EXPECT_EQ(a.Keycode, b.Keycode);
            EXPECT_EQ(a.Offset, b.Offset);
            EXPECT_EQ(a.Values.items(), b.Values.items());
            EXPECT_EQ(a.Depths.items(), b.Depths.items());
            EXPECT_EQ(a.Increasing.items(), b.Increasing.items());
            EXPECT_EQ(a.RingInfos, b.RingInfos);
            EXPECT_EQ(a.Pith, b.Pith);
            EXPECT_EQ(a.SapWood, b.SapWood);
            EXPECT_EQ(a.Waldkante, b.Waldkante);
            EXPECT_EQ(a.FirstValidRing, b.FirstValidRing);
            EXPECT_EQ(a.LastValidRing, b.LastValidRing);
            EXPECT_EQ(a.Chrono, b.Chrono);
        }
    }
    // The fixture's own fields, so the comparison above cannot pass on two empty reads.
    ASSERT_EQ(project->Records.size(), 1u);
    // After the loop the project holds the last file, the fixture: Pith=1, ";;frost ring" after
    // the first value 120, and DateEnd=5.
    const TRecord& fix = *project->Records[0];
    EXPECT_TRUE(fix.Pith);
    EXPECT_EQ(fix.RingInfos[0], QStringLiteral("frost ring"));
    EXPECT_EQ(fix.EndYear(), 5);
    EXPECT_TRUE(fix.Header.contains(QStringLiteral("Site=Lake")));
}

TEST_P(ProjectRoundTripTest, TucsonKeepsSeriesAndBcYears) {
    const QString folderRwl = SharedData + QLatin1String("/tucson/");
    struct TCase {
        const char* Name;
        int HeaderLines; ///< 0: "Header" cleared
    };
    // Header line counts per file; ca533.rwl runs with the header box unticked.
    for (const TCase& one :
         {TCase{"bcdates.rwl", 3}, TCase{"ca533.rwl", 0}, TCase{"microns.rwl", 3}}) {
        const QString file = folderRwl + QLatin1String(one.Name);
        SCOPED_TRACE(one.Name);
        CloseProject(project);
        project = NewProject();
        TF_ImportTucson import;
        import.CB_Header->setChecked(one.HeaderLines > 0);
        import.SE_HeaderLines->setValue(one.HeaderLines);
        import.ListFile(file);
        import.ImportTicked(*project);
        ASSERT_TRUE(dialogs.Log.isEmpty()) << dialogs.Log.join(QLatin1Char('\n')).toStdString();
        ThroughProjectFile();
        TF_ExportTucson exportDialog;
        exportDialog.RebuildText();
        const QString out = OutFile(QStringLiteral("out.rwl"));
        ASSERT_TRUE(exportDialog.SaveTo(out, false));

        TTucsonOptions options;
        // The source is read with the same header line count the import used, so header lines are
        // not taken for rings; the export is read with default options.
        options.HeaderLines = one.HeaderLines;
        TRecordList original;
        ASSERT_TRUE(ReadTucsonRingFile(file, options, ReadOptionsFromSettings(), original).Ok());
        TRecordList again;
        ASSERT_TRUE(
            ReadTucsonRingFile(out, TTucsonOptions(), ReadOptionsFromSettings(), again).Ok());
        ASSERT_EQ(again.size(), original.size());
        for (size_t i = 0; i < original.size(); ++i) {
            const TRecord& a = *original[i];
            const TRecord& b = *again[i];
            SCOPED_TRACE(a.Keycode.toStdString());
            // Only the first six characters of a keycode survive, e.g. "ABC1234" comes back as
            // "ABC123".
            EXPECT_EQ(b.Keycode, a.Keycode.left(6));
            EXPECT_EQ(b.Offset, a.Offset);
            ASSERT_EQ(b.Length(), a.Length());
            // Written in 1/100 mm: series read in 1/1000 mm come back rounded.
            for (int ring = 0; ring < a.Length(); ++ring) {
                // Under the default rounding mode nearbyint takes the nearest whole number, e.g.
                // 12.6 gives 13, and a half goes to the even neighbour, so 12.5 gives 12.
                EXPECT_EQ(b.Values[ring], std::nearbyint(a.Values[ring])) << ring;
            }
        }
    }
    // Checks that the last case, microns.rwl, actually imported records.
    ASSERT_FALSE(project->Records.empty());
}

// testing::Bool() runs every test once with false and once with true.
INSTANTIATE_TEST_SUITE_P(YearZero, ProjectRoundTripTest, ::testing::Bool());

} // namespace
