/*
 * Drives the main window through MainWindowFixture: closing projects with save questions, copy and
 * paste, groups, the record editor, passwords, per-project settings, menus and the saved window
 * layout. Scripted answers in Answers.Answers are used in order by the program's message boxes,
 * and each question it asks lands in Answers.Log. Modal dialogs are handled by a zero-delay timer
 * that fires once the dialog's own event loop runs, so each test must queue its handler before the
 * command that opens the dialog. Several tests call commands directly to show that their guards
 * hold even when the menu action is disabled.
 */
#include "shell/TF_ROVAMain.h"
#include "analysis/TF_Filter.h"
#include "graphs/R4_Printer.h"
#include "graphs/TF_Print.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_RecordListModel.h"
#include "model/TF_EditRecord.h"
#include "model/TF_RecordList.h"
#include "platform/R4_Dialogs.h"
#include "shell/MainWindowFixture.h"
#include "shell/R4_RecordClipboard.h"
#include "shell/TF_SelectProject.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

class MainWindowTest : public MainWindowFixture {
protected:
    // The tests count a project made here among OpenProjects, and it becomes one of the projects
    // the main window asks about on close.
    TProject* AddProject(const QString& name, bool modified) {
        TProject* project = NewProject();
        project->Name = name;
        project->Modified = modified;
        return project;
    }
    // Owned by the project's first group, with a single ring of 100. That is why a recomputed mean
    // comes out as 100 in the transform test.
    TRecord* AddRecord(TProject& project, const QString& keycode) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = project.Groups.front().get();
        record->AppendRing(100, 100);
        return project.AddRecord(std::move(record));
    }
    // Replaces any answers left over from before. The message boxes use them in order.
    void Answer(std::initializer_list<TAnswer> answers) { Answers.Answers = answers; }
    /// Acts on the next modal dialog once it is shown (and counts it).
    void WhenDialogShows(std::function<void(QDialog&)> act) {
        // The single shot runs only once the modal dialog's nested event loop turns. At that point
        // activeModalWidget is that dialog. A failing ASSERT here leaves only the lambda, not the
        // test.
        QTimer::singleShot(0, Window.get(), [this, act = std::move(act)] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ++DialogsShown;
            act(*dialog);
        });
    }
    /// The first line edit of a dialog (its name box), with a new text.
    static void SetFirstLineEdit(QDialog& dialog, const QString& text) {
        // Takes the first line edit in findChildren order. The tests rely on this being the name
        // or password box.
        dialog.findChildren<QLineEdit*>().front()->setText(text);
    }
    const TRecordListModel& ListModel() const { return *Window->RecordList->ListModel(); }

    // Counts the dialogs reached by WhenDialogShows and by the WhenModal handlers that add to it,
    // so a test can prove no extra dialog appeared.
    int DialogsShown = 0;
};

const QString FixedMessage = QStringLiteral(
    "The active group is fixed and cannot be changed.\r\nTo change this group unlock it first.");

// The logged save question ends with this text followed by the answer word, as in "Project P3 … =>
// no".
const QString SaveQuestionEnd = QStringLiteral(" was not saved yet.\r\nSave project now? => ");

} // namespace

// Closing the window asks about the projects from the last one back. A Cancel stops the whole
// close: all three projects stay open and the one asked about last becomes current.
TEST_F(MainWindowTest, CancelOnTheSecondOfThreeModifiedProjectsKeepsItCurrent) {
    CloseProject(CurrentProject());
    AddProject(QStringLiteral("P1"), true);
    TProject* second = AddProject(QStringLiteral("P2"), true);
    AddProject(QStringLiteral("P3"), true);
    Window->show();
    // No answers P3 and Cancel answers P2, matching the order of the log below.
    Answer({TAnswer::No, TAnswer::Cancel});
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(CurrentProject(), second);
    EXPECT_EQ(
        Answers.Log,
        (QStringList{QStringLiteral("Project P3") + SaveQuestionEnd + QStringLiteral("no"),
                     QStringLiteral("Project P2") + SaveQuestionEnd + QStringLiteral("cancel")}));
    EXPECT_EQ(OpenProjects().size(), 3u);
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("ROVA4 - P2[*] [")));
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
    // Cancel on the save question leaves both projects open and this one current.
    EXPECT_FALSE(Window->CloseProjectCommand());
    EXPECT_EQ(OpenProjects().size(), 2u);
    EXPECT_EQ(CurrentProject(), project);

    Answer({TAnswer::Yes});
    // Yes saves to FileName before closing, so the file exists afterwards.
    EXPECT_TRUE(Window->CloseProjectCommand());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("oaks.r4p"))));
    ASSERT_EQ(OpenProjects().size(), 1u);
    EXPECT_EQ(CurrentProject(), other);
    // The saved file's lock went with the project.
    EXPECT_TRUE(CanOpenExclusively(folder.filePath(QStringLiteral("oaks.r4p"))));

    other->Modified = true;
    Answer({TAnswer::No});
    // No closes without saving. Because it was the last open project, an empty new project
    // replaces it.
    EXPECT_TRUE(Window->CloseProjectCommand());
    // The last project closed: a new empty one takes its place.
    ASSERT_EQ(OpenProjects().size(), 1u);
    EXPECT_NE(CurrentProject(), other);
    EXPECT_TRUE(CurrentProject()->Records.empty());
    EXPECT_EQ(Answers.Log.size(), 3);
}

