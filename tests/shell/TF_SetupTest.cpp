// The setup dialog driven through the main window's commands on the offscreen platform.
#include "shell/TF_Setup.h"

#include "analysis/R4_Means.h"
#include "analysis/TF_A_SyncGroup.h"
#include "analysis/TF_FHSync.h"
#include "graphs/TF_GraphWindow.h"
#include "model/R4_Vocabulary.h"
#include "shell/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {

class SetupTest : public MainWindowFixture {
protected:
    /// Runs the M_Setup command; act works on the dialog while it is shown.
    void RunSetup(const std::function<void(TF_Setup&)>& act,
                  const QString& command = QStringLiteral("M_Setup")) {
        Shown = false;
        QTimer::singleShot(0, Window.get(), [this, act] {
            auto* setup = qobject_cast<TF_Setup*>(QApplication::activeModalWidget());
            ASSERT_NE(setup, nullptr);
            Shown = true;
            Page = setup->PC_Main->currentIndex();
            act(*setup);
            if (setup->isVisible()) {
                setup->B_Ok->click();
            }
        });
        Window->Command(command)->trigger();
    }
    template <typename T> static T* Field(TF_Setup& setup, const char* name) {
        T* field = setup.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(field, nullptr) << name;
        return field;
    }
    static void Type(TF_Setup& setup, const char* name, const QString& text) {
        Field<QLineEdit>(setup, name)->setText(text);
    }
    /// A project of three overlapping records in one group with a mean value.
    TProject* ProjectWithMean() {
        TProject* project = CurrentProject();
        TGroup* group = project->Groups.front().get();
        for (int r = 0; r < 3; ++r) {
            auto record = std::make_unique<TRecord>();
            record->Keycode = QStringLiteral("R%1").arg(r);
            record->Owner = group;
            record->Offset = 1900 + r;
            record->Checked = true;
            for (int i = 0; i < 60; ++i) {
                record->AppendRing(100 + ((i * 37 + r * 11) % 90), 100);
            }
            project->AddRecord(std::move(record));
        }
        group->HasMeanValue = true;
        RebuildAllMeans(*project, true, MeanOptionsFromSettings());
        return project;
    }

    bool Shown = false;
    int Page = -1;
};

TEST_F(SetupTest, OkWritesControlsToTheirSettingsRoundingIntegersHalvesToEven) {
    struct TCase {
        const char* Field;
        const char* Text;
        std::function<double()> Setting;
        double Expected;
    };
    const TCase cases[] = {
        {"F5026", "12.6", [] { return Settings().StatisticsWeiserMinPercent; }, 13},
        {"F5026", "12,5", [] { return Settings().StatisticsWeiserMinPercent; }, 12},
        {"F5094", "-1000.5", [] { return Settings().SyncStartYear; }, -1000},
        {"F5042", "7.5", [] { return Settings().YTGraphMaxOrdinate; }, 8},
        {"F5092", "99,5", [] { return Settings().TucsonMeanValue; }, 100},
        // The missing-ring value stays a ring value the per-ring lists accept.
        {"F5711", "250000", [] { return Settings().MissingRingValue; }, 100000},
        {"F5711", "-3", [] { return Settings().MissingRingValue; }, 0},
        {"F5711", "12.25", [] { return Settings().MissingRingValue; }, 12.25},
        {"F5046", "3,5", [] { return Settings().SkeletonThreshold1; }, 3.5},
    };
    for (const TCase& c : cases) {
        RunSetup([&c](TF_Setup& setup) {
            if (auto* field = setup.findChild<QLineEdit*>(QString::fromLatin1(c.Field))) {
                field->setText(QString::fromLatin1(c.Text));
            }
        });
        EXPECT_TRUE(Shown);
        EXPECT_DOUBLE_EQ(c.Setting(), c.Expected) << c.Field << " " << c.Text;
    }
    RunSetup([](TF_Setup& setup) {
        Type(setup, "F5039", QStringLiteral("MW "));
        Field<QCheckBox>(setup, "F5054")->setChecked(false);
        Field<QSpinBox>(setup, "SE_BackupTime")->setValue(120);
        Field<QComboBox>(setup, "CB_SlotTest")->setCurrentIndex(2);
    });
    EXPECT_EQ(Settings().MeanValuePrefix, QStringLiteral("MW "));
    EXPECT_FALSE(Settings().RecListDisplayGroupHint);
    EXPECT_EQ(Settings().BackupTime, 120);
    EXPECT_TRUE(Settings().BackupEnabled);
    EXPECT_EQ(Settings().SlotTest, 2);
    // The hidden display limits pass through unchanged.
    EXPECT_EQ(Settings().DisplayLeftLimit, FactorySettings().DisplayLeftLimit);
    EXPECT_EQ(Settings().DisplayRightLimit, FactorySettings().DisplayRightLimit);
    EXPECT_TRUE(CurrentProject()->Modified);
}

