#include "model/R4_ProjectFile.h"
#include "model/ProjectFixtures.h"
#include "model/R4_OpenFile.h"
#include "model/R4_Settings.h"
#include "support/ChildProcess.h"

#include <QBuffer>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(folder.isValid());
        project = NewProject();
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        for (TProject* opened : extra) {
            CloseProject(opened);
        }
        CloseProject(project);
    }
    QString Path(const QString& name) const { return folder.filePath(name); }
    TProject* Another() {
        TProject* created = NewProject();
        extra.push_back(created);
        SetCurrentProject(project);
        return created;
    }

    QTemporaryDir folder;
    TProject* project = nullptr;
    std::vector<TProject*> extra;
};

void ExpectSameRecord(const TRecord& a, const TRecord& b, const TProject& pa, const TProject& pb) {
    EXPECT_EQ(a.Keycode, b.Keycode);
    EXPECT_EQ(a.Offset, b.Offset);
    EXPECT_EQ(pa.IndexOfGroup(a.Owner), pb.IndexOfGroup(b.Owner));
    EXPECT_EQ(a.Header, b.Header);
    EXPECT_EQ(a.Filter, b.Filter);
    EXPECT_EQ(a.FilterSetting, b.FilterSetting);
    EXPECT_EQ(a.Color, b.Color);
    EXPECT_EQ(a.Checked, b.Checked);
    EXPECT_EQ(a.Locked, b.Locked);
    EXPECT_EQ(a.VShift, b.VShift);
    EXPECT_EQ(a.Pith, b.Pith);
    EXPECT_EQ(a.SapWood, b.SapWood);
    EXPECT_EQ(a.Location, b.Location);
    EXPECT_EQ(a.Species, b.Species);
    EXPECT_EQ(a.Waldkante, b.Waldkante);
    EXPECT_EQ(a.FirstValidRing, b.FirstValidRing);
    EXPECT_EQ(a.LastValidRing, b.LastValidRing);
    EXPECT_EQ(a.UseValidRingsOnly, b.UseValidRingsOnly);
    EXPECT_EQ(a.Quality, b.Quality);
    EXPECT_EQ(a.Values.items(), b.Values.items());
    EXPECT_EQ(a.RawValues.items(), b.RawValues.items());
    EXPECT_EQ(a.Depths.items(), b.Depths.items());
    EXPECT_EQ(a.Increasing.items(), b.Increasing.items());
    EXPECT_EQ(a.Ratios.items(), b.Ratios.items());
}

void ExpectSameProject(const TProject& a, const TProject& b) {
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_EQ(a.Locked, b.Locked);
    EXPECT_EQ(a.Password, b.Password);
    EXPECT_EQ(a.PersID, b.PersID);
    EXPECT_EQ(a.CreationDate, b.CreationDate);
    EXPECT_EQ(a.EditDate, b.EditDate);
    EXPECT_TRUE(a.Settings == b.Settings);
    EXPECT_EQ(a.IndexOfGroup(a.ActiveGroup), b.IndexOfGroup(b.ActiveGroup));
    EXPECT_EQ(a.IndexOfRecord(a.Sample), b.IndexOfRecord(b.Sample));
    EXPECT_EQ(a.IndexOfRecord(a.Reference), b.IndexOfRecord(b.Reference));
    ASSERT_EQ(a.Groups.size(), b.Groups.size());
    for (size_t i = 0; i < a.Groups.size(); ++i) {
        const TGroup& ga = *a.Groups[i];
        const TGroup& gb = *b.Groups[i];
        EXPECT_EQ(ga.Name, gb.Name);
        EXPECT_EQ(a.IndexOfGroup(ga.Parent), b.IndexOfGroup(gb.Parent));
        EXPECT_EQ(ga.Description, gb.Description);
        EXPECT_EQ(ga.Visible, gb.Visible);
        EXPECT_EQ(ga.Expanded, gb.Expanded);
        EXPECT_EQ(ga.UseColor, gb.UseColor);
        EXPECT_EQ(ga.HasMeanValue, gb.HasMeanValue);
        EXPECT_EQ(ga.IsChrono, gb.IsChrono);
        EXPECT_EQ(ga.Checked, gb.Checked);
        EXPECT_EQ(ga.Color, gb.Color);
        EXPECT_EQ(ga.Quality, gb.Quality);
        EXPECT_EQ(ga.MVKeycode, gb.MVKeycode);
    }
    ASSERT_EQ(a.Records.size(), b.Records.size());
    for (size_t i = 0; i < a.Records.size(); ++i) {
        ExpectSameRecord(*a.Records[i], *b.Records[i], a, b);
    }
}