// ProjectClosing is emitted while the closing project is still open, so listeners can detach from
// it before it goes.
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

// The existing "Copy (1) of A1" is skipped, so the two pastes (menu and speed button) take numbers
// 2 and 3. They are appended after the two records already there.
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
    // Copying first fills the clipboard, so each paste reaches the group check.
    Window->CopyCommand();
    group->Fixed = true;
    // A fixed group and a locked group each refuse with their own message. No record is added and
    // Modified stays false.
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
    // Starting from mode 1, each press brings the next graph window in front. After three presses
    // the mode is back to 1, so the cycle has three steps.
    Window->SetGraphMode(1);
    const QMdiSubWindow* expected[] = {Window->ExtGraph, Window->BarGraph, Window->YTGraph};
    for (const QMdiSubWindow* front : expected) {
        screenMode->trigger();
        EXPECT_EQ(Window->MdiArea->activeSubWindow(), front);
    }
    EXPECT_EQ(Window->GraphMode(), 1);
}

TEST_F(MainWindowTest, AssistantsOfTheActiveGroupWaitForItsRecords) {
    CurrentProject()->ActiveGroup = CurrentProject()->Groups.front().get();
    QMenu* assistants = Window->findChild<QMenu*>(QStringLiteral("M_Assistants"));
    ASSERT_NE(assistants, nullptr);
    // Both assistants are checked in both states: disabled while the active group owns nothing,
    // enabled once it owns one record.
    for (bool ownsRecords : {false, true}) {
        if (ownsRecords) {
            AddRecord(*CurrentProject(), QStringLiteral("A1"));
        }
        emit assistants->aboutToShow();
        for (const char* name : {"M_GridReport", "M_MissingRings"}) {
            QAction* command = Window->Command(QString::fromLatin1(name));
            ASSERT_NE(command, nullptr) << name;
            EXPECT_EQ(command->isEnabled(), ownsRecords) << name;
            EXPECT_FALSE(command->text().isEmpty()) << name;
        }
    }
    EXPECT_TRUE(Window->Command(QStringLiteral("M_NewProject"))->isEnabled());
    EXPECT_EQ(Window->Command(QStringLiteral("M_NewProject"))->text(),
              QStringLiteral("&New Project"));
}

TEST_F(MainWindowTest, PrintCommandTogglesThePrintWindowOrRefusesWithoutPrinter) {
    CurrentProject()->ActiveGroup = CurrentProject()->Groups.front().get();
    AddRecord(*CurrentProject(), QStringLiteral("A1"));
    QAction* print = Window->Command(QStringLiteral("M_Print"));
    ASSERT_NE(print, nullptr);
    // TScriptedDialogs logs the messages instead of showing them. It is removed again at the end
    // so later tests use the default service.
    TScriptedDialogs dialogs;
    SetDialogService(&dialogs);
    NoPrinter() = true;
    // Without a printer the command only reports it and the print window stays hidden.
    print->trigger();
    EXPECT_FALSE(PrintWindow().isVisible());
    ASSERT_EQ(dialogs.Log.size(), 1);
    EXPECT_TRUE(dialogs.Log.front().startsWith(QStringLiteral("There is no printer")));
    NoPrinter() = false;
    print->trigger();
    EXPECT_TRUE(PrintWindow().isVisible());
    // While it is open, the graphs' redraw renders its graph elements again.
    PrintWindow().AddYTGraphElement(100, -100, QStringLiteral("Test"), -10, 200, 20, 50, true, true,
                                    true, false, true, true, true);
    // A reference dynamic_cast throws std::bad_cast if the first page element is not a picture
    // graph.
    const auto& element = dynamic_cast<const TPictureGraph&>(*PrintWindow().Page.front());
    const QByteArray before = element.Picture;
    CurrentProject()->Records.front()->Keycode = QStringLiteral("RENAMED");
    // Renaming the record and refreshing must re-render the picture, so its bytes differ from the
    // copy taken before.
    Window->Refresh();
    EXPECT_NE(element.Picture, before);
    // Saved is set before the second toggle, which then hides the print window.
    PrintWindow().Saved = true;
    Window->Command(QStringLiteral("SB_Print"))->trigger();
    EXPECT_FALSE(PrintWindow().isVisible());
    SetDialogService(nullptr);
}