TEST_F(SetupTest, ApplyThenCancelKeepsTheAppliedValues) {
    RunSetup([](TF_Setup& setup) {
        Type(setup, "F5039", QStringLiteral("Applied "));
        setup.B_Apply->click();
        EXPECT_FALSE(setup.B_Cancel->isEnabled());
        setup.reject(); // Escape: what was applied cannot be cancelled
        EXPECT_TRUE(setup.isVisible());
        Type(setup, "F5040", QStringLiteral(" end"));
        setup.B_Ok->click();
    });
    EXPECT_EQ(Settings().MeanValuePrefix, QStringLiteral("Applied "));
    EXPECT_EQ(Settings().MeanValueSuffix, QStringLiteral(" end"));
    // Cancel without Apply keeps nothing; a slot threshold stored with Enter stays.
    RunSetup([](TF_Setup& setup) {
        Type(setup, "F5039", QStringLiteral("Cancelled "));
        Field<QComboBox>(setup, "CB_SlotTest")->setCurrentIndex(2);
        QLineEdit* threshold = Field<QLineEdit>(setup, "E_SlotThreshold");
        threshold->setText(QStringLiteral("0,7"));
        emit threshold->returnPressed();
        EXPECT_TRUE(setup.B_Cancel->isEnabled());
        setup.B_Cancel->click();
    });
    EXPECT_EQ(Settings().MeanValuePrefix, QStringLiteral("Applied "));
    EXPECT_DOUBLE_EQ(Settings().StatisticsThresholdSlot[2], 0.7);
}

TEST_F(SetupTest, YearZeroIsRefusedWhileAnyOpenProjectHoldsRecords) {
    TProject* withRecords = CurrentProject();
    auto record = std::make_unique<TRecord>();
    record->Keycode = QStringLiteral("A");
    record->Owner = withRecords->Groups.front().get();
    record->AppendRing(100, 100);
    withRecords->AddRecord(std::move(record));
    NewProject(); // the current project is empty, the other one is not
    RunSetup([](TF_Setup& setup) {
        Field<QCheckBox>(setup, "CB_UseYearZero")->setChecked(true);
        Type(setup, "F5039", QStringLiteral("Still written "));
    });
    EXPECT_FALSE(Settings().UseYearZero);
    EXPECT_EQ(Settings().MeanValuePrefix, QStringLiteral("Still written "));
    ASSERT_EQ(Answers.Log.size(), 1);
    EXPECT_TRUE(Answers.Log.front().startsWith(
        QStringLiteral("The Use year 0 option can only be changed while no records are loaded!")));
    CloseProject(withRecords);
    RunSetup([](TF_Setup& setup) { Field<QCheckBox>(setup, "CB_UseYearZero")->setChecked(true); });
    EXPECT_TRUE(Settings().UseYearZero);
}

