#include "analysis/TF_CreateRandom.h"
#include "formats/R4_Import.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "model/TF_EditRecord.h"
#include "platform/R4_Dialogs.h"
#include "support/ModalDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RandomWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        SetDialogService(&Answers);
        Project = NewProject();
        Group = Project->ActiveGroup;
        Project->Modified = false;
    }
    void TearDown() override {
        CloseProject(Project);
        SetDialogService(nullptr);
    }
    static std::vector<double> Values(const TRecord& record) {
        return std::vector<double>(record.Values.begin(), record.Values.end());
    }

    TScriptedDialogs Answers;
    TProject* Project = nullptr;
    TGroup* Group = nullptr;
    TF_EditRecord Editor;
};

TEST_F(RandomWindow, CreateDrawsARecordInTheActiveGroupWithTheHeaderOfTheEditor) {
    TF_CreateRandom dialog(Editor);
    int created = 0;
    QObject::connect(&dialog, &TF_CreateRandom::RecordCreated, [&created] { ++created; });
    dialog.SE_Length->setValue(300);
    dialog.SE_MinValue->setValue(20);
    dialog.SE_MaxValue->setValue(200);
    dialog.SE_Position->setValue(1500);

    dialog.Generator.seed(4711);
    WhenModal<TF_EditRecord>([](TF_EditRecord& editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edit Header"));
        editor.Core().SetRequired(TRequiredField::Keycode, QStringLiteral("NOISE1"));
        editor.accept();
    });
    dialog.B_Create->click();
    ASSERT_EQ(Project->Records.size(), 1u);
    const TRecord& first = *Project->Records[0];
    EXPECT_EQ(first.Keycode, QStringLiteral("NOISE1"));
    EXPECT_EQ(first.Owner, Group);
    EXPECT_EQ(first.Offset, 1500);
    ASSERT_EQ(first.Length(), 300);
    for (double value : Values(first)) {
        EXPECT_GE(value, 20);
        EXPECT_LE(value, 200);
    }
    EXPECT_TRUE(Project->Modified);
    EXPECT_EQ(created, 1);

    // The same seed draws the same values; a cancelled header keeps the record as "RANDOM".
    dialog.Generator.seed(4711);
    WhenModal<TF_EditRecord>([](TF_EditRecord& editor) { editor.reject(); });
    dialog.B_Create->click();
    ASSERT_EQ(Project->Records.size(), 2u);
    const TRecord& second = *Project->Records[1];
    EXPECT_EQ(second.Keycode, QStringLiteral("RANDOM"));
    EXPECT_EQ(Values(second), Values(first));
    EXPECT_EQ(created, 2);
}

TEST_F(RandomWindow, CreateIsRefusedBeforeAnyRecordWhenNothingCanBeDrawnOrTheGroupIsClosed) {
    const struct {
        const char* Name;
        int Min;
        std::function<void(TProject&)> Prepare;
        QString Message;
    } cases[] = {
        {"Min.Val. above Max.Val", 210, [](TProject&) {},
         QStringLiteral("Min.Val. is greater than Max.Val: no value can be drawn.")},
        {"no active group", 20, [](TProject& p) { p.ActiveGroup = nullptr; },
         ImportRefusalText(TImportRefusal::NoActiveGroup)},
        {"fixed group", 20, [](TProject& p) { p.ActiveGroup->Fixed = true; },
         ImportRefusalText(TImportRefusal::GroupFixed)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Answers.Log.clear();
        Group->Fixed = false;
        Project->ActiveGroup = Group;
        c.Prepare(*Project);
        TF_CreateRandom dialog(Editor);
        dialog.SE_MinValue->setValue(c.Min);
        dialog.SE_MaxValue->setValue(200);
        ExpectNoModal(&dialog, "the record editor");
        dialog.B_Create->click();
        EXPECT_TRUE(Project->Records.empty());
        EXPECT_EQ(Answers.Log, QStringList{c.Message});
    }
}

TEST_F(RandomWindow, TypingALengthOffersItAsTheFirstYear) {
    TF_CreateRandom dialog(Editor);
    QLineEdit* length = dialog.SE_Length->findChild<QLineEdit*>();
    length->selectAll();
    QTest::keyClicks(length, QStringLiteral("1850"));
    EXPECT_EQ(dialog.SE_Length->value(), 1850);
    EXPECT_EQ(dialog.SE_Position->value(), 1850);
}

} // namespace
