// The selection assistant, the series calculations and the random records through the main
// window: its commands open them, and a command that starts with the assistant acts on the
// records its result tree ticks.
#include "analysis/TF_A_Select.h"
#include "analysis/TF_Convolve.h"
#include "analysis/TF_CreateRandom.h"
#include "formats/TF_ExportExcel.h"
#include "model/R4_RecordListModel.h"
#include "model/R4_Vocabulary.h"
#include "model/TF_EditRecord.h"
#include "model/TF_RecordList.h"
#include "model/TF_RecordListDialogs.h"
#include "shell/MainWindowFixture.h"
#include "support/ModalDriver.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class AssistantsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        Project = CurrentProject();
        Group = Project->Groups.front().get();
        Project->ActiveGroup = Group;
    }
    TRecord* AddRecord(const QString& keycode) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = Group;
        record->Offset = 1900;
        for (double value : {100.0, 120.0, 90.0}) {
            record->AppendRing(value, value, QString(), 1, 1, 2);
        }
        return Project->AddRecord(std::move(record));
    }
    /// Enables the commands of a menu as opening it does.
    void OpenMenu(const char* menu) {
        emit Window->findChild<QMenu*>(QString::fromLatin1(menu))->aboutToShow();
    }
    bool Enabled(const char* command) const {
        return Window->Command(QString::fromLatin1(command))->isEnabled();
    }
    /// The selection assistant's run to its result tree, by a keycode condition alone over all
    /// groups (the assistant keeps the conditions of its last use).
    static void SelectByKeycode(TF_A_Select& assistant, const QString& part) {
        assistant.B_ContinueClick();
        assistant.RB_AllGroups->click();
        assistant.B_ContinueClick();
        assistant.RB_ByConditions->click();
        assistant.B_ContinueClick();
        for (int item = 0; item < assistant.LB_Conditions->count(); ++item) {
            assistant.LB_Conditions->item(item)->setCheckState(Qt::Unchecked);
        }
        assistant.E_Keycode->setText(part);
        assistant.B_ContinueClick();
    }

    TProject* Project = nullptr;
    TGroup* Group = nullptr;
};

TEST_F(AssistantsTest, CommandsOpenTheirWindowsWhenTheProjectHasWhatTheyNeed) {
    OpenMenu("M_Edit");
    OpenMenu("M_Assistants");
    EXPECT_FALSE(Enabled("M_select"));
    EXPECT_FALSE(Enabled("M_Convolve"));
    EXPECT_TRUE(Enabled("M_CreateRandom"));
    TRecord* record = AddRecord(QStringLiteral("A1"));
    OpenMenu("M_Edit");
    OpenMenu("M_Assistants");
    EXPECT_TRUE(Enabled("M_select"));
    EXPECT_TRUE(Enabled("M_Convolve"));

    const std::pair<const char*, const char*> opens[] = {{"M_select", "TF_A_Select"},
                                                         {"M_Convolve", "TF_Convolve"},
                                                         {"M_CreateRandom", "TF_CreateRandom"}};
    for (const auto& [command, window] : opens) {
        QString shown;
        WhenModal<QDialog>([&shown](QDialog& dialog) { shown = dialog.objectName(); });
        Window->Command(QString::fromLatin1(command))->trigger();
        EXPECT_EQ(shown, QString::fromLatin1(window)) << command;
    }

    // Both take the record editor, which the sample keeps open.
    CopyRecord(record, &ScratchRecord());
    Window->RecordEditor->Start(&ScratchRecord(), record, ModeEditRecord);
    OpenMenu("M_Edit");
    OpenMenu("M_Assistants");
    EXPECT_FALSE(Enabled("M_CreateRandom"));
    EXPECT_FALSE(Enabled("M_Convolve"));
    Window->RecordEditor->reject();
}

TEST_F(AssistantsTest, MultipleHeadersAreEditedForExactlyTheRecordsTheResultTreeTicks) {
    TRecord* a1 = AddRecord(QStringLiteral("A1"));
    TRecord* b2 = AddRecord(QStringLiteral("B2"));
    TRecord* ab3 = AddRecord(QStringLiteral("AB3"));
    ab3->Selected = true;
    Window->Refresh();
    QStringList ticked;
    WhenModal<TF_A_Select>([&](TF_A_Select& assistant) {
        SelectByKeycode(assistant, QStringLiteral("a"));
        ticked = TickedKeycodes(*assistant.ResultTree());
        SetTick(*assistant.ResultTree(), ab3, false);
        SetTick(*assistant.ResultTree(), b2, true);
        WhenModal<TF_EditRecord>([](TF_EditRecord& editor) {
            editor.Core().SetRequired(TRequiredField::Species, QStringLiteral("PISY"));
            editor.accept();
        });
        assistant.B_Continue->click();
    });
    Window->Command(QStringLiteral("M_EditMultipleHeaders"))->trigger();
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("A1"), QStringLiteral("AB3")}));
    EXPECT_EQ(a1->Species, QStringLiteral("PISY"));
    EXPECT_EQ(b2->Species, QStringLiteral("PISY"));
    EXPECT_TRUE(ab3->Species.isEmpty());
    EXPECT_TRUE(Project->Modified);
    EXPECT_TRUE(b2->Selected);
    EXPECT_FALSE(ab3->Selected);
}

