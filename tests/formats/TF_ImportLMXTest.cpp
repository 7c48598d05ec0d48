// The import windows of measurement files and SKEODAQ files, run from the main window.
#include "formats/LMXFixtures.h"
#include "formats/TF_ImportLMX3.h"
#include "formats/TF_ImportSDAQ.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "model/TF_EditRecord.h"
#include "shell/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

using namespace LMXFixture;

// Each test imports into the first group of the main window's project, which the fixture sets as
// the active group.
class ImportLMXTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        Project = CurrentProject();
        Group = Project->Groups.front().get();
        Project->ActiveGroup = Group;
    }
    // Files go into a temporary folder that is removed with the fixture. A write failure is
    // reported but the path is still returned.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString fileName = Folder.filePath(name);
        EXPECT_TRUE(WriteFile(fileName, bytes));
        return fileName;
    }
    /// Runs a command; act works on the modal dialog it opens, which then closes.
    template <class TDialog> void Run(const char* command, std::function<void(TDialog&)> act) {
        QTimer::singleShot(0, Window.get(), [act = std::move(act)] {
            auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            dialog->reject();
        });
        Window->Command(QString::fromLatin1(command))->trigger();
    }
    /// Closes the record editors that the header steps open: accepted or cancelled, in turn.
    static void AnswerEditors(std::vector<bool> answers) {
        auto* timer = new QTimer(qApp);
        auto next = std::make_shared<size_t>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, next, answers] {
            auto* editor = qobject_cast<TF_EditRecord*>(QApplication::activeModalWidget());
            if (editor && *next < answers.size()) {
                answers[(*next)++] ? editor->accept() : editor->reject();
            }
            if (*next == answers.size()) {
                timer->deleteLater();
            }
        });
        timer->start(10);
    }
    // Each row is rendered as "column0=column1", so a content check is a comparison of string
    // lists.
    static QStringList Rows(const QTreeWidget& list) {
        QStringList rows;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            rows.append(list.topLevelItem(i)->text(0) + QLatin1Char('=') +
                        list.topLevelItem(i)->text(1));
        }
        return rows;
    }

    QTemporaryDir Folder;
    TProject* Project = nullptr;
    TGroup* Group = nullptr;
};