TEST_F(MainWindowTest, RecordListFollowsTheCurrentProject) {
    TProject* first = CurrentProject();
    first->ActiveGroup = first->Groups.front().get();
    AddRecord(*first, QStringLiteral("A1"))->Selected = true;
    Window->Refresh();
    EXPECT_EQ(Window->RecordListDock->widget(), Window->RecordList);
    EXPECT_EQ(ListModel().Project(), first);
    // The dock title counts the current project's records, for example "1 Objects" for A1 alone.
    EXPECT_EQ(Window->RecordListDock->windowTitle(), QStringLiteral("1 Objects"));

    TProject* second = AddProject(QStringLiteral("P2"), false);
    Window->MakeProjectCurrent(second);
    EXPECT_EQ(ListModel().Project(), second);
    EXPECT_EQ(Window->RecordListDock->windowTitle(), QStringLiteral("0 Objects"));

    Window->MakeProjectCurrent(first);
    Window->CopyCommand();
    // Copy and paste gives the first project a second record and marks it modified. That is why
    // closing it below asks a save question answered No.
    Window->PasteCommand();
    EXPECT_EQ(Window->RecordListDock->windowTitle(), QStringLiteral("2 Objects"));

    Answer({TAnswer::No});
    EXPECT_TRUE(Window->CloseProjectCommand());
    // Closing the first project leaves the second current, and the list follows it.
    EXPECT_EQ(ListModel().Project(), second);
    EXPECT_EQ(Window->RecordListDock->windowTitle(), QStringLiteral("0 Objects"));
}

TEST_F(MainWindowTest, NewGroupButtonsRebuildTheTreeOnce) {
    TProject* project = CurrentProject();
    TGroup* first = project->Groups.front().get();
    project->ActiveGroup = first;
    Window->Refresh();
    // Counts model resets, which proves that making a subgroup rebuilds the tree exactly once.
    int rebuilds = 0;
    QObject::connect(Window->RecordList->ListModel(), &QAbstractItemModel::modelReset,
                     [&rebuilds] { ++rebuilds; });

    WhenDialogShows([](QDialog& dialog) {
        dialog.findChild<QComboBox*>()->setEditText(QStringLiteral("Pines"));
        dialog.accept();
    });
    // The accepted dialog names the new group "Pines" below the active group and makes it active.
    // Its tree label shows its record count in brackets.
    Window->Command(QStringLiteral("SB_NewSubGroup"))->trigger();
    ASSERT_EQ(project->Groups.size(), 2u);
    TGroup* pines = project->Groups.back().get();
    EXPECT_EQ(pines->Name, QStringLiteral("Pines"));
    EXPECT_EQ(pines->Parent, first);
    EXPECT_EQ(project->ActiveGroup, pines);
    EXPECT_EQ(ListModel().data(ListModel().IndexOfGroup(pines), Qt::DisplayRole).toString(),
              QStringLiteral("Pines [0]"));
    EXPECT_EQ(rebuilds, 1);

    // Cancel takes the new group away again.
    WhenDialogShows([](QDialog& dialog) { dialog.reject(); });
    Window->Command(QStringLiteral("SB_NewGroup"))->trigger();
    EXPECT_EQ(project->Groups.size(), 2u);
    EXPECT_EQ(project->ActiveGroup, pines);

    // Below a fixed group no subgroup is made.
    pines->Fixed = true;
    // Below a fixed group the command only shows FixedMessage and opens no dialog, so DialogsShown
    // stays at 2.
    Window->Command(QStringLiteral("SB_NewSubGroup"))->trigger();
    EXPECT_EQ(project->Groups.size(), 2u);
    EXPECT_EQ(Answers.Log, QStringList{FixedMessage});
    EXPECT_EQ(DialogsShown, 2);
}

TEST_F(MainWindowTest, EditGroupGuardsAFixedGroupAndEditsAnOpenOne) {
    TProject* project = CurrentProject();
    TGroup* group = project->Groups.front().get();
    const QString name = group->Name;
    project->ActiveGroup = group;
    group->Fixed = true;
    Window->Refresh();
    QAction* editGroup = Window->Command(QStringLiteral("M_EditGroup"));
    EXPECT_FALSE(editGroup->isEnabled());
    // The record list's status panel reaches the command without the menu.
    Window->EditGroupCommand();
    EXPECT_EQ(Answers.Log, QStringList{FixedMessage});
    EXPECT_EQ(group->Name, name);
    EXPECT_FALSE(project->Modified);

    group->Fixed = false;
    Window->Refresh();
    ASSERT_TRUE(editGroup->isEnabled());
    // The group dialog's combo box holds the name. Accepting renames the group, marks the project
    // modified and relabels its tree item.
    WhenDialogShows([](QDialog& dialog) {
        dialog.findChild<QComboBox*>()->setEditText(QStringLiteral("Oaks"));
        dialog.accept();
    });
    editGroup->trigger();
    EXPECT_EQ(group->Name, QStringLiteral("Oaks"));
    EXPECT_TRUE(project->Modified);
    EXPECT_EQ(ListModel().data(ListModel().IndexOfGroup(group), Qt::DisplayRole).toString(),
              QStringLiteral("Oaks [0]"));
}