// ---------------------------------------------------------------------------------------------
// Round trip

class RoundTripTest : public ProjectFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RoundTripTest, SavedProjectLoadsBackUnchanged) {
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    FillSampleProject(*project);
    // The current project's settings are the program's; it keeps them when another opens.
    ProjectSettingsToProgram(project->Settings, Settings());
    const QString file = Path(QStringLiteral("round.r4p"));
    ASSERT_EQ(SaveProject(*project, file), 0);
    EXPECT_EQ(project->FileName, file);

    const QByteArray bytes = FileBytes(file);
    EXPECT_FALSE(bytes.contains("/>")) << "every element needs a start and an end tag";
    const bool comma = QLocale().decimalPoint() == QLatin1String(",");
    EXPECT_TRUE(
        bytes.contains(comma ? "100,25\t1\t1\t0\t90,5\t\r\n" : "100.25\t1\t1\t0\t90.5\t\r\n"));
    EXPECT_TRUE(bytes.contains("crack here")) << "a tab inside ring information becomes a blank";
    EXPECT_TRUE(bytes.contains("Color29=\"11259375\""));

    TProject* loaded = Another();
    ReleaseLock(project);
    ASSERT_EQ(LoadProject(*loaded, file), LoadOk);
    EXPECT_EQ(loaded->FileName, file);
    ExpectSameProject(*project, *loaded);
    EXPECT_EQ(loaded->Records[0]->RingInfos[1], QStringLiteral("crack here"));
    EXPECT_EQ(loaded->Groups[2]->Parent, loaded->Groups[1].get());
    EXPECT_EQ(loaded->Groups[1]->Parent, loaded->Groups[0].get());
    EXPECT_TRUE(loaded->Records[0]->Chrono) << "depths above 1 make a chronology";
    EXPECT_DOUBLE_EQ(loaded->Records[0]->Mean, 102.25);
}

INSTANTIATE_TEST_SUITE_P(Locales, RoundTripTest, ::testing::Values("C", "de_DE"));

TEST_F(ProjectFileTest, EmptyProjectWritesOneGroupAndReadsBack) {
    const QString file = Path(QStringLiteral("empty.r4p"));
    ASSERT_EQ(SaveProjectFile(*project, file), 0);
    const QByteArray bytes = FileBytes(file);
    EXPECT_TRUE(bytes.contains("Groups=\"1\" Records=\"0\""));
    EXPECT_FALSE(bytes.contains("<RECORD"));
    EXPECT_TRUE(bytes.contains("<![CDATA[]]></GROUP>"));
    TProject* loaded = Another();
    ASSERT_EQ(LoadProject(*loaded, file), LoadOk);
    ExpectSameProject(*project, *loaded);
}

TEST_F(ProjectFileTest, SettingsAreLeftOutWhenSwitchedOff) {
    Settings().SaveProjectSettingsToXML = false;
    const QString file = Path(QStringLiteral("nosettings.r4p"));
    ASSERT_EQ(SaveProjectFile(*project, file), 0);
    EXPECT_FALSE(FileBytes(file).contains("<SETTINGS"));
}

// ---------------------------------------------------------------------------------------------
// Reading rules, one small document per case

