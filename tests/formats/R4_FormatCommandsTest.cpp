// The main window's import, export and copy commands of the exchange formats.
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "formats/TF_ExportFH.h"
#include "formats/TF_ExportTucson.h"
#include "formats/TF_ImportFH.h"
#include "formats/TF_ImportFileList.h"
#include "formats/TF_ImportR3Grp.h"
#include "formats/TF_ImportRaw.h"
#include "formats/TF_ImportTucson.h"
#include "formats/TF_ImportWinDendro.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_RecordListModel.h"
#include "model/R4_Settings.h"
#include "model/TF_EditRecord.h"
#include "model/TF_RecordList.h"
#include "platform/R4_Dialogs.h"
#include "shell/MainWindowFixture.h"
#include "shell/TF_ROVAMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString SharedData = QStringLiteral(ROVA_SHARED_DATA);

// Runs the main window's commands against the fixture's current project. SetUp makes the project's
// first group active, so every import lands in a known group. The helpers script the modal dialogs
// and record editors that those commands open.
class FormatCommandsTest : public MainWindowFixture {
protected:
    // The base SetUp must run first because it builds the window and the project that
    // CurrentProject returns. The import commands take ActiveGroup as their target group, so it is
    // set before any test runs.
    void SetUp() override {
        MainWindowFixture::SetUp();
        Project = CurrentProject();
        Group = Project->Groups.front().get();
        Project->ActiveGroup = Group;
    }
    // Builds a record of twelve rings starting at offset 1901 and owned by the active group. Each
    // ring i is appended as 100 + i in both arguments, so the rings run from 100 to 111. The
    // project takes ownership and returns the stored pointer. The export test depends on the last
    // ring being 111.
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
        // The single shot is queued before the trigger because a command that opens a modal dialog
        // blocks inside the dialog's event loop. The queued call then runs inside that loop, finds
        // the dialog and hands it to act, which must close it or the trigger never returns. An
        // ASSERT in the lambda only leaves the lambda, so a missing dialog fails the test and
        // leaves DialogsShown unchanged.
        QTimer::singleShot(0, Window.get(), [this, act = std::move(act)] {
            auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ++DialogsShown;
            act(*dialog);
        });
        Window->Command(QString::fromLatin1(command))->trigger();
    }

    /// Closes the record editor that the next step opens: accepted or cancelled.
    static void AnswerEditor(bool accept) {
        // This is queued before the call that opens the editor, for the same reason as in
        // RunWithDialog: it fires once the editor's modal loop runs. Each call answers exactly one
        // editor, so it must be repeated before every step that opens one.
        QTimer::singleShot(0, [accept] {
            auto* editor = qobject_cast<TF_EditRecord*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            if (accept) {
                editor->accept();
            } else {
                editor->reject();
            }
        });
    }
    // Only the catras folder is checked. The Catras test then reads two named files inside it.
    bool HasCatrasFiles() const { return QFileInfo::exists(SharedData + QLatin1String("/catras")); }
    QStringList RecordKeycodes() const {
        QStringList keycodes;
        for (const auto& record : Project->Records) {
            keycodes.append(record->Keycode);
        }
        return keycodes;
    }

    // Both pointers are set by SetUp and point into the fixture's project, which owns them.
    TProject* Project = nullptr;
    TGroup* Group = nullptr;
    // Incremented by each queued handler that found its dialog, so a test can tell whether a
    // command opened one at all.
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
    // The first command meets only the Fixed flag. Fixed is then cleared before Locked is set, so
    // each flag produces its own message, in this order, in Answers.Log.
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
    // A refused import must leave the project unmodified.
    EXPECT_FALSE(Project->Modified);
}