TEST_F(ImportLMXTest, OnePathJoinsTheActiveGroupAndThreeMakeASubgroup) {
    const QString one = Write(QStringLiteral("Oak1.lmx4"), Lmx4({QStringLiteral("A")}, 3));
    const QString three =
        Write(QStringLiteral("Oak3.lmx4"),
              Lmx4({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 2));
    Settings().LMXEditHeader = false;
    Run<TF_ImportLMX3>("M_ImportLMX3", [&](TF_ImportLMX3& dialog) {
        // The return is 1 + 3 = 4: a record for each path in both files.
        EXPECT_EQ(dialog.ImportFiles(*Project, {one, three}), 4);
    });
    ASSERT_EQ(Project->Records.size(), 4U);
    EXPECT_EQ(Project->Records[0]->Keycode, QStringLiteral("Oak1_A"));
    EXPECT_EQ(Project->Records[0]->Owner, Group);
    TGroup* subgroup = Project->Records[1]->Owner;
    ASSERT_NE(subgroup, Group);
    EXPECT_EQ(subgroup->Name, QStringLiteral("Oak3"));
    // The three-path file gets a subgroup named after the file and placed under the active group,
    // while ActiveGroup itself stays unchanged.
    EXPECT_EQ(subgroup->Parent, Group);
    EXPECT_EQ(Project->ActiveGroup, Group);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(Project->Records[static_cast<size_t>(i)]->Owner, subgroup);
        // Keycodes join the file's base name and the path name, for example "Oak3_B" for i = 2.
        EXPECT_TRUE(Project->Records[static_cast<size_t>(i)]->Keycode.endsWith(
            QStringLiteral("_") + QStringLiteral("ABC").at(i - 1)));
    }
    EXPECT_TRUE(Answers.Log.isEmpty()) << Answers.Log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ImportLMXTest, CancelledHeaderStepSkipsTheRestOfItsFile) {
    const QString three =
        Write(QStringLiteral("Pine.lmx4"),
              Lmx4({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 2));
    const QString binary =
        Write(QStringLiteral("K1.lmx"), Resolution(2540) + Index(0, 0, 1) + Measure(0, 5, 1));
    Settings().LMXEditHeader = true;
    Run<TF_ImportLMX3>("M_ImportLMX3", [&](TF_ImportLMX3& dialog) {
        ASSERT_TRUE(dialog.CB_EditHeader->isChecked());
        // The answers go in turn to Pine_A (accepted), Pine_B (cancelled, which also drops Pine_C)
        // and K1 (accepted), for a total of 2.
        AnswerEditors({true, false, true});
        EXPECT_EQ(dialog.ImportFiles(*Project, {three, binary}), 2);
    });
    ASSERT_EQ(Project->Records.size(), 2U);
    EXPECT_EQ(Project->Records[0]->Keycode, QStringLiteral("Pine_A"));
    // The binary file's keycode is the bare file name, with no path suffix.
    EXPECT_EQ(Project->Records[1]->Keycode, QStringLiteral("K1")) << "the next file goes on";
}

TEST_F(ImportLMXTest, FileWithNoRecordTakenLeavesNoGroup) {
    const QString file =
        Write(QStringLiteral("Ash.lmx4"), Lmx4({QStringLiteral("A"), QStringLiteral("B")}, 2));
    Settings().LMXEditHeader = false;
    Run<TF_ImportLMX3>("M_ImportLMX3", [&](TF_ImportLMX3& dialog) {
        EXPECT_EQ(dialog.ImportFiles(*Project, {file}), 2);
    });
    // The group count is taken after the first import, so each case below is checked against that
    // state.
    const size_t groups = Project->Groups.size();
    struct TCase {
        const char* Name;
        bool EditHeader;
        QList<TAnswer> Duplicates;
    };
    const TCase cases[] = {
        {"both skipped as duplicates", false, {TAnswer::No, TAnswer::No}},
        {"cancelled at the duplicate question", false, {TAnswer::Abort}},
        {"header step cancelled", true, {}},
    };
    for (const TCase& again : cases) {
        Settings().LMXEditHeader = again.EditHeader;
        // Answers.Answers queues the replies to the duplicate questions: No for each of the two
        // paths, or a single Abort.
        Answers.Answers = again.Duplicates;
        Run<TF_ImportLMX3>("M_ImportLMX3", [&](TF_ImportLMX3& dialog) {
            if (again.EditHeader) {
                AnswerEditors({false});
            }
            // In each case the second import of the same file takes no record and creates no new
            // group.
            EXPECT_EQ(dialog.ImportFiles(*Project, {file}), 0) << again.Name;
        });
        EXPECT_EQ(Project->Groups.size(), groups) << again.Name;
        EXPECT_EQ(Project->Records.size(), 2U) << again.Name;
    }
}

TEST_F(ImportLMXTest, ContentShowsTheResolutionTheImportUses) {
    const QString stated = Write(QStringLiteral("S.lmx"), Resolution(600) + ImageName("s.tif") +
                                                              Index(0, 0, 1) + Measure(600, 0, 1));
    const QString unstated = Write(QStringLiteral("U.lmx"), Index(0, 0, 1) + Measure(500, 0, 1));
    Settings().LMXEditHeader = false;
    Settings().LMXLastDPI = 2540;
    Run<TF_ImportLMX3>("M_ImportLMX3", [&](TF_ImportLMX3& dialog) {
        dialog.AnalyseFile(stated);
        EXPECT_EQ(
            Rows(*dialog.LV_Content),
            (QStringList{QStringLiteral("LMX 3.x measuring file=S.lmx"),
                         QStringLiteral("Image Filename=s.tif"), QStringLiteral("DPI=600"),
                         QStringLiteral("Index points=1"), QStringLiteral("Measurements=1")}));
        // A resolution stated in the file is loaded into E_DPI.
        EXPECT_EQ(dialog.E_DPI->value(), 600);
        dialog.E_DPI->setValue(1270);
        dialog.CB_DPI->setChecked(true);
        // With CB_DPI ticked, the content list shows the resolution from E_DPI as "Assigned DPI".
        EXPECT_TRUE(Rows(*dialog.LV_Content).contains(QStringLiteral("Assigned DPI=1270")));
        dialog.CB_DPI->setChecked(false);
        dialog.AnalyseFile(unstated);
        // For a file that states no resolution, the assigned value is E_DPI's current 600, not
        // LMXLastDPI's 2540.
        EXPECT_TRUE(Rows(*dialog.LV_Content).contains(QStringLiteral("Assigned DPI=600")));
        EXPECT_EQ(dialog.ImportFiles(*Project, {stated, unstated}), 2);
    });
    ASSERT_EQ(Project->Records.size(), 2U);
    // A width is pixels / dpi × 2540, so 600 / 600 × 2540 = 2540.
    EXPECT_EQ(Project->Records[0]->Values[0], 2540) << "600 dpi from the file";
    // 500 / 600 × 2540 = 2116.7, which rounds to 2117.
    EXPECT_EQ(Project->Records[1]->Values[0], 2117) << "500 pixels at the shown 600 dpi";
}

TEST_F(ImportLMXTest, FaultsAreToldAndImportNothing) {
    const QByteArray whole = Resolution(1200) + Index(0, 0, 1) + Measure(9, 0, 1);
    // Dropping the last byte cuts the final point short, so this file yields no record and a
    // message.
    const QString truncated = Write(QStringLiteral("Short.lmx"), whole.left(whole.size() - 1));
    const QString zero =
        Write(QStringLiteral("Zero.lmxx"),
              "<x><SETTINGS DPI=\"0\"/><PATH Name=\"A\"/><INDEX sx=\"0\" sy=\"0\"/>"
              "<MEASUREMENT sx=\"5\" sy=\"0\"/></x>");
    const QString paths =
        Write(QStringLiteral("Paths.lmx"),
              Resolution(2540) + Index(0, 0, 1) + Measure(4, 0, 1) + Measure(8, 0, 9));
    Settings().LMXEditHeader = false;
    Settings().LMXLastDPI = 1200;
    Run<TF_ImportLMX3>("M_ImportLMX3", [&](TF_ImportLMX3& dialog) {
        EXPECT_EQ(dialog.ImportFiles(*Project, {truncated, zero, paths}), 2);
    });
    ASSERT_EQ(Project->Records.size(), 2U);
    EXPECT_EQ(Project->Records[0]->Keycode, QStringLiteral("Zero_A"));
    // DPI 0 falls back to the dialog's 1200 from LMXLastDPI: 5 / 1200 × 2540 = 10.6, which rounds
    // to 11.
    EXPECT_EQ(Project->Records[0]->Values[0], 11) << "a resolution of 0 is none: the dialog's";
    EXPECT_EQ(Project->Records[1]->Keycode, QStringLiteral("Paths"));
    ASSERT_EQ(Answers.Log.size(), 1);
    // The faults of all files are gathered into one message. The point given path 9 is left out,
    // but the record for the rest of Paths.lmx is still made.
    const QString& message = Answers.Log.front();
    EXPECT_TRUE(message.contains(truncated + QStringLiteral(": the file ends inside a point")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(paths + QStringLiteral(": path 9: 1 point(s) left out")))
        << message.toStdString();
}

TEST_F(ImportLMXTest, SkeodaqImportTakesTheTickedSeries) {
    const QString file =
        Write(QStringLiteral("beam.sdaq"),
              "<P><ProjectData Description=\"Beam\"/>"
              "<Series Name=\"S1\" Density=\"TRUE\"><Measurement Info=\"x\" RW=\"0\" EW=\"0,8\" "
              "LW=\"0,4\"/></Series><Series Name=\"S2\"><Measurement Info=\"y\" RW=\"3\" EW=\"0\" "
              "LW=\"0\"/><Measurement RW=\"4\" EW=\"0\" LW=\"0\"/></Series>"
              "<Image><![CDATA[bm90IGEgcGljdHVyZQ==]]></Image></P>");
    Run<TF_ImportSDAQ>("M_ImportSDAQ", [&](TF_ImportSDAQ& dialog) {
        dialog.ShowFile(file);
        ASSERT_EQ(dialog.LV_Series->topLevelItemCount(), 2);
        // Column 1 holds the number of measurements: S2 has two.
        EXPECT_EQ(dialog.LV_Series->topLevelItem(1)->text(1), QStringLiteral("2"));
        EXPECT_FALSE(dialog.I_Image->pixmap().isNull()) << "the placeholder";
        // The image data is not a JPEG, so a placeholder picture is shown and the notes say why.
        EXPECT_TRUE(dialog.L_Notes->text().contains(QStringLiteral("not a JPEG picture")));
        dialog.LV_Series->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        dialog.CB_RingInfos->setChecked(false);
        // With S1 unticked, only S2 is imported.
        EXPECT_EQ(dialog.ImportTicked(*Project), 1);
        dialog.ShowFile(Folder.filePath(QStringLiteral("other.txt")));
        // Showing a file that does not exist empties the series list.
        EXPECT_EQ(dialog.LV_Series->topLevelItemCount(), 0);
    });
    ASSERT_EQ(Project->Records.size(), 1U);
    const TRecord& record = *Project->Records[0];
    EXPECT_EQ(record.Keycode, QStringLiteral("S2"));
    EXPECT_EQ(record.Length(), 2);
    // S2's first measurement has an Info text, but it is left empty because CB_RingInfos was
    // cleared.
    EXPECT_TRUE(record.RingInfos[0].isEmpty());
    EXPECT_EQ(record.Owner, Group);
}

} // namespace