QByteArray Document(const QByteArray& project, const QByteArray& body) {
    return "<?xml version=\"1.0\"?>\n<ROVA_4_PROJECT_FILE>" + project + body +
           "</ROVA_4_PROJECT_FILE>";
}

QByteArray OneRecord(const QByteArray& attributes, const QByteArray& data) {
    return Document("<PROJECT Records=\"1\" Groups=\"1\"></PROJECT>",
                    "<GROUP Name=\"G\"></GROUP><RECORD Keycode=\"R\" " + attributes +
                        "><HEADER><![CDATA[]]></HEADER><DATA><![CDATA[" + data +
                        "]]></DATA></RECORD>");
}

struct TReadCase {
    const char* Name;
    QByteArray Bytes;
    std::function<void(const TProject&)> Check;
};

void PrintTo(const TReadCase& readCase, std::ostream* out) {
    *out << readCase.Name;
}

class ReadRulesTest : public ProjectFileTest, public ::testing::WithParamInterface<TReadCase> {};

TEST_P(ReadRulesTest, Reads) {
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    const QString file = Path(QStringLiteral("case.r4p"));
    ASSERT_TRUE(WriteBytes(file, GetParam().Bytes));
    const TProgramSetting before = project->Settings;
    ASSERT_EQ(LoadProject(*project, file), LoadOk);
    if (GetParam().Check) {
        GetParam().Check(*project);
    } else {
        EXPECT_TRUE(project->Settings == before) << "no SETTINGS element: settings unchanged";
    }
}