TEST_F(FormatCommandsTest, ImportCommandsFillTheActiveGroupAndRefresh) {
    const QString fh = SharedData + QLatin1String("/heidelberg/SET01.FH");
    const QString rwl = SharedData + QLatin1String("/tucson/ca533.rwl");
    if (!QFileInfo::exists(fh) || !QFileInfo::exists(rwl)) {
        GTEST_SKIP() << "no shared data folder";
    }
    // The FH file is listed and all its records are moved to the chosen list with AddRecords(true)
    // before accept.
    RunWithDialog<TF_ImportFH>("SB_ImportFH", [&fh](TF_ImportFH& dialog) {
        dialog.ListFile(fh);
        dialog.AddRecords(true);
        dialog.accept();
    });
    const size_t fromFH = Project->Records.size();
    // The shared FH sample yields 16 records. The Tucson import only has to add more than that.
    EXPECT_EQ(fromFH, 16u);
    // The Tucson dialog is accepted right after listing, with no move step, and still adds
    // records.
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
    // An empty log means neither import asked a question or warned.
    EXPECT_TRUE(Answers.Log.isEmpty()) << Answers.Log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormatCommandsTest, OkWithAnEmptyImportListTakesTheSelectionOrSaysWhyNothingHappens) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("three.fh"));
    // Three one-ring blocks with keycodes A, B and C. Selecting list rows 1 and 2 later takes B
    // and C.
    ASSERT_TRUE(WriteTextLines(
        file, {QStringLiteral("HEADER:"), QStringLiteral("Keycode=A"), QStringLiteral("Length=1"),
               QStringLiteral("DATA:Tree"), QStringLiteral("5"), QStringLiteral("HEADER:"),
               QStringLiteral("Keycode=B"), QStringLiteral("Length=1"), QStringLiteral("DATA:Tree"),
               QStringLiteral("6"), QStringLiteral("HEADER:"), QStringLiteral("Keycode=C"),
               QStringLiteral("Length=1"), QStringLiteral("DATA:Tree"), QStringLiteral("7")}));
    // OLD is added first, so the imported records must follow it in the project's order.
    AddRecord(QStringLiteral("OLD"));
    bool stayedOpen = false;
    RunWithDialog<TF_ImportFH>("M_ImportFH", [&](TF_ImportFH& dialog) {
        // Nothing listed, nothing selected: the dialog says so and stays.
        dialog.B_Ok->click();
        // Read right after the click: OK with an empty choice must not close the dialog.
        stayedOpen = dialog.isVisible();
        // Records selected in the file's list are taken without the move button.
        dialog.ListFile(file);
        dialog.LV_Records->item(1)->setSelected(true);
        dialog.LV_Records->item(2)->setSelected(true);
        dialog.B_Ok->click();
    });
    EXPECT_TRUE(stayedOpen);
    // The second OK succeeds silently, so the log holds only the empty-choice notice.
    ASSERT_EQ(Answers.Log.size(), 1);
    EXPECT_TRUE(Answers.Log[0].startsWith(QStringLiteral("Nothing is chosen for import.")));
    EXPECT_EQ(RecordKeycodes(),
              (QStringList{QStringLiteral("OLD"), QStringLiteral("B"), QStringLiteral("C")}));

    // The new records are the record list's selection, the first of them current and in view,
    // and the status line says how many came into which group.
    QTreeView* tree = Window->RecordList->Tree();
    const TRecordListModel* model = Window->RecordList->ListModel();
    QStringList selected;
    for (const QModelIndex& index : tree->selectionModel()->selectedRows()) {
        selected.append(model->RecordAt(index)->Keycode);
    }
    EXPECT_EQ(selected, (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(model->RecordAt(tree->currentIndex())->Keycode, QStringLiteral("B"));
    // The current row is B, the first record imported, and its parent group row must be expanded
    // so B is actually visible.
    EXPECT_TRUE(tree->isExpanded(tree->currentIndex().parent()));
    EXPECT_EQ(Window->statusBar()->currentMessage(),
              QStringLiteral("2 records imported into group ") + Group->Name);
}

TEST_F(FormatCommandsTest, ExportCommandsWriteTheProjectsRecords) {
    // Two twelve-ring records go out through both export commands. Each file is then read back and
    // checked on its second record.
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
        // The same ReadRecordFile call with default options reads both the .fh and the .rwl file.
        ASSERT_TRUE(ReadRecordFile(file, TReadOptions(), records).Ok()) << file.toStdString();
        ASSERT_EQ(records.size(), 2u) << file.toStdString();
        // Only the last four characters are compared, so text that a format writes before the
        // keycode does not fail the check.
        EXPECT_EQ(records[1]->Keycode.right(4), QLatin1String("OAK2"));
        EXPECT_EQ(records[1]->Offset, 1901);
        // Index 11 is the twelfth ring, which AddRecord gave the value 100 + 11 = 111.
        EXPECT_EQ(records[1]->Values[11], 111);
    }
}