TEST_F(AssistantsTest, ACancelledSelectionEndsTheCommandThatStartedIt) {
    TRecord* record = AddRecord(QStringLiteral("A1"));
    record->Selected = true;
    HeaderDefinitions() = {{QStringLiteral("Keycode"), QStringLiteral("OAK"), true, 7}};
    OpenMenu("M_Edit");
    for (const char* command :
         {"M_Transform", "M_EditMultipleHeaders", "M_ApplyHeaderDefinition"}) {
        SCOPED_TRACE(command);
        Project->Modified = false;
        WhenModal<TF_A_Select>([](TF_A_Select& assistant) {
            ExpectNoModal(&assistant, "a window after the cancelled selection");
            assistant.B_Cancel->click();
        });
        Window->Command(QString::fromLatin1(command))->trigger();
        QCoreApplication::processEvents();
        EXPECT_FALSE(Project->Modified);
        EXPECT_EQ(record->Keycode, QStringLiteral("A1"));
    }
    HeaderDefinitions().clear();
}

TEST_F(AssistantsTest, TheExcelExportTakesTheRecordsSelectedByTheAssistant) {
    AddRecord(QStringLiteral("A1"));
    TRecord* b2 = AddRecord(QStringLiteral("B2"));
    AddRecord(QStringLiteral("AB3"));
    QStringList columns;
    WhenModal<TF_ExportExcel>([&columns, b2](TF_ExportExcel& dialog) {
        dialog.LB_Fields->item(static_cast<int>(TExcelField::Keycode))->setCheckState(Qt::Checked);
        dialog.RB_Selected->click();
        ASSERT_TRUE(dialog.B_SelectRecords->isEnabled());
        WhenModal<TF_A_Select>([b2](TF_A_Select& assistant) {
            SelectByKeycode(assistant, QStringLiteral("B"));
            SetTick(*assistant.ResultTree(), b2, false);
            assistant.B_Continue->click();
        });
        dialog.B_SelectRecords->click();
        for (int column = 1; column <= dialog.Sheet().ColumnCount(); ++column) {
            columns.append(dialog.Sheet().Text(1, column));
        }
    });
    Window->Command(QStringLiteral("M_ExportExcel"))->trigger();
    EXPECT_EQ(columns, QStringList{QStringLiteral("AB3")});
}

TEST_F(AssistantsTest, ARandomRecordJoinsTheRecordList) {
    WhenModal<TF_CreateRandom>([](TF_CreateRandom& dialog) {
        WhenModal<TF_EditRecord>([](TF_EditRecord& editor) { editor.reject(); });
        dialog.B_Create->click();
        dialog.B_Ok->click();
    });
    Window->Command(QStringLiteral("M_CreateRandom"))->trigger();
    ASSERT_EQ(Project->Records.size(), 1u);
    const TRecord* random = Project->Records.front().get();
    EXPECT_EQ(random->Keycode, QStringLiteral("RANDOM"));
    EXPECT_EQ(random->Length(), 100);
    EXPECT_TRUE(Window->RecordList->ListModel()->IndexOfRecord(random).isValid());
}

TEST_F(AssistantsTest, SeriesCalculationsMakeTheirTargetGroupWithTheRecordListsCommand) {
    AddRecord(QStringLiteral("A1"));
    WhenModal<TF_Convolve>([](TF_Convolve& assistant) {
        assistant.B_ContinueClick();
        WhenModal<TF_EditGroup>([](TF_EditGroup& group) {
            group.findChild<QComboBox*>()->setCurrentText(QStringLiteral("Earlywood"));
            group.accept();
        });
        assistant.B_New->click();
        EXPECT_EQ(assistant.CB_Target->currentText(), QStringLiteral("Earlywood"));
        assistant.LB_Rules->setCurrentRow(static_cast<int>(TConvolveRule::Earlywood));
        assistant.LB_RecordsA->item(0)->setCheckState(Qt::Checked);
        assistant.B_Continue->click();
    });
    Window->Command(QStringLiteral("M_Convolve"))->trigger();
    ASSERT_EQ(Project->Records.size(), 2u);
    const TRecord* early = Project->Records.back().get();
    EXPECT_EQ(early->Keycode, QStringLiteral("EW A1"));
    ASSERT_NE(early->Owner, nullptr);
    EXPECT_EQ(early->Owner->Name, QStringLiteral("Earlywood"));
    EXPECT_TRUE(Project->Modified);
    EXPECT_TRUE(Window->RecordList->ListModel()->IndexOfRecord(early).isValid());
}

} // namespace