TEST_F(MainWindowTest, ProjectPropertiesNameTheProjectAndANewProjectGoesOnCancel) {
    TProject* project = CurrentProject();
    // The properties dialog's first line edit is the project name. The window title then carries
    // the name with the modified marker.
    WhenDialogShows([](QDialog& dialog) {
        SetFirstLineEdit(dialog, QStringLiteral("Oak study"));
        dialog.accept();
    });
    Window->Command(QStringLiteral("M_PWProperties"))->trigger();
    EXPECT_EQ(project->Name, QStringLiteral("Oak study"));
    EXPECT_TRUE(project->Modified);
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("ROVA4 - Oak study[*] [")));

    // Rejecting the new-project dialog removes the new project, leaving only the original one
    // current.
    WhenDialogShows([](QDialog& dialog) { dialog.reject(); });
    Window->Command(QStringLiteral("M_NewProject"))->trigger();
    EXPECT_EQ(OpenProjects().size(), 1u);
    EXPECT_EQ(CurrentProject(), project);

    WhenDialogShows([](QDialog& dialog) {
        SetFirstLineEdit(dialog, QStringLiteral("Pine study"));
        dialog.accept();
    });
    Window->Command(QStringLiteral("M_NewProject"))->trigger();
    ASSERT_EQ(OpenProjects().size(), 2u);
    EXPECT_EQ(CurrentProject()->Name, QStringLiteral("Pine study"));
    EXPECT_EQ(ListModel().Project(), CurrentProject());
    EXPECT_EQ(DialogsShown, 3);
}

TEST_F(MainWindowTest, EditSampleAppliesIntoTheSampleWhileTheWindowGoesOn) {
    TProject* project = CurrentProject();
    TGroup* group = project->Groups.front().get();
    project->ActiveGroup = group;
    TRecord* sample = AddRecord(*project, QStringLiteral("A1"));
    QAction* editSample = Window->Command(QStringLiteral("M_EditSample"));
    Window->Refresh();
    EXPECT_FALSE(editSample->isEnabled());

    // A group's mean value is not edited.
    group->HasMeanValue = true;
    project->Sample = group->MeanValue.get();
    Window->EditSampleCommand();
    EXPECT_EQ(Answers.Log, QStringList{QStringLiteral("Dynamic mean values cannot be edited!")});
    EXPECT_FALSE(Window->RecordEditorOpen());

    project->Sample = sample;
    Window->Refresh();
    ASSERT_TRUE(editSample->isEnabled());
    // The editor opens non-modal and writes each change straight into the sample. Opening it
    // already marks the project modified.
    editSample->trigger();
    ASSERT_TRUE(Window->RecordEditorOpen());
    EXPECT_TRUE(Window->RecordEditor->isVisible());
    EXPECT_FALSE(Window->RecordEditor->isModal());
    EXPECT_TRUE(project->Modified);
    Window->RecordEditor->Core().SetRequired(TRequiredField::Species, QStringLiteral("QUSP"));
    EXPECT_EQ(sample->Species, QStringLiteral("QUSP")); // applied at once

    // While it is open the project stays, and the editor serves no other record.
    EXPECT_FALSE(Window->CloseProjectCommand());
    EXPECT_FALSE(editSample->isEnabled());
    EXPECT_FALSE(Window->Command(QStringLiteral("M_EditMultipleHeaders"))->isEnabled());
    EXPECT_EQ(Answers.Log.last(), QStringLiteral("Please close the editor first!"));

    // Rejecting the editor puts back the sample's state from before it opened, so Species is empty
    // again.
    Window->RecordEditor->reject();
    EXPECT_FALSE(Window->RecordEditorOpen());
    EXPECT_TRUE(sample->Species.isEmpty()); // Cancel restores the sample
    EXPECT_TRUE(editSample->isEnabled());
}