TEST_F(FormatCommandsTest, CopyPutsTheSelectionOnTheClipboardInTheChosenFormat) {
    // Only OAK1 is selected, so Copy must take OAK1 and leave OAK2 out in every format.
    AddRecord(QStringLiteral("OAK1"))->Selected = true;
    AddRecord(QStringLiteral("OAK2"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    struct TCase {
        int Format;
        const char* Start; ///< empty: the clipboard keeps its text
    };
    for (const TCase& one :
         {TCase{1, "HEADER:\r\nKeycode=OAK1\r\n"}, TCase{3, "00OAK1  1901"}, TCase{2, ""}}) {
        // The clipboard is reset to "before" each round, so the case with an empty Start can
        // detect that Copy wrote nothing.
        clipboard->setText(QStringLiteral("before"));
        Settings().ClipboardFormat = one.Format;
        Window->Command(QStringLiteral("SB_Copy"))->trigger();
        const QString text = clipboard->text();
        // An empty Start marks the format for which the clipboard must keep its previous text.
        if (*one.Start == 0) {
            EXPECT_EQ(text, QLatin1String("before"));
            continue;
        }
        EXPECT_TRUE(text.startsWith(QLatin1String(one.Start))) << text.toStdString();
        // OAK2 is not selected, so it must not appear in any format's text.
        EXPECT_FALSE(text.contains(QLatin1String("OAK2"))) << one.Format;
    }
}

TEST_F(FormatCommandsTest, CatrasImportListsFilesOnceAndAppliesTheTemplate) {
    if (!HasCatrasFiles()) {
        GTEST_SKIP() << "no shared data folder";
    }
    const QString akk = SharedData + QLatin1String("/catras/AKK00010.CAT");
    const QString obl = SharedData + QLatin1String("/catras/OBL10002.CAT");
    // OBL10002 is added first so the import meets it as a duplicate. The scripted No answer skips
    // the duplicate, so the project ends with this record plus AKK00010.
    AddRecord(QStringLiteral("OBL10002"));
    Answers.Answers = {TAnswer::No}; // "Skip record" for the duplicate
    RunWithDialog<TF_ImportCatras>("SB_ImportCatras", [&](TF_ImportCatras& dialog) {
        // With nothing previewed yet, both OK and Add are disabled.
        EXPECT_FALSE(dialog.B_Ok->isEnabled());
        EXPECT_FALSE(dialog.B_Add->isEnabled());
        dialog.PreviewFile(akk);
        // The preview is the record information: header and data.
        EXPECT_TRUE(dialog.M_Preview->toPlainText().contains(QLatin1String("AKK00010")));
        EXPECT_TRUE(dialog.M_Preview->toPlainText().contains(QLatin1String("200")));
        ASSERT_TRUE(dialog.B_Add->isEnabled());
        // AddPreviewed puts the file previewed last on the list.
        dialog.AddPreviewed();
        // The same file under a name that differs in letter case only is not listed again.
        dialog.PreviewFile(akk.toLower());
        dialog.AddPreviewed();
        dialog.PreviewFile(obl);
        dialog.AddPreviewed();
        // Three adds leave only two entries, in the order they were first added.
        EXPECT_EQ(dialog.ListedFiles(), (QStringList{akk, obl}));
        // The template's Location is applied to the imported record, as the check on read.Location
        // below shows.
        dialog.HeaderTemplate->Location = QStringLiteral("Amsterdam");
        dialog.B_Ok->click();
    });
    EXPECT_EQ(DialogsShown, 1);
    ASSERT_EQ(Project->Records.size(), 2u);
    // Index 1 holds the import, since index 0 is the OBL10002 record added in advance.
    const TRecord& read = *Project->Records[1];
    EXPECT_EQ(read.Keycode, QLatin1String("AKK00010"));
    EXPECT_EQ(read.Location, QLatin1String("Amsterdam"));
    EXPECT_EQ(read.Owner, Group);
    // The header gains a provenance line made of the source path and the file index 0.
    EXPECT_TRUE(
        read.Header.contains(QStringLiteral("Import_Catras ") + akk + QLatin1String(" Index 0")));
    EXPECT_TRUE(Project->Modified);
}

TEST_F(FormatCommandsTest, CatrasImportStopsAtAShortFileWithTheDialogOpen) {
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("good.cat"));
    const QString shortFile = folder.filePath(QStringLiteral("short.cat"));
    // The readable file is 128 bytes with two of them set, plus two trailing bytes. The short file
    // is only the first 60 bytes of the same block.
    QByteArray bytes(128, '\0');
    bytes[32] = 'G';
    bytes[44] = 1;
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes + QByteArray("\x0a\x00", 2));
    file.close();
    QFile broken(shortFile);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(bytes.left(60));
    broken.close();
    RunWithDialog<TF_ImportCatras>("M_ImportCatras", [&](TF_ImportCatras& dialog) {
        dialog.PreviewFile(good);
        dialog.AddPreviewed();
        // A file too short for its header shows no preview and cannot be added through it.
        dialog.PreviewFile(shortFile);
        EXPECT_FALSE(dialog.B_Add->isEnabled());
        // Putting the short file on LV_List directly bypasses the disabled Add button, so OK has
        // to deal with it.
        dialog.LV_List->addItem(shortFile);
        dialog.B_Ok->click();
        // OK stops at the short file and keeps the dialog open. The record already read from
        // good.cat stays in the project even after reject.
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    ASSERT_EQ(Project->Records.size(), 1u);
    EXPECT_EQ(Project->Records[0]->Keycode, QLatin1String("G"));
    ASSERT_EQ(Answers.Log.size(), 1);
    // The single message starts with the short file's path.
    EXPECT_TRUE(Answers.Log[0].startsWith(shortFile)) << Answers.Log[0].toStdString();
}

TEST_F(FormatCommandsTest, HemmenhofenImportAndExport) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("site.m"));
    ASSERT_TRUE(WriteTextLines(
        file, {QStringLiteral(".   12  TE7        Bodman          QU M  14 WK     5  1901"),
               QStringLiteral(" 100 2001234   5 999"),
               QStringLiteral(".   13  +TE7                          -            2  1950"),
               QStringLiteral(" 900   1   1   0 950   1   1   0")}));
    // Two series are imported from one hand-written file. The first series is then exported
    // through the Hemmenhofen mode of the FH export dialog and read back.
    RunWithDialog<TF_ImportHemmenhofen>("SB_ImportHemmenhofen", [&](TF_ImportHemmenhofen& dialog) {
        dialog.PreviewFile(file);
        EXPECT_TRUE(dialog.M_Preview->toPlainText().startsWith(QLatin1String(".   12")));
        dialog.AddPreviewed();
        dialog.B_Ok->click();
    });
    ASSERT_EQ(Project->Records.size(), 2u);
    const TRecord& series = *Project->Records[0];
    EXPECT_EQ(series.Keycode, QLatin1String("TE7.m12"));
    EXPECT_EQ(series.Length(), 5);
    EXPECT_EQ(series.Values[2], 1234);
    // The provenance line uses "Import_HemmenHofen=" followed by the path and index 0.
    EXPECT_TRUE(series.Header.contains(QStringLiteral("Import_HemmenHofen=") + file +
                                       QLatin1String(" Index 0")));
    // Depths all 1: the chronology flag is recomputed and comes out false.
    EXPECT_EQ(Project->Records[1]->Keycode, QLatin1String("TE7.m13"));
    EXPECT_FALSE(Project->Records[1]->Chrono);

    const QString exported = folder.filePath(QStringLiteral("out.m"));
    RunWithDialog<TF_ExportFH>("M_ExportHem", [&](TF_ExportFH& dialog) {
        // M_ExportHem opens TF_ExportFH in its Hemmenhofen mode, which hides the ring-info
        // checkbox.
        EXPECT_EQ(dialog.Mode, TF_ExportFH::Hemmenhofen);
        EXPECT_FALSE(dialog.CB_RingInfo->isVisible());
        ASSERT_TRUE(dialog.SaveTo(exported, false));
        dialog.accept();
    });
    TRecordList back;
    // The export is read back with the Hemmenhofen reader and compared with the first imported
    // series: keycode, location, values and offset.
    ASSERT_TRUE(ReadHemmenhofenFile(exported, back).Ok());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->Keycode, series.Keycode);
    EXPECT_EQ(back[0]->Location, series.Location);
    EXPECT_EQ(back[0]->Values.items(), series.Values.items());
    EXPECT_EQ(back[0]->Offset, 1901);
}

