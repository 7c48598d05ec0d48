#include "model/R4_ProjectCommands.h"
#include "language/R4_Text.h"
#include "model/ProjectFixtures.h"
#include "model/R4_OpenFile.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// Dialogs with scripted answers that record what the commands showed.
class TScriptedDialogs : public TProjectDialogs {
public:
    QString AskSaveFileName(const QString& proposedName, const QString& folder) override {
        Proposed = proposedName;
        ProposedFolder = folder;
        return SaveName;
    }
    QString AskOpenFileName() override { return OpenName; }
    std::optional<QString> AskPassword() override {
        ++PasswordQuestions;
        return Password;
    }
    void ShowMessage(const QString& text) override { Messages.append(text); }
    void SetStatusText(const QString& text) override { StatusTexts.append(text); }
    bool RecordEditorOpen() override { return EditorOpen; }
    void AddToHistory(const QString& caption, const QString& fileName) override {
        History.append(caption + QLatin1Char('|') + fileName);
    }
    void Refresh() override { ++Refreshes; }
    TProgressSink* Progress() override { return nullptr; }

    QString SaveName;
    QString OpenName;
    std::optional<QString> Password;
    bool EditorOpen = false;
    QString Proposed;
    QString ProposedFolder;
    QStringList Messages;
    QStringList StatusTexts;
    QStringList History;
    int PasswordQuestions = 0;
    int Refreshes = 0;
};

class ProjectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        ASSERT_TRUE(folder.isValid());
        project = NewProject();
        project->Name = QStringLiteral("Site");
    }
    void TearDown() override {
        while (!OpenProjects().empty()) {
            CloseProject(OpenProjects().back().get());
        }
    }
    QString Path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    TProject* project = nullptr;
    TScriptedDialogs dialogs;
};

TEST_F(ProjectCommandsTest, SaveOfANewProjectAsksForANameFirst) {
    EXPECT_FALSE(SaveCommand(*project, dialogs)) << "cancelled save dialog";
    EXPECT_EQ(dialogs.Proposed, QStringLiteral("Site.r4p"));
    EXPECT_EQ(dialogs.ProposedFolder, QString());
    EXPECT_EQ(project->FileName, NotSavedFileName());

    dialogs.SaveName = Path(QStringLiteral("site.r4p"));
    project->Modified = true;
    ASSERT_TRUE(SaveCommand(*project, dialogs));
    EXPECT_EQ(project->FileName, dialogs.SaveName);
    EXPECT_FALSE(project->Modified);
    EXPECT_EQ(dialogs.History, QStringList{QStringLiteral("Site [") + dialogs.SaveName +
                                           QStringLiteral("]|") + dialogs.SaveName});
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    dialogs.SaveName = Path(QStringLiteral("other.r4p"));
    ASSERT_TRUE(SaveAsCommand(*project, dialogs));
    EXPECT_EQ(dialogs.ProposedFolder, folder.path()) << "Save As starts in the file's folder";
}

TEST_F(ProjectCommandsTest, LockedProjectSavesOnlyWithTheRightPassword) {
    const QString file = Path(QStringLiteral("locked.r4p"));
    ASSERT_EQ(SaveProject(*project, file), 0);
    project->Locked = true;
    project->Password = QStringLiteral("old plain");
    project->Modified = true;
    const QByteArray before = FileBytes(file);

    dialogs.Password = QStringLiteral("wrong");
    EXPECT_FALSE(SaveCommand(*project, dialogs));
    EXPECT_EQ(dialogs.Messages,
              QStringList{LoadText(515) + QStringLiteral("\r\n") + LoadText(516)});
    EXPECT_EQ(FileBytes(file), before) << "nothing is written";
    EXPECT_TRUE(project->Modified);

    dialogs.Password.reset();
    EXPECT_FALSE(SaveCommand(*project, dialogs)) << "cancelled password dialog";

    dialogs.Password = QStringLiteral("old plain");
    ASSERT_TRUE(SaveCommand(*project, dialogs));
    EXPECT_TRUE(IsStoredPasswordForm(project->Password));
    EXPECT_TRUE(FileBytes(file).contains("Password=\"$argon2id$"));
    EXPECT_FALSE(FileBytes(file).contains("old plain"));
    EXPECT_TRUE(PasswordMatches(*project, QStringLiteral("old plain")));
}

TEST_F(ProjectCommandsTest, FailedSaveShowsTheMessageAndKeepsFileNameAndModified) {
    const QString file = Path(QStringLiteral("kept.r4p"));
    ASSERT_EQ(SaveProject(*project, file), 0);
    project->Modified = true;
    dialogs.SaveName = Path(QStringLiteral("missing/folder/x.r4p"));
    EXPECT_FALSE(SaveAsCommand(*project, dialogs));
    EXPECT_EQ(dialogs.Messages, QStringList{LoadText(505)});
    EXPECT_EQ(project->FileName, file);
    EXPECT_TRUE(project->Modified);
    EXPECT_TRUE(dialogs.History.isEmpty());

    dialogs.Messages.clear();
    dialogs.EditorOpen = true;
    EXPECT_FALSE(SaveAsCommand(*project, dialogs));
    EXPECT_EQ(dialogs.Messages, QStringList{LoadText(608)});
}

TEST_F(ProjectCommandsTest, OpenResultsAndTheirMessages) {
    TProject* source = NewProject();
    FillSampleProject(*source, 3, 4);
    const QString good = Path(QStringLiteral("good.r4p"));
    ASSERT_EQ(SaveProjectFile(*source, good), 0);
    CloseProject(source);
    const QString bad = Path(QStringLiteral("bad.r4p"));
    ASSERT_TRUE(WriteBytes(bad, "not a project"));
    SetCurrentProject(project);

    struct TCase {
        QString File;
        int Result;
        QString Message;
    };
    const TCase cases[] = {
        {bad, LoadNotProjectFile, LoadText(503) + bad + QStringLiteral("\r\n") + LoadText(504)},
        {Path(QStringLiteral("missing.r4p")), LoadNotExclusive, LoadText(517)},
    };
    for (const TCase& c : cases) {
        dialogs.Messages.clear();
        dialogs.OpenName = c.File;
        EXPECT_EQ(OpenCommand(dialogs), c.Result);
        EXPECT_EQ(dialogs.Messages, QStringList{c.Message});
        EXPECT_EQ(CurrentProject(), project) << "the previous project stays current";
        EXPECT_EQ(OpenProjects().size(), 1u);
    }

    dialogs.OpenName = good;
    dialogs.Messages.clear();
    ASSERT_EQ(OpenCommand(dialogs), LoadOk);
    EXPECT_NE(CurrentProject(), project);
    EXPECT_EQ(CurrentProject()->Records.size(), 3u);
    EXPECT_EQ(dialogs.History.size(), 1);
    EXPECT_EQ(dialogs.StatusTexts.first(), LoadText(540));
    EXPECT_EQ(dialogs.StatusTexts.last(), QString());
    CurrentProject()->FileName = good;
    EXPECT_EQ(FileBytes(BackupFileName(*CurrentProject())), FileBytes(good));

    SetCurrentProject(project);
    EXPECT_EQ(OpenCommand(dialogs), LoadNotExclusive) << "the same file opened twice";
    EXPECT_EQ(dialogs.Messages, QStringList{LoadText(517)});

    dialogs.OpenName.clear();
    EXPECT_EQ(OpenCommand(dialogs), -1);
}

} // namespace