TEST_F(MainWindowTest, DeletingTheEditedSampleClosesTheEditor) {
    TProject* project = CurrentProject();
    project->ActiveGroup = project->Groups.front().get();
    project->Sample = AddRecord(*project, QStringLiteral("A1"));
    Window->EditSampleCommand();
    ASSERT_TRUE(Window->RecordEditorOpen());
    // Deleting the record being edited closes the editor, and after that the project can close
    // without being blocked.
    project->DeleteRecord(project->Sample);
    EXPECT_FALSE(Window->RecordEditorOpen());
    EXPECT_FALSE(Window->RecordEditor->isVisible());
    EXPECT_TRUE(Window->CloseProjectCommand());
}

TEST_F(MainWindowTest, MultipleHeaderEditRefusesFixedOwnersAndEditsTheSelection) {
    TProject* project = CurrentProject();
    TGroup* group = project->Groups.front().get();
    project->ActiveGroup = group;
    TRecord* a1 = AddRecord(*project, QStringLiteral("A1"));
    TRecord* a2 = AddRecord(*project, QStringLiteral("A2"));
    TRecord* a3 = AddRecord(*project, QStringLiteral("A3"));
    a1->Selected = true;
    a3->Selected = true;
    group->Fixed = true;
    // Called before each attempt so the assistant works on the records selected above, A1 and A3.
    KeepSelectionInAssistant();
    // One selected record's owner is fixed, so the whole edit is refused with the locked-groups
    // message.
    Window->EditMultipleHeadersCommand();
    EXPECT_EQ(Answers.Log,
              QStringList{QStringLiteral("Some of the selected records are owned by locked "
                                         "groups!\r\nTo change this group unlock it first.")});

    group->Fixed = false;
    Window->Refresh();
    KeepSelectionInAssistant();
    // The multiple-header edit reuses the window's RecordEditor as a modal dialog. On accept, the
    // species goes only to the selected records, so A2 stays empty.
    WhenModal<TF_EditRecord>([this](TF_EditRecord& editor) {
        ++DialogsShown;
        EXPECT_EQ(&editor, Window->RecordEditor);
        editor.Core().SetRequired(TRequiredField::Species, QStringLiteral("PISY"));
        editor.accept();
    });
    Window->Command(QStringLiteral("M_EditMultipleHeaders"))->trigger();
    EXPECT_EQ(a1->Species, QStringLiteral("PISY"));
    EXPECT_TRUE(a2->Species.isEmpty());
    EXPECT_EQ(a3->Species, QStringLiteral("PISY"));
    EXPECT_FALSE(Window->RecordEditorOpen());
    EXPECT_EQ(DialogsShown, 1);
}

TEST_F(MainWindowTest, ALockedProjectIsSavedOnlyWithItsPassword) {
    QTemporaryDir folder;
    TProject* project = CurrentProject();
    project->FileName = folder.filePath(QStringLiteral("locked.r4p"));
    ASSERT_TRUE(Window->SaveProjectCommand());
    QFile file(project->FileName);
    // Reopens the file on each call, so every comparison sees what is on disk at that moment.
    const auto contents = [&file] {
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        file.close();
        return bytes;
    };
    const QByteArray saved = contents();
    ASSERT_TRUE(SetPassword(*project, QStringLiteral("oak")));
    project->Locked = true;
    project->Name = QStringLiteral("Changed");
    project->Modified = true;
    QAction* save = Window->Command(QStringLiteral("SB_SaveProject"));

    // A wrong password reports the error and leaves the file byte for byte as before, with the
    // project still modified.
    WhenDialogShows([](QDialog& dialog) {
        SetFirstLineEdit(dialog, QStringLiteral("elm"));
        dialog.accept();
    });
    save->trigger();
    EXPECT_EQ(Answers.Log, QStringList{QStringLiteral(
                               "The password is not correct.\r\nThe project was not saved!")});
    EXPECT_EQ(contents(), saved);
    EXPECT_TRUE(project->Modified);

    // Cancel in the password dialog: nothing saved, nothing said.
    WhenDialogShows([](QDialog& dialog) { dialog.reject(); });
    save->trigger();
    EXPECT_EQ(contents(), saved);
    EXPECT_EQ(Answers.Log.size(), 1);

    // The right password saves the changed name and clears Modified. Three password dialogs were
    // shown in all.
    WhenDialogShows([](QDialog& dialog) {
        SetFirstLineEdit(dialog, QStringLiteral("oak"));
        dialog.accept();
    });
    save->trigger();
    EXPECT_FALSE(project->Modified);
    EXPECT_TRUE(contents().contains("Changed"));
    EXPECT_EQ(Answers.Log.size(), 1);
    EXPECT_EQ(DialogsShown, 3);
}