TEST_F(FormatCommandsTest, WinDendroImportTakesTheTickedTrees) {
    const QString file = SharedData + QLatin1String("/windendro/IRA1-5(Kelcey).TXT");
    if (!QFileInfo::exists(file)) {
        GTEST_SKIP() << "no shared data folder";
    }
    RunWithDialog<TF_ImportWinDendro>("M_ImportWinDendro", [&](TF_ImportWinDendro& dialog) {
        dialog.ListFile(file);
        // Each row shows a tree's keycode with its ring count in brackets, so the first tree is
        // "3" with 67 rings.
        ASSERT_EQ(dialog.LV_Trees->count(), 6);
        EXPECT_EQ(dialog.LV_Trees->item(0)->text(), QLatin1String("3 [67]"));
        // With row 1 unticked, five of the six trees are imported.
        dialog.LV_Trees->item(1)->setCheckState(Qt::Unchecked);
        dialog.HeaderTemplate->Species = QStringLiteral("PCAB");
        dialog.accept();
    });
    ASSERT_EQ(Project->Records.size(), 5u);
    // With row 1 unticked, the project's second record comes from the list's third row.
    EXPECT_EQ(Project->Records[1]->Keycode, QLatin1String("1"));
    EXPECT_EQ(Project->Records[1]->Species, QLatin1String("PCAB"));
    EXPECT_EQ(Project->Records[1]->EndYear(), 1997);
    // The provenance line names the file and index 0 of the first imported tree.
    EXPECT_TRUE(Project->Records[0]->Header.contains(QStringLiteral("Import_WinDendro=") + file +
                                                     QLatin1String(" Index 0")));
}