const TReadCase ReadCases[] = {
    {"PointValuesInCommaLocaleDepthZeroReadsOneIncreasingZeroStays",
     OneRecord("Offset=\"1950\"", "12.5\t0\t0\t0\t12,5\t\r\n"),
     [](const TProject& p) {
         const TRecord& r = *p.Records.at(0);
         ASSERT_EQ(r.Length(), 1);
         EXPECT_EQ(r.Values[0], 12.5);
         EXPECT_EQ(r.RawValues[0], 12.5);
         EXPECT_EQ(r.Depths[0], 1);
         EXPECT_EQ(r.Increasing[0], 0);
         EXPECT_EQ(r.RingInfos[0], QString());
         EXPECT_EQ(r.Offset, 1950);
     }},
    {"BadLineKeepsRingsBeforeIt",
     OneRecord("", "1\t1\t1\t0\t1\tfirst\r\n2\t1\t1\t0\t2\tx\ty\r\n3\tdeep\t1\t0\t3\t\r\n4\t1\t1\t0"
                   "\t4\t\r\n"),
     [](const TProject& p) {
         const TRecord& r = *p.Records.at(0);
         ASSERT_EQ(r.Length(), 2);
         EXPECT_EQ(r.RingInfos[1], QStringLiteral("x\ty")) << "information is the rest of the line";
     }},
    {"ValueOutsideRangeStopsTheRecord",
     OneRecord("", "1\t1\t1\t0\t1\t\r\n100001\t1\t1\t0\t1\t\r\n5\t1\t1\t0\t5\t\r\n"),
     [](const TProject& p) { EXPECT_EQ(p.Records.at(0)->Length(), 1); }},
    {"RecordWithoutDataKeepsOffsetZero",
     Document("<PROJECT></PROJECT>", "<GROUP></GROUP><RECORD Offset=\"1800\"></RECORD>"),
     [](const TProject& p) {
         EXPECT_EQ(p.Records.at(0)->Offset, 0);
         EXPECT_EQ(p.Records.at(0)->Length(), 0);
     }},
    {"IndicesOutsideTheirListsActAsNone",
     Document("<PROJECT ActiveGroup=\"7\" Reference=\"-5\" Sample=\"99\"></PROJECT>",
              "<GROUP Name=\"A\" Owner=\"9\"></GROUP><GROUP Name=\"B\" Owner=\"0\"></GROUP>"
              "<RECORD Owner=\"42\"></RECORD><RECORD Owner=\"-1\"></RECORD>"
              "<RECORD Owner=\"1\"></RECORD>"),
     [](const TProject& p) {
         EXPECT_EQ(p.ActiveGroup, p.Groups.at(0).get());
         EXPECT_EQ(p.Sample, nullptr);
         EXPECT_EQ(p.Reference, nullptr);
         EXPECT_EQ(p.Groups.at(0)->Parent, nullptr);
         EXPECT_EQ(p.Groups.at(1)->Parent, p.Groups.at(0).get());
         EXPECT_EQ(p.Records.at(0)->Owner, p.Groups.at(0).get());
         EXPECT_EQ(p.Records.at(1)->Owner, p.Groups.at(0).get());
         EXPECT_EQ(p.Records.at(2)->Owner, p.Groups.at(1).get());
     }},
    {"CircularParentsAreCut",
     Document("<PROJECT></PROJECT>", "<GROUP Owner=\"1\"></GROUP><GROUP Owner=\"0\"></GROUP>"
                                     "<GROUP Owner=\"2\"></GROUP>"),
     [](const TProject& p) {
         for (const auto& group : p.Groups) {
             EXPECT_FALSE(IsDescendantOf(group.get(), group.get()));
         }
         EXPECT_EQ(p.Groups.at(2)->Parent, nullptr);
     }},
    {"NoGroupGivesTheImportGroup", Document("<PROJECT></PROJECT>", "<RECORD></RECORD>"),
     [](const TProject& p) {
         ASSERT_EQ(p.Groups.size(), 1u);
         EXPECT_EQ(p.Groups[0]->Name, QStringLiteral("ROVA5 project import"));
         EXPECT_EQ(p.ActiveGroup, p.Groups[0].get());
         EXPECT_EQ(p.Records.at(0)->Owner, p.Groups[0].get());
     }},
    {"SettingsElementReadsDefaultsForAbsentAttributes",
     Document("<PROJECT></PROJECT><SETTINGS StatisticsThresholdBP=\"1,5\" Color3=\"-1\" "
              "YTGraphLogarithmic=\"false\" SlotTest=\"x\"></SETTINGS>",
              "<GROUP></GROUP>"),
     [](const TProject& p) {
         EXPECT_EQ(p.Settings.StatisticsThresholdBP, 1.5);
         EXPECT_EQ(p.Settings.StatisticsThresholdHO, 2.5);
         EXPECT_EQ(p.Settings.Colors[3], 0xffffffffu);
         EXPECT_FALSE(p.Settings.YTGraphLogarithmic);
         EXPECT_TRUE(p.Settings.ExtGraphLogarithmic);
         EXPECT_FALSE(p.Settings.BarGraphMaximized);
         EXPECT_EQ(p.Settings.SlotTest, 0);
         EXPECT_EQ(p.Settings.SkeletonMaxWidth, 175);
     }},
    {"MeanValuesAreRebuiltAfterLoading",
     Document("<PROJECT></PROJECT>",
              "<GROUP HasMeanValue=\"TRUE\"></GROUP>"
              "<RECORD Checked=\"TRUE\" Offset=\"10\"><DATA><![CDATA[2\t1\t1\t0\t2\t\r\n"
              "4\t1\t1\t0\t4\t\r\n]]></DATA></RECORD>"
              "<RECORD Checked=\"TRUE\" Offset=\"11\"><DATA><![CDATA[6\t1\t1\t0\t6\t\r\n"
              "]]></DATA></RECORD>"),
     [](const TProject& p) {
         const TRecord& mean = *p.Groups.at(0)->MeanValue;
         ASSERT_EQ(mean.Length(), 2);
         EXPECT_EQ(mean.Offset, 10);
         EXPECT_EQ(mean.Values[1], 5);
     }},
    {"FileWithoutSettingsKeepsThem", Document("<PROJECT></PROJECT>", "<GROUP></GROUP>"), nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadRulesTest, ::testing::ValuesIn(ReadCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ProjectFileTest, OnlyVersion500Warns) {
    for (const char* version : {"400", "401", "500"}) {
        const QString file = Path(QStringLiteral("v.r4p"));
        ASSERT_TRUE(
            WriteBytes(file, Document(QByteArray("<PROJECT Version=\"") + version + "\"></PROJECT>",
                                      "<GROUP></GROUP>")));
        TProject* loaded = Another();
        TRecordingProgress progress;
        EXPECT_EQ(LoadProject(*loaded, file, &progress), LoadOk);
        EXPECT_EQ(progress.Warnings.size(), QByteArray(version) == "500" ? 1 : 0) << version;
        ReleaseLock(loaded);
    }
}

// ---------------------------------------------------------------------------------------------
// Files that are not project files

TEST_F(ProjectFileTest, UnreadableFilesGiveResultOneAndChangeNothing) {
    FillSampleProject(*project);
    const QString good = Path(QStringLiteral("good.r4p"));
    ASSERT_EQ(SaveProjectFile(*project, good), 0);
    const QByteArray whole = FileBytes(good);
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<ROVA_4_PROJECT_FILE><PROJECT Name=\"&d;\"></PROJECT><GROUP></GROUP>"
        "</ROVA_4_PROJECT_FILE>";
    const QByteArray cases[] = {
        QByteArray(),
        "garbage, not XML at all",
        whole.left(whole.size() / 2),
        whole.left(whole.size() - 10),
        "<OTHER_ROOT><PROJECT></PROJECT></OTHER_ROOT>",
        laughs,
        Document("<PROJECT Name=\"&undefined;\"></PROJECT>", ""),
    };
    TProject* target = Another();
    FillSampleProject(*target, 2, 3);
    for (const QByteArray& bytes : cases) {
        const QString file = Path(QStringLiteral("bad.r4p"));
        ASSERT_TRUE(WriteBytes(file, bytes));
        EXPECT_EQ(LoadProject(*target, file), LoadNotProjectFile) << bytes.left(60).constData();
        EXPECT_EQ(target->Records.size(), 2u);
        EXPECT_EQ(target->Name, project->Name);
        EXPECT_EQ(FindOpenFile(target), nullptr);
        EXPECT_TRUE(CanOpenExclusively(file)) << "a failed load keeps no lock";
    }
}

// ---------------------------------------------------------------------------------------------
// Locks

int HoldLockChild(const QStringList& arguments) {
    TProject* held = NewProject();
    const int result = LoadProject(*held, arguments.value(0));
    QTextStream(stdout) << "loaded " << result << Qt::endl;
    QTextStream(stdin).readLine(); // hold the lock until the parent closes our input
    return 0;
}
const bool HoldLockRegistered = RegisterChild("hold-lock", HoldLockChild);

TEST_F(ProjectFileTest, FileOpenInAnotherProcessIsRefused) {
    const QString file = Path(QStringLiteral("shared.r4p"));
    ASSERT_EQ(SaveProjectFile(*project, file), 0);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), ChildArguments("hold-lock", {file}));
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForReadyRead(30000));
    ASSERT_EQ(child.readLine().trimmed(), QByteArray("loaded 0"));

    TProject* second = Another();
    EXPECT_EQ(LoadProject(*second, file), LoadNotExclusive);
    EXPECT_FALSE(CanOpenExclusively(file));
    EXPECT_NE(SaveProject(*project, file), 0) << "a file locked elsewhere is never replaced";

    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(LoadProject(*second, file), LoadOk);
}