TEST_F(MainWindowTest, ProjectPropertiesChangeTheLockOnlyOnOk) {
    TProject* project = CurrentProject();
    ASSERT_TRUE(SetPassword(*project, QStringLiteral("oak")));
    project->Locked = true;
    QAction* properties = Window->Command(QStringLiteral("M_EditProject"));
    // Untick "locked", give the password, then Cancel the properties.
    const auto untickThen = [this](bool accept) {
        WhenDialogShows([this, accept](QDialog& dialog) {
            WhenDialogShows([](QDialog& password) {
                SetFirstLineEdit(password, QStringLiteral("oak"));
                password.accept();
            });
            dialog.findChild<QCheckBox*>()->click();
            EXPECT_FALSE(dialog.findChild<QCheckBox*>()->isChecked());
            accept ? dialog.accept() : dialog.reject();
        });
    };
    untickThen(false);
    properties->trigger();
    // After Cancel the lock and password are unchanged, even though the password was given.
    EXPECT_TRUE(project->Locked);
    EXPECT_TRUE(PasswordMatches(*project, QStringLiteral("oak")));
    EXPECT_FALSE(PasswordMatches(*project, QString()));

    untickThen(true);
    properties->trigger();
    // After OK, unticking with the right password removes both the lock and the password.
    EXPECT_FALSE(project->Locked);
    EXPECT_TRUE(project->Password.isEmpty());
    EXPECT_EQ(DialogsShown, 4);
}

TEST_F(MainWindowTest, ProjectsCarryTheProgramsSettings) {
    QTemporaryDir folder;
    TProject* first = CurrentProject();
    // The save writes the program settings into the project file. Read back, the changed threshold
    // is there and untouched fields keep their factory values.
    Settings().StatisticsThresholdBP = 4.5;
    first->FileName = folder.filePath(QStringLiteral("first.r4p"));
    ASSERT_TRUE(Window->SaveProjectCommand());
    QFile file(first->FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TProject saved;
    ASSERT_EQ(ReadProject(saved, file), LoadOk);
    EXPECT_EQ(saved.Settings.StatisticsThresholdBP, 4.5);
    EXPECT_EQ(saved.Settings.YTGraphFontName, FactorySettings().YTGraphFontName);
    EXPECT_EQ(saved.Settings.Colors, FactorySettings().Colors);

    // Each project keeps the settings it had while it was current.
    TProject* second = NewProject();
    Window->Refresh();
    EXPECT_EQ(second->Settings.StatisticsThresholdBP, 4.5);
    Settings().StatisticsThresholdBP = 2;
    Window->MakeProjectCurrent(first);
    EXPECT_EQ(Settings().StatisticsThresholdBP, 4.5);
    Window->MakeProjectCurrent(second);
    EXPECT_EQ(Settings().StatisticsThresholdBP, 2);

    // Cloning gives the other project the settings in force now.
    Answers.Answers = {TAnswer::Yes};
    // Yes answers the question, and the select-project dialog's OK picks the first project. It
    // then receives the current value 2 and is marked modified.
    WhenDialogShows(
        [](QDialog& dialog) { qobject_cast<TF_SelectProject*>(&dialog)->B_Ok->click(); });
    Window->Command(QStringLiteral("M_CloneSettings"))->trigger();
    EXPECT_EQ(first->Settings.StatisticsThresholdBP, 2);
    EXPECT_TRUE(first->Modified);
}

TEST_F(MainWindowTest, AHandOverWaitsUntilTheModalWindowInFrontIsClosed) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("handed.r4p"));
    TProject handed;
    handed.Name = QStringLiteral("Handed");
    ASSERT_EQ(SaveProjectFile(handed, file), 0);
    TProject* before = CurrentProject();
    // The hand-over from another instance arrives while the properties dialog is modal. After 350
    // ms the project must still be unchanged, then the dialog is rejected.
    WhenDialogShows([this, &file, before](QDialog& dialog) {
        Window->InstanceStarted({file});
        QTimer::singleShot(350, &dialog, [&dialog, before] {
            EXPECT_EQ(CurrentProject(), before) << "no project switch under a modal window";
            dialog.reject();
        });
    });
    Window->Command(QStringLiteral("M_EditProject"))->trigger();
    QElapsedTimer waited;
    waited.start();
    // Events are pumped for up to 10 seconds until the deferred hand-over opens the file, or the
    // loop gives up.
    while (CurrentProject()->FileName != file && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(CurrentProject()->Name, QStringLiteral("Handed"));
}