TEST_F(FormatCommandsTest, GroupFileImportWithMovedMembers) {
    QTemporaryDir folder;
    const QString members = folder.filePath(QStringLiteral("moved"));
    QDir().mkpath(members);
    // A1 and B1 are written under "moved" and C1 nowhere, so only two of the three members can be
    // found.
    for (const char* keycode : {"A1", "B1"}) {
        ASSERT_TRUE(WriteTextLines(
            QDir(members).filePath(QLatin1String(keycode) + QLatin1String(".fh")),
            {QStringLiteral("HEADER:"), QStringLiteral("Keycode=") + QLatin1String(keycode),
             QStringLiteral("DateEnd=1990"), QStringLiteral("DATA:Tree"),
             QStringLiteral("   100   110   120")}));
    }
    const QString groupFile = folder.filePath(QStringLiteral("oaks.grp"));
    // Each member entry holds an old path and a keycode, followed by other lines. The assertions
    // show that an entry's year overrides the member file's DateEnd (A1 ends in 1995 though its
    // file says 1990), and that X or - sets the record's Checked flag.
    ASSERT_TRUE(WriteTextLines(groupFile, {QStringLiteral("ROVA 2.0 Group file"),
                                           QStringLiteral("Oaks of the lake"),
                                           QString(),
                                           QString(),
                                           QStringLiteral("C:\\old\\A1.fh"),
                                           QStringLiteral("A1"),
                                           QString(),
                                           QStringLiteral("1"),
                                           QStringLiteral("1995"),
                                           QStringLiteral("X"),
                                           QStringLiteral("D:\\else\\B1.fh"),
                                           QStringLiteral("B1"),
                                           QString(),
                                           QStringLiteral("1"),
                                           QStringLiteral("1990"),
                                           QStringLiteral("-"),
                                           QStringLiteral("/gone/C1.fh"),
                                           QStringLiteral("C1"),
                                           QString(),
                                           QStringLiteral("1"),
                                           QStringLiteral("1990"),
                                           QStringLiteral("X")}));
    RunWithDialog<TF_ImportR3Grp>("M_ImportR32Grp", [&](TF_ImportR3Grp& dialog) {
        dialog.ShowGroupFile(groupFile);
        EXPECT_TRUE(dialog.M_Info->toPlainText().contains(QLatin1String("Name: oaks.grp")));
        ASSERT_EQ(dialog.Members->rowCount(), 3);
        // Returns the row's status icon as an image, so the marks can be compared without knowing
        // what they look like.
        const auto mark = [&dialog](int row) {
            const QModelIndex status = dialog.Members->index(row, TGroupEntryModel::ColumnStatus);
            return qvariant_cast<QIcon>(dialog.Members->data(status, Qt::DecorationRole))
                .pixmap(16)
                .toImage();
        };
        // Before the search, row 0's old path does not exist, so this image serves as the
        // "missing" mark.
        const QImage missingMark = mark(0);
        dialog.SelectAll();
        // SearchFolder returns only after it has finished. Stop is then disabled, A1's file name
        // points into the moved folder and its mark has changed, while C1 keeps the missing mark.
        dialog.SearchFolder(folder.path());
        EXPECT_FALSE(dialog.B_Stop->isEnabled());
        EXPECT_EQ(dialog.Members->Entries()[0].FileName,
                  QDir(members).filePath(QStringLiteral("A1.fh")));
        EXPECT_NE(mark(0), missingMark);
        EXPECT_EQ(mark(2), missingMark);
        dialog.accept();
    });
    // Only the two found members become records. C1 is left out without any message, since the log
    // stays empty.
    ASSERT_EQ(Project->Records.size(), 2u);
    // The import creates a new top-level group named after the file and makes it the active group.
    TGroup* imported = Project->ActiveGroup;
    ASSERT_NE(imported, Group);
    EXPECT_EQ(imported->Name, QLatin1String("oaks.grp"));
    EXPECT_EQ(imported->Parent, nullptr);
    EXPECT_EQ(Project->Records[0]->Owner, imported);
    EXPECT_EQ(Project->Records[0]->EndYear(), 1995);
    EXPECT_TRUE(Project->Records[0]->Checked);
    EXPECT_FALSE(Project->Records[1]->Checked);
    EXPECT_TRUE(Answers.Log.isEmpty()) << Answers.Log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormatCommandsTest, RawImportReadsThePaneAfterTheRecordEditor) {
    RunWithDialog<TF_ImportRaw>("SB_ImportRaw", [&](TF_ImportRaw& dialog) {
        // The text mixes a comma decimal and a word. The accepted import rewrites the pane as
        // 145.5 and takes only the numbers 123, 145.5 and 98.
        dialog.M_Source->setPlainText(QStringLiteral("123 145,5 word 98"));
        // Cancel in the record editor cancels the import.
        AnswerEditor(false);
        // ImportText opens the record editor first. Rejecting the editor makes ImportText return
        // false and add nothing.
        EXPECT_FALSE(dialog.ImportText(*Project));
        EXPECT_TRUE(Project->Records.empty());
        AnswerEditor(true);
        EXPECT_TRUE(dialog.ImportText(*Project));
        EXPECT_EQ(dialog.M_Source->toPlainText(), QLatin1String("123 145.5 word 98"));
        // A negative number is named, and nothing is added.
        dialog.M_Source->setPlainText(QStringLiteral("10 -4 20"));
        AnswerEditor(true);
        // The single negative value rejects the whole text: ImportText returns false, the dialog
        // stays open and the message names -4.
        EXPECT_FALSE(dialog.ImportText(*Project));
        EXPECT_TRUE(dialog.isVisible());
        dialog.B_Close->click();
    });
    ASSERT_EQ(Project->Records.size(), 1u);
    const TRecord& record = *Project->Records[0];
    // The editor was accepted unchanged, so the record keeps the placeholder keycode and starts at
    // offset 1.
    EXPECT_EQ(record.Keycode, QLatin1String("--> Enter Keycode here <--"));
    EXPECT_EQ(record.Values.items(), (std::vector<double>{123, 145.5, 98}));
    EXPECT_EQ(record.Offset, 1);
    EXPECT_EQ(record.Owner, Group);
    EXPECT_TRUE(Window->RecordList->ListModel()->IndexOfRecord(&record).isValid());
    ASSERT_EQ(Answers.Log.size(), 1);
    EXPECT_TRUE(Answers.Log[0].contains(QLatin1String("-4"))) << Answers.Log[0].toStdString();
}

TEST(ReadOptionsTest, FromSettingsCopiesWhatTheReadersTake) {
    // Settings() is shared state, so it is reset to the factory values both before and after the
    // test. With factory settings, the result must equal a default TReadOptions.
    Settings() = FactorySettings();
    EXPECT_EQ(ReadOptionsFromSettings(), TReadOptions());
    Settings().MissingRingValue = 7;
    Settings().UseYearZero = true;
    Settings().TucsonMeanValue = 1000;
    Settings().RoundLMXDistances = false;
    Settings().StatisticsWeiserMinBel = 2;
    // The five settings changed above must appear in the options; StatisticsWeiserMinBel ends up
    // as SignatureMinDepth.
    const TReadOptions expected{.MissingRingValue = 7,
                                .UseYearZero = true,
                                .TucsonMeanValue = 1000,
                                .RoundLMXDistances = false,
                                .SignatureMinDepth = 2};
    EXPECT_EQ(ReadOptionsFromSettings(), expected);
    Settings() = FactorySettings();
}

} // namespace