TEST_F(SetupTest, ChangedMinimumDensityRecomputesSignaturesAndMeans) {
    TProject* project = ProjectWithMean();
    TRecord& mean = *project->Groups.front()->MeanValue;
    const std::vector<qint32> before = mean.Signatures.items();
    for (const auto& record : project->Records) {
        record->Color = 123;
        for (int i = 0; i < record->Length(); ++i) {
            record->Signatures.Set(i, 99);
        }
    }
    Settings().StatisticsWeiserMinBel = 4; // no year of three members is dense enough
    RunSetup([](TF_Setup& setup) { Type(setup, "F5027", QStringLiteral("2")); });
    EXPECT_EQ(Settings().StatisticsWeiserMinBel, 2);
    for (const auto& record : project->Records) {
        EXPECT_EQ(record->Color, Settings().Colors[9]);
        TRecord fresh;
        CopyRecord(record.get(), &fresh);
        UpdateSignatures(fresh);
        EXPECT_EQ(record->Signatures.items(), fresh.Signatures.items())
            << record->Keycode.toStdString();
    }
    const std::vector<qint32> rebuilt = mean.Signatures.items();
    RebuildAllMeans(*project, true, MeanOptionsFromSettings());
    EXPECT_EQ(mean.Signatures.items(), rebuilt); // built with the new value already
    EXPECT_NE(rebuilt, before);
}

TEST_F(SetupTest, EmptyingTheSpeciesFileFieldEmptiesTheVocabulary) {
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.xml"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<LIST_OF_SPECIES><SPECIES>");
    file.close();
    Vocabulary(TVocabularyKind::Species) = {{QStringLiteral("QUSP"), {}, {}}};
    Settings().SpeciesListFilename = QStringLiteral("/kept/ITRDB.XML");
    RunSetup([&broken](TF_Setup& setup) {
        QLineEdit* field = Field<QLineEdit>(setup, "F5066");
        // A file that does not load: message, the old name and the old entries stay.
        field->setText(broken);
        emit field->editingFinished();
        EXPECT_EQ(field->text(), QStringLiteral("/kept/ITRDB.XML"));
        EXPECT_EQ(Vocabulary(TVocabularyKind::Species).size(), 1u);
        field->clear();
        emit field->editingFinished();
        EXPECT_TRUE(Vocabulary(TVocabularyKind::Species).empty());
    });
    EXPECT_TRUE(Settings().SpeciesListFilename.isEmpty());
    ASSERT_EQ(Answers.Log.size(), 1);
    EXPECT_TRUE(
        Answers.Log.front().startsWith(QStringLiteral("Not a Species list or list is empty.")));
}

TEST_F(SetupTest, WindowsOpenTheirOwnPage) {
    RunSetup([](TF_Setup&) {});
    EXPECT_EQ(Page, TF_Setup::TS_Common);
    const std::pair<QMdiSubWindow*, int> graphs[] = {{Window->YTGraph, TF_Setup::TS_YTGraph},
                                                     {Window->ExtGraph, TF_Setup::TS_Graphs},
                                                     {Window->BarGraph, TF_Setup::TS_BarGraph}};
    for (const auto& [graph, page] : graphs) {
        auto* window = static_cast<TF_GraphWindow*>(graph->widget());
        for (const bool skeleton : {false, true}) {
            Page = -1;
            QTimer::singleShot(0, Window.get(), [this] {
                auto* setup = qobject_cast<TF_Setup*>(QApplication::activeModalWidget());
                ASSERT_NE(setup, nullptr);
                Page = setup->PC_Main->currentIndex();
                setup->B_Cancel->click();
            });
            emit window->PropertiesRequested(skeleton);
            EXPECT_EQ(Page, skeleton ? TF_Setup::TS_Skel : page);
        }
    }
    for (const std::function<void()>* open :
         {&SyncWindow().OpenStatisticsSettings, &SyncGroupAssistant().OpenStatisticsSettings}) {
        ASSERT_TRUE(static_cast<bool>(*open));
        Page = -1;
        QTimer::singleShot(0, Window.get(), [this] {
            auto* setup = qobject_cast<TF_Setup*>(QApplication::activeModalWidget());
            ASSERT_NE(setup, nullptr);
            Page = setup->PC_Main->currentIndex();
            setup->B_Cancel->click();
        });
        (*open)();
        EXPECT_EQ(Page, TF_Setup::TS_Sync);
    }
}

} // namespace