TEST_F(MainWindowTest, TransformOpensTheIndexWindowOnTheSelectionAndRecomputesStatistics) {
    TProject* project = CurrentProject();
    TGroup* group = project->Groups.front().get();
    project->ActiveGroup = group;
    TRecord* a1 = AddRecord(*project, QStringLiteral("A1"));
    TRecord* a2 = AddRecord(*project, QStringLiteral("A2"));
    a1->Selected = true;
    group->Fixed = true;
    Window->Refresh();
    QAction* transform = Window->Command(QStringLiteral("M_Transform"));
    ASSERT_TRUE(transform->isEnabled());
    KeepSelectionInAssistant();
    // A fixed owner among the selection refuses the transform. A2's statistics are left alone, so
    // its Mean keeps -1.
    transform->trigger();
    EXPECT_EQ(Answers.Log,
              QStringList{QStringLiteral("Some of the selected records are owned by locked "
                                         "groups!\r\nTo change this group unlock it first.")});
    EXPECT_EQ(a2->Mean, -1);

    group->Fixed = false;
    KeepSelectionInAssistant();
    // Once the group is open, the filter dialog opens on the selection. Even after a reject, every
    // record's statistics are recomputed, so A2's mean becomes 100 from its single ring.
    WhenModal<TF_Filter>([this](TF_Filter& filter) {
        ++DialogsShown;
        filter.reject();
    });
    transform->trigger();
    EXPECT_EQ(DialogsShown, 1);
    EXPECT_EQ(a2->Mean, 100); // every record's statistics afterwards
    EXPECT_TRUE(project->Modified);
}

namespace {

/// The access key of a caption ("&File" -> 'f'), 0 when it has none.
QChar AccessKey(const QString& caption) {
    // A doubled "&&" is a literal ampersand: ++i plus the loop step skips both characters. For
    // example, "Save && &Exit" yields 'e'. A trailing '&' yields nothing, because i + 1 must stay
    // inside the string.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (caption[i + 1] != QLatin1Char('&')) {
                return caption[i + 1].toLower();
            }
            ++i;
        }
    }
    return QChar();
}

/// The access keys of these menu items (and of their submenus' items) tell them apart.
void ExpectDistinctAccessKeys(const QList<QAction*>& items, const QString& where) {
    // One map per menu level. Submenus are checked in their own recursive call, so the same key
    // may appear on different levels.
    QHash<QChar, QString> taken;
    for (const QAction* item : items) {
        // Hidden items and separators take no key that the user can press.
        if (!item->isVisible() || item->isSeparator()) {
            continue;
        }
        const QChar key = AccessKey(item->text());
        if (!key.isNull()) {
            EXPECT_FALSE(taken.contains(key))
                << where.toStdString() << ": " << item->text().toStdString() << " and "
                << taken.value(key).toStdString();
            taken.insert(key, item->text());
        }
        if (item->menu()) {
            ExpectDistinctAccessKeys(item->menu()->actions(), item->text());
        }
    }
}

} // namespace

TEST_F(MainWindowTest, TheMenuBarAndTheWindowMenuHaveDistinctAccessKeysInEveryLanguage) {
    const auto* windowMenu = Window->findChild<QMenu*>(QStringLiteral("M_Window"));
    ASSERT_NE(windowMenu, nullptr);
    // Each of the three languages is loaded and the texts are applied before checking.
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(LoadLanguageLibrary(language));
        Window->ApplyTexts();
        QList<QAction*> menuBar;
        for (QAction* menu : Window->menuBar()->actions()) {
            // The titles are copied into bare actions parented to the window, so the bar-level
            // check compares only the titles and does not descend into every menu.
            menuBar.append(new QAction(menu->text(), Window.get())); // the titles alone
        }
        ExpectDistinctAccessKeys(menuBar, QStringLiteral("menu bar"));
        ExpectDistinctAccessKeys(windowMenu->actions(), windowMenu->title());
    }
    // Language 2 is restored last, and under it the acquire menu is expected to read "&Acquire
    // Data".
    LoadLanguageLibrary(2);
    Window->ApplyTexts();
    const auto* acquire = Window->findChild<QMenu*>(QStringLiteral("M_Aquire"));
    ASSERT_NE(acquire, nullptr);
    EXPECT_EQ(acquire->menuAction()->text(), QStringLiteral("&Acquire Data"));
}

TEST_F(MainWindowTest, WindowMenuChecksTheOpenGraphWindowsAndBringsAClosedOneBack) {
    Window->show();
    // Closing a graph window only hides it. The menu's check marks follow visibility when it is
    // about to show.
    Window->BarGraph->close();
    QMenu* windowMenu = Window->findChild<QMenu*>(QStringLiteral("M_Window"));
    ASSERT_NE(windowMenu, nullptr);
    emit windowMenu->aboutToShow();
    EXPECT_TRUE(Window->Command(QStringLiteral("M_YTGraph"))->isChecked());
    EXPECT_TRUE(Window->Command(QStringLiteral("M_ExtGraph"))->isChecked());
    EXPECT_FALSE(Window->Command(QStringLiteral("M_BarGraph"))->isChecked());
    // Closing hid the window; choosing it in the menu brings it back in front.
    Window->Command(QStringLiteral("M_BarGraph"))->trigger();
    EXPECT_TRUE(Window->BarGraph->isVisible());
    EXPECT_EQ(Window->MdiArea->activeSubWindow(), Window->BarGraph);
    emit windowMenu->aboutToShow();
    EXPECT_TRUE(Window->Command(QStringLiteral("M_BarGraph"))->isChecked());
}