TEST_F(ProjectFileTest, SameFileTwiceInOneProcessAndMissingFiles) {
    const QString file = Path(QStringLiteral("twice.r4p"));
    ASSERT_EQ(SaveProject(*project, file), 0);
    ASSERT_NE(FindOpenFile(project), nullptr);
    EXPECT_EQ(LoadProject(*Another(), file), LoadNotExclusive);
    EXPECT_EQ(LoadProject(*Another(), Path(QStringLiteral("missing.r4p"))), LoadNotExclusive);
    EXPECT_FALSE(CanOpenExclusively(folder.path())) << "a folder is not a project file";
    CloseProject(project);
    project = NewProject();
    EXPECT_TRUE(CanOpenExclusively(file)) << "closing a project releases its lock";
}

TEST_F(ProjectFileTest, SaveMovesTheLockToTheNewFile) {
    const QString first = Path(QStringLiteral("first.r4p"));
    const QString second = Path(QStringLiteral("second.r4p"));
    ASSERT_EQ(SaveProject(*project, first), 0);
    EXPECT_FALSE(CanOpenExclusively(first));
    ASSERT_EQ(SaveProject(*project, first), 0) << "saving again over its own locked file";
    EXPECT_FALSE(CanOpenExclusively(first)) << "the lock is on the new file after the rename";
    ASSERT_EQ(SaveProject(*project, second), 0);
    EXPECT_TRUE(CanOpenExclusively(first));
    EXPECT_FALSE(CanOpenExclusively(second));
    EXPECT_EQ(OpenFiles().size(), 1u);
}

