#include "shell/TF_ROVAMain.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_ProjectFile.h"
#include "shell/R4_Dialogs.h"
#include "shell/R4_RecordClipboard.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        while (!OpenProjects().empty()) {
            CloseProject(OpenProjects().front().get());
        }
        StartModel();
        Window = std::make_unique<TF_ROVAMain>();
        Window->ApplyTexts();
        SetDialogService(&Answers);
    }
    void TearDown() override {
        SetDialogService(nullptr);
        Window.reset();
        ReleaseAllLocks();
    }
    TProject* AddProject(const QString& name, bool modified) {
        TProject* project = NewProject();
        project->Name = name;
        project->Modified = modified;
        return project;
    }
    TRecord* AddRecord(TProject& project, const QString& keycode) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = project.Groups.front().get();
        record->AppendRing(100, 100);
        return project.AddRecord(std::move(record));
    }
    void Answer(std::initializer_list<TAnswer> answers) { Answers.Answers = answers; }

    TScriptedDialogs Answers;
    std::unique_ptr<TF_ROVAMain> Window;
};

const QString SaveQuestionEnd = QStringLiteral(" was not saved yet.\r\nSave project now? => ");

} // namespace

TEST_F(MainWindowTest, CancelOnTheSecondOfThreeModifiedProjectsKeepsItCurrent) {
    CloseProject(CurrentProject());
    AddProject(QStringLiteral("P1"), true);
    TProject* second = AddProject(QStringLiteral("P2"), true);
    AddProject(QStringLiteral("P3"), true);
    Window->show();
    Answer({TAnswer::No, TAnswer::Cancel});
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(CurrentProject(), second);
    EXPECT_EQ(
        Answers.Log,
        (QStringList{QStringLiteral("Project P3") + SaveQuestionEnd + QStringLiteral("no"),
                     QStringLiteral("Project P2") + SaveQuestionEnd + QStringLiteral("cancel")}));
    EXPECT_EQ(OpenProjects().size(), 3u);
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("ROVA4 - P2 [")));
}

TEST_F(MainWindowTest, CloseProjectAsksToSaveAModifiedProject) {
    QTemporaryDir folder;
    TProject* project = CurrentProject();
    project->Name = QStringLiteral("Oaks");
    project->Modified = true;
    project->FileName = folder.filePath(QStringLiteral("oaks.r4p"));
    TProject* other = AddProject(QStringLiteral("Other"), false);
    SetCurrentProject(project);

    Answer({TAnswer::Cancel});
    EXPECT_FALSE(Window->CloseProjectCommand());
    EXPECT_EQ(OpenProjects().size(), 2u);
    EXPECT_EQ(CurrentProject(), project);

    Answer({TAnswer::Yes});
    EXPECT_TRUE(Window->CloseProjectCommand());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("oaks.r4p"))));
    ASSERT_EQ(OpenProjects().size(), 1u);
    EXPECT_EQ(CurrentProject(), other);
    // The saved file's lock went with the project.
    EXPECT_TRUE(CanOpenExclusively(folder.filePath(QStringLiteral("oaks.r4p"))));

    other->Modified = true;
    Answer({TAnswer::No});
    EXPECT_TRUE(Window->CloseProjectCommand());
    // The last project closed: a new empty one takes its place.
    ASSERT_EQ(OpenProjects().size(), 1u);
    EXPECT_NE(CurrentProject(), other);
    EXPECT_TRUE(CurrentProject()->Records.empty());
    EXPECT_EQ(Answers.Log.size(), 3);
}

TEST_F(MainWindowTest, ClosingAProjectLetsOtherWindowsDropItFirst) {
    TProject* project = CurrentProject();
    TProject* seen = nullptr;
    bool stillOpen = false;
    QObject::connect(Window.get(), &TF_ROVAMain::ProjectClosing, [&](TProject* closing) {
        seen = closing;
        stillOpen = !OpenProjects().empty() && OpenProjects().front().get() == closing;
    });
    EXPECT_TRUE(Window->CloseProjectCommand());
    EXPECT_EQ(seen, project);
    EXPECT_TRUE(stillOpen);
}

TEST_F(MainWindowTest, RecordCopiedAndPastedTwiceTakesTheNextCopyName) {
    TProject* project = CurrentProject();
    TRecord* a1 = AddRecord(*project, QStringLiteral("A1"));
    AddRecord(*project, QStringLiteral("Copy (1) of A1"));
    project->ActiveGroup = project->Groups.front().get();
    a1->Selected = true;
    Window->Command(QStringLiteral("SB_Copy"))->trigger();
    Window->Command(QStringLiteral("M_Paste"))->trigger();
    Window->Command(QStringLiteral("SB_Paste"))->trigger();
    ASSERT_EQ(project->Records.size(), 4u);
    EXPECT_EQ(project->Records[2]->Keycode, QStringLiteral("Copy (2) of A1"));
    EXPECT_EQ(project->Records[3]->Keycode, QStringLiteral("Copy (3) of A1"));
    EXPECT_TRUE(project->Modified);
    EXPECT_TRUE(Answers.Log.isEmpty());
}

TEST_F(MainWindowTest, PasteIntoAFixedOrLockedGroupIsRefusedWithItsMessage) {
    TProject* project = CurrentProject();
    AddRecord(*project, QStringLiteral("A1"))->Selected = true;
    TGroup* group = project->Groups.front().get();
    project->ActiveGroup = group;
    Window->CopyCommand();
    group->Fixed = true;
    Window->PasteCommand();
    group->Fixed = false;
    group->Locked = true;
    Window->PasteCommand();
    EXPECT_EQ(project->Records.size(), 1u);
    EXPECT_FALSE(project->Modified);
    EXPECT_EQ(
        Answers.Log,
        (QStringList{QStringLiteral("The active group is fixed and cannot be changed.\r\nTo "
                                    "change this group unlock it first."),
                     QStringLiteral("The active group is locked. Changes within this group are "
                                    "not possible.\r\nTo apply changes to the group it must be "
                                    "unlocked first!")}));
}

TEST_F(MainWindowTest, GraphModeButtonCyclesTheGraphWindows) {
    Window->show();
    QAction* screenMode = Window->Command(QStringLiteral("SB_ScreenMode"));
    Window->SetGraphMode(1);
    const QMdiSubWindow* expected[] = {Window->ExtGraph, Window->BarGraph, Window->YTGraph};
    for (const QMdiSubWindow* front : expected) {
        screenMode->trigger();
        EXPECT_EQ(Window->MdiArea->activeSubWindow(), front);
    }
    EXPECT_EQ(Window->GraphMode(), 1);
}

TEST_F(MainWindowTest, CommandsOfWindowsNotBuiltStayDisabled) {
    CurrentProject()->ActiveGroup = CurrentProject()->Groups.front().get();
    AddRecord(*CurrentProject(), QStringLiteral("A1"))->Selected = true;
    for (const char* name :
         {"M_ImportFH", "M_ExportTucson", "M_Print", "M_EditSample", "M_XDate"}) {
        QAction* command = Window->Command(QString::fromLatin1(name));
        ASSERT_NE(command, nullptr) << name;
        EXPECT_FALSE(command->isEnabled()) << name;
        EXPECT_FALSE(command->text().isEmpty()) << name;
    }
    EXPECT_TRUE(Window->Command(QStringLiteral("M_NewProject"))->isEnabled());
    EXPECT_EQ(Window->Command(QStringLiteral("M_NewProject"))->text(),
              QStringLiteral("&New Project"));
}
