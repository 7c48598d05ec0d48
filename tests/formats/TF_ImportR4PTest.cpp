// Merging another project through the main window's File menu.
#include "formats/TF_ImportR4P.h"
#include "formats/TF_FileBrowser.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_ProjectFile.h"
#include "shell/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ImportR4PTest : public MainWindowFixture {
protected:
    // The project to merge has a password, a lock flag, and an "Oaks" group with a mean value and
    // two 20-ring records starting at 1900. SaveProjectFile returns 0 on success.
    void SetUp() override {
        MainWindowFixture::SetUp();
        Project = CurrentProject();
        Project->ActiveGroup = Project->Groups.front().get();
        TProject other;
        other.Name = QStringLiteral("Other");
        ASSERT_TRUE(SetPassword(other, QStringLiteral("secret")));
        other.Locked = true;
        auto group = std::make_unique<TGroup>();
        group->Name = QStringLiteral("Oaks");
        group->HasMeanValue = true;
        TGroup* oaks = other.AddGroup(std::move(group));
        for (const char* keycode : {"OAK1", "OAK2"}) {
            auto record = std::make_unique<TRecord>();
            record->Keycode = QString::fromLatin1(keycode);
            record->Owner = oaks;
            record->Checked = true;
            record->Offset = 1900;
            for (int i = 0; i < 20; ++i) {
                record->AppendRing(50 + i, 50 + i);
            }
            other.AddRecord(std::move(record));
        }
        OtherFile = Folder.filePath(QStringLiteral("other.r4p"));
        ASSERT_EQ(SaveProjectFile(other, OtherFile), 0);
    }
    /// Opens the dialog through the File menu's command and works on it.
    void RunDialog(std::function<void(TF_ImportR4P&)> act) {
        bool shown = false;
        QTimer::singleShot(0, Window.get(), [&shown, act = std::move(act)] {
            auto* dialog = qobject_cast<TF_ImportR4P*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = true;
            act(*dialog);
            if (dialog->isVisible()) {
                dialog->B_Cancel->click();
            }
        });
        QAction* merge = Window->Command(QStringLiteral("M_MergeProject"));
        ASSERT_TRUE(merge->isVisible());
        merge->trigger();
        EXPECT_TRUE(shown);
    }

    QTemporaryDir Folder;
    QString OtherFile;
    TProject* Project = nullptr;
};

TEST_F(ImportR4PTest, TickedRecordMergesIntoTheActiveGroup) {
    const size_t before = Project->Records.size();
    RunDialog([this](TF_ImportR4P& dialog) {
        EXPECT_FALSE(dialog.P_Files->B_Info->isVisible()) << "a click lists the file already";
        dialog.ListFile(OtherFile);
        EXPECT_TRUE(dialog.CB_Info->isEnabled());
        EXPECT_TRUE(dialog.CB_AllData->isEnabled());
        // OK stays disabled until some node is ticked.
        EXPECT_FALSE(dialog.B_Ok->isEnabled());
        for (int row = 0; row < dialog.LB_Global->count(); ++row) {
            // Password entries of the listed file are kept out of the global list.
            EXPECT_FALSE(dialog.LB_Global->item(row)->text().startsWith(QLatin1String("Password")));
        }
        const QAbstractItemModel* tree = dialog.VST->model();
        ASSERT_EQ(tree->rowCount(), 1);
        const QModelIndex oaks = tree->index(0, 0);
        // The group node has three children: the two records and the mean value.
        ASSERT_EQ(tree->rowCount(oaks), 3); // two records and the mean value
        dialog.CB_AllData->click();
        // "All data" ticks every node, including the mean value at row 2.
        EXPECT_EQ(tree->index(2, 0, oaks).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        // A click on a node clears "All data" and applies to its subtree only.
        dialog.SetNodeTicked(oaks, false);
        EXPECT_FALSE(dialog.CB_AllData->isChecked());
        EXPECT_EQ(tree->index(1, 0, oaks).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        // Ticking OAK2 alone is enough to enable OK.
        dialog.SetNodeTicked(tree->index(1, 0, oaks), true);
        EXPECT_TRUE(dialog.B_Ok->isEnabled());
        dialog.CB_Info->setChecked(true);
        dialog.B_Ok->click();
    });
    ASSERT_EQ(Project->Records.size(), before + 1);
    const TRecord& merged = *Project->Records.back();
    EXPECT_EQ(merged.Keycode, QStringLiteral("OAK2"));
    EXPECT_EQ(merged.Owner, Project->ActiveGroup);
    EXPECT_EQ(Project->Name, QStringLiteral("Other"));
    // With CB_Info ticked, the project takes the other project's name but not its lock or
    // password, and is marked modified.
    EXPECT_FALSE(Project->Locked);
    EXPECT_TRUE(Project->Password.isEmpty());
    EXPECT_TRUE(Project->Modified);
    EXPECT_TRUE(Answers.Log.isEmpty()) << qPrintable(Answers.Log.join(QLatin1Char('\n')));
}

TEST_F(ImportR4PTest, LockedAndForeignFilesEnableNothing) {
    const QString notes = Folder.filePath(QStringLiteral("notes.xml"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><NOTES/>");
    file.close();
    TProject holder;
    // While holder has the lock on the other project's file, the dialog reports it as already
    // opened and lists nothing from it.
    ASSERT_TRUE(TakeLock(&holder, OtherFile));
    const size_t before = Project->Records.size();
    RunDialog([this, &notes](TF_ImportR4P& dialog) {
        // A file that is not a project enables no control and fills no tree rows.
        dialog.ListFile(notes);
        for (QWidget* control : std::initializer_list<QWidget*>{dialog.CB_Info, dialog.CB_Settings,
                                                                dialog.CB_AllData, dialog.B_Ok}) {
            EXPECT_FALSE(control->isEnabled()) << qPrintable(control->objectName());
        }
        EXPECT_EQ(dialog.VST->model()->rowCount(), 0);
        dialog.ListFile(OtherFile);
        EXPECT_FALSE(dialog.CB_Info->isEnabled());
        EXPECT_EQ(dialog.VST->model()->rowCount(), 0);
    });
    // The lock is released only after the dialog has closed.
    ReleaseLock(&holder);
    EXPECT_EQ(Answers.Log, QStringList{QStringLiteral("File ") + OtherFile +
                                       QStringLiteral(" is already opened!")});
    EXPECT_EQ(Project->Records.size(), before);
}

} // namespace