TEST_F(ProjectFileTest, FailedSaveLeavesFileNameLockAndOldFile) {
    const QString file = Path(QStringLiteral("keep.r4p"));
    ASSERT_EQ(SaveProject(*project, file), 0);
    const QByteArray before = FileBytes(file);
    project->Modified = true;
    EXPECT_NE(SaveProject(*project, Path(QStringLiteral("no/such/folder/x.r4p"))), 0);
    EXPECT_EQ(project->FileName, file);
    EXPECT_TRUE(project->Modified);
    EXPECT_FALSE(CanOpenExclusively(file)) << "the old lock is still held";
    EXPECT_EQ(FileBytes(file), before);
}

// ---------------------------------------------------------------------------------------------
// Cancelling

TEST_F(ProjectFileTest, CancelAfterFirstGroupStopsWithoutLockUnlessAnsweredNo) {
    FillSampleProject(*project);
    const QString file = Path(QStringLiteral("cancel.r4p"));
    ASSERT_EQ(SaveProjectFile(*project, file), 0);
    for (const bool abort : {true, false}) {
        TProject* target = Another();
        TRecordingProgress progress;
        progress.CancelAfterSteps = 1;
        progress.AnswerAbort = abort;
        EXPECT_EQ(LoadProject(*target, file, &progress), abort ? LoadAborted : LoadOk);
        EXPECT_EQ(progress.Questions, 1);
        EXPECT_EQ(target->Records.size(), abort ? 0u : project->Records.size());
        EXPECT_EQ(CanOpenExclusively(file), abort);
        ReleaseLock(target);
    }
}

// ---------------------------------------------------------------------------------------------
// A save killed half-way

int SaveLoopChild(const QStringList& arguments) {
    TProject* saved = NewProject();
    FillSampleProject(*saved, 100, 300);
    QTextStream out(stdout);
    for (int round = 0;; ++round) {
        saved->Name = round % 2 ? QStringLiteral("odd") : QStringLiteral("even");
        saved->Records.back()->Keycode = saved->Name;
        if (SaveProjectFile(*saved, arguments.value(0)) != 0) {
            return 1;
        }
        out << "saved" << Qt::endl;
    }
}
const bool SaveLoopRegistered = RegisterChild("save-loop", SaveLoopChild);

