// The main window's import, export and copy commands of the exchange formats.
#include "formats/R4_Files.h"
#include "formats/TF_ExportFH.h"
#include "formats/TF_ExportTucson.h"
#include "formats/TF_ImportFH.h"
#include "formats/TF_ImportTucson.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_RecordListModel.h"
#include "model/R4_Settings.h"
#include "model/TF_RecordList.h"
#include "platform/R4_Dialogs.h"
#include "shell/MainWindowFixture.h"
#include "shell/TF_ROVAMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString SharedData = QStringLiteral(ROVA_SHARED_DATA);

class FormatCommandsTest : public MainWindowFixture {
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
        record->Offset = 1901;
        for (int i = 0; i < 12; ++i) {
            record->AppendRing(100 + i, 100 + i);
        }
        return Project->AddRecord(std::move(record));
    }
    /// Runs a command; act works on the modal dialog it opens.
    template <class TDialog>
    void RunWithDialog(const char* command, std::function<void(TDialog&)> act) {
        QTimer::singleShot(0, Window.get(), [this, act = std::move(act)] {
            auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ++DialogsShown;
            act(*dialog);
        });
        Window->Command(QString::fromLatin1(command))->trigger();
    }

    TProject* Project = nullptr;
    TGroup* Group = nullptr;
    int DialogsShown = 0;
};

TEST_F(FormatCommandsTest, ImportIsRefusedWhileTheActiveGroupIsFixedOrLocked) {
    // Were a dialog opened, this would close it and count it.
    QTimer::singleShot(0, Window.get(), [this] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++DialogsShown;
            dialog->reject();
        }
    });
    Group->Fixed = true;
    Window->Command(QStringLiteral("M_ImportFH"))->trigger();
    Group->Fixed = false;
    Group->Locked = true;
    Window->Command(QStringLiteral("SB_ImportTucson"))->trigger();
    EXPECT_EQ(DialogsShown, 0);
    EXPECT_EQ(Answers.Log,
              (QStringList{QStringLiteral("The active group is fixed and cannot be changed.\r\nTo "
                                          "change this group unlock it first."),
                           QStringLiteral("The active group is locked. Changes within this group "
                                          "are not possible.\r\nTo apply changes to the group it "
                                          "must be unlocked first!")}));
    EXPECT_FALSE(Project->Modified);
}

TEST_F(FormatCommandsTest, ImportCommandsFillTheActiveGroupAndRefresh) {
    const QString fh = SharedData + QLatin1String("/heidelberg/SET01.FH");
    const QString rwl = SharedData + QLatin1String("/tucson/ca533.rwl");
    if (!QFileInfo::exists(fh) || !QFileInfo::exists(rwl)) {
        GTEST_SKIP() << "no shared data folder";
    }
    RunWithDialog<TF_ImportFH>("SB_ImportFH", [&fh](TF_ImportFH& dialog) {
        dialog.ListFile(fh);
        dialog.AddRecords(true);
        dialog.accept();
    });
    const size_t fromFH = Project->Records.size();
    EXPECT_EQ(fromFH, 16u);
    RunWithDialog<TF_ImportTucson>("M_ImportTucson", [&rwl](TF_ImportTucson& dialog) {
        dialog.ListFile(rwl);
        dialog.accept();
    });
    EXPECT_EQ(DialogsShown, 2);
    EXPECT_GT(Project->Records.size(), fromFH);
    // In the active group and, after the refresh, in the record list.
    for (const auto& record : Project->Records) {
        EXPECT_EQ(record->Owner, Group) << record->Keycode.toStdString();
        EXPECT_TRUE(Window->RecordList->ListModel()->IndexOfRecord(record.get()).isValid());
    }
    EXPECT_TRUE(Project->Modified);
    EXPECT_TRUE(Answers.Log.isEmpty()) << Answers.Log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormatCommandsTest, ExportCommandsWriteTheProjectsRecords) {
    AddRecord(QStringLiteral("OAK1"));
    AddRecord(QStringLiteral("OAK2"));
    QTemporaryDir folder;
    const QString fh = folder.filePath(QStringLiteral("out.fh"));
    const QString rwl = folder.filePath(QStringLiteral("out.rwl"));
    RunWithDialog<TF_ExportFH>("SB_ExportFH", [&fh](TF_ExportFH& dialog) {
        ASSERT_TRUE(dialog.SaveTo(fh, false));
        dialog.accept();
    });
    RunWithDialog<TF_ExportTucson>("M_ExportTucson", [&rwl](TF_ExportTucson& dialog) {
        ASSERT_TRUE(dialog.SaveTo(rwl, false));
        dialog.accept();
    });
    EXPECT_EQ(DialogsShown, 2);
    for (const QString& file : {fh, rwl}) {
        TRecordList records;
        ASSERT_TRUE(ReadRecordFile(file, records).Ok()) << file.toStdString();
        ASSERT_EQ(records.size(), 2u) << file.toStdString();
        EXPECT_EQ(records[1]->Keycode.right(4), QLatin1String("OAK2"));
        EXPECT_EQ(records[1]->Offset, 1901);
        EXPECT_EQ(records[1]->Values[11], 111);
    }
}

TEST_F(FormatCommandsTest, CopyPutsTheSelectionOnTheClipboardInTheChosenFormat) {
    AddRecord(QStringLiteral("OAK1"))->Selected = true;
    AddRecord(QStringLiteral("OAK2"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    struct TCase {
        int Format;
        const char* Start; ///< empty: the clipboard keeps its text
    };
    for (const TCase& one :
         {TCase{1, "HEADER:\r\nKeycode=OAK1\r\n"}, TCase{3, "00OAK1  1901"}, TCase{2, ""}}) {
        clipboard->setText(QStringLiteral("before"));
        Settings().ClipboardFormat = one.Format;
        Window->Command(QStringLiteral("SB_Copy"))->trigger();
        const QString text = clipboard->text();
        if (*one.Start == 0) {
            EXPECT_EQ(text, QLatin1String("before"));
            continue;
        }
        EXPECT_TRUE(text.startsWith(QLatin1String(one.Start))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("OAK2"))) << one.Format;
    }
}

} // namespace