TEST_F(MainWindowTest, TheSaveKeySavesAndTheTitleAndStatusLineSayWhatHappened) {
    QTemporaryDir folder;
    TProject* project = CurrentProject();
    project->FileName = folder.filePath(QStringLiteral("keys.r4p"));
    project->Modified = true;
    Window->show();
    // The window must be active for the key sequence to reach the Save shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Window->Refresh();
    EXPECT_TRUE(Window->isWindowModified());
    QTest::keySequence(Window.get(), QKeySequence(QKeySequence::Save));
    EXPECT_TRUE(QFileInfo::exists(project->FileName));
    EXPECT_FALSE(Window->isWindowModified());
    EXPECT_EQ(Window->statusBar()->currentMessage(),
              QStringLiteral("Project saved: ") + project->FileName);
    // The other standard keys reach their commands too.
    EXPECT_EQ(Window->Command(QStringLiteral("M_Exit"))->shortcut(),
              QKeySequence(QKeySequence::Quit));
}

TEST_F(MainWindowTest, AnOpenedProjectIsShownWhereTheStoredTimeAxisShowsNoneOfIt) {
    const struct {
        int StoredFirstYear;
        int ShownFirstYear;
    } cases[] = {
        {-3000, 1700 - 5}, // far away: the sample, with the usual margin
        {1690, 1690},      // the records in view: the axis stays where the user put it
    };
    QTemporaryDir folder;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.StoredFirstYear);
        const QString file = folder.filePath(QStringLiteral("p%1.r4p").arg(test.StoredFirstYear));
        TProject* saved = NewProject();
        for (const int offset : {1700, 1720}) {
            AddRecord(*saved, QStringLiteral("R%1").arg(offset))->Offset = offset;
        }
        saved->Sample = saved->Records.front().get();
        // The axis the project and the program remember, whichever the opening applies.
        saved->Settings.YTGraphTOffset = test.StoredFirstYear;
        saved->Settings.BarGraphTOffset = test.StoredFirstYear;
        ASSERT_EQ(SaveProjectFile(*saved, file), 0);
        CloseProject(saved);
        Settings().YTGraphTOffset = test.StoredFirstYear;
        Settings().BarGraphTOffset = test.StoredFirstYear;
        Window->OpenProjectFile(file);
        ASSERT_EQ(CurrentProject()->FileName, file);
        EXPECT_EQ(Settings().YTGraphTOffset, test.ShownFirstYear);
        EXPECT_EQ(Settings().BarGraphTOffset, test.ShownFirstYear);
    }
}

TEST_F(MainWindowTest, AStoredPlaceBeyondTheScreenOpensWithinItsWorkArea) {
    // A place kept from a larger screen, partly beyond this one.
    Settings().MainX1 = 3000;
    Settings().MainY1 = -50;
    Settings().MainX2 = 5000;
    Settings().MainY2 = 4000;
    // The stored corners reach well beyond the screen and above its top. Applying them must fit
    // the window inside the available geometry.
    Window->ApplySettingsToWindows();
    const QRect area = Window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(Window->geometry())) << Window->geometry().x();
}

TEST_F(MainWindowTest, TheRecordListKeepsItsColumnWidthsFromOneRunToTheNext) {
    Window->FirstShow({});
    Window->RecordList->Tree()->header()->resizeSection(0, 211);
    Window->RecordList->Tree()->header()->resizeSection(6, 77);
    // A rebuild of the list keeps the user's column widths.
    Window->Refresh(); // a rebuild of the list keeps them too
    EXPECT_EQ(Window->RecordList->Tree()->header()->sectionSize(0), 211);
    EXPECT_EQ(Window->CloseDown(), 0);
    // The group-members column is hidden: it keeps a width to be shown with later.
    EXPECT_GT(Settings().ColWidth2, 0);

    Window.reset();
    // The in-memory settings are reset to factory values before a new window is built, so the
    // widths it shows must come from what CloseDown stored.
    Settings() = FactorySettings();
    Window = std::make_unique<TF_ROVAMain>();
    Window->FirstShow({});
    const QHeaderView* header = Window->RecordList->Tree()->header();
    EXPECT_EQ(header->sectionSize(0), 211);
    EXPECT_EQ(header->sectionSize(6), 77);
    Window->CloseDown();
}