TEST_F(ProjectFileTest, KillingASaveLeavesTheOldOrTheNewFileComplete) {
    const QString file = Path(QStringLiteral("killed.r4p"));
    std::srand(12345);
    for (int attempt = 0; attempt < 6; ++attempt) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), ChildArguments("save-loop", {file}));
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForReadyRead(60000)) << "the first save completes";
        QThread::msleep(static_cast<unsigned long>(std::rand() % 400));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));

        TProject* loaded = Another();
        ASSERT_EQ(LoadProject(*loaded, file), LoadOk) << "attempt " << attempt;
        ASSERT_EQ(loaded->Records.size(), 100u);
        EXPECT_TRUE(loaded->Name == QStringLiteral("odd") ||
                    loaded->Name == QStringLiteral("even"));
        EXPECT_EQ(loaded->Records.back()->Keycode, loaded->Name);
        EXPECT_EQ(loaded->Records.back()->Length(), 300);
        ReleaseLock(loaded);
    }
}

// ---------------------------------------------------------------------------------------------
// Safety copies

TEST_F(ProjectFileTest, BackupTicksFollowTheCounterRules) {
    Settings().BackupTime = 2;
    project->Modified = true;
    TBackupTicker ticker;
    const std::vector<int> written = {ticker.Tick(false), ticker.Tick(false), ticker.Tick(false),
                                      ticker.Tick(true),  ticker.Tick(false), ticker.Tick(false),
                                      ticker.Tick(false)};
    EXPECT_EQ(written, (std::vector<int>{0, 0, 1, 0, 0, 0, 1}));
    EXPECT_TRUE(QFile::exists(BackupFileName(*project)));
    EXPECT_TRUE(BackupFileName(*project).endsWith(QLatin1String("/ROVA4/TMP/New Project.bak")));
    EXPECT_EQ(project->FileName, NotSavedFileName());
    EXPECT_TRUE(project->Modified);
    EXPECT_TRUE(OpenFiles().empty()) << "a backup takes no lock";

    project->Modified = false;
    EXPECT_EQ(ticker.Tick(false) + ticker.Tick(false) + ticker.Tick(false), 0);
    Settings().BackupTime = 0;
    project->Modified = true;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ticker.Tick(false), 0);
    }
}

TEST_F(ProjectFileTest, NeverSavedProjectsHaveSafetyCopiesOfTheirOwn) {
    TProject* second = NewProject();
    project->Name = QStringLiteral("first unsaved");
    second->Name = QStringLiteral("second unsaved");
    project->Modified = second->Modified = true;
    Settings().BackupTime = 1;
    TBackupTicker ticker;
    ticker.Tick(false);
    EXPECT_EQ(ticker.Tick(false), 2);
    const QString firstCopy = BackupFileName(*project);
    const QString secondCopy = BackupFileName(*second);
    EXPECT_NE(firstCopy, secondCopy);
    EXPECT_TRUE(FileBytes(firstCopy).contains("first unsaved"));
    EXPECT_TRUE(FileBytes(secondCopy).contains("second unsaved"));
    CloseProject(second);
    EXPECT_EQ(BackupFileName(*project), firstCopy) << "a project keeps its copy's name";
}

TEST_F(ProjectFileTest, OpenCopyGoesToTheSafetyFolderUnlessLocked) {
    const QString file = Path(QStringLiteral("site.r4p"));
    ASSERT_EQ(SaveProjectFile(*project, file), 0);
    ASSERT_TRUE(MakeOpenCopy(file));
    project->FileName = file;
    EXPECT_EQ(FileBytes(BackupFileName(*project)), FileBytes(file));
    EXPECT_TRUE(BackupFileName(*project).endsWith(QLatin1String("/TMP/site.r4p.bak")));
    ASSERT_TRUE(TakeLock(project, file));
    EXPECT_FALSE(MakeOpenCopy(file));
}

TEST_F(ProjectFileTest, RunningMarkerDetectsAnAbnormalEnd) {
    DeleteRunningMarker();
    EXPECT_FALSE(TakeRunningMarker()) << "a clean start";
    EXPECT_TRUE(TakeRunningMarker()) << "the marker of a run that did not end normally";
    EXPECT_TRUE(TakeRunningMarker()) << "the marker is laid again for the current run";
    DeleteRunningMarker();
    EXPECT_FALSE(TakeRunningMarker());
    DeleteRunningMarker();
}

} // namespace
