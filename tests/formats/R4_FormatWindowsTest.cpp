/*
 * Tests the format windows on their own, without a main window: the info window and its number
 * formatting, the folder browser, and the FH and Tucson import and export dialogs. The fixture
 * resets settings, creates a project and installs a scripted dialog service whose queued answers
 * and log stand in for the user's replies. TearDown removes that service, closes the project and
 * restores the C locale, which one test changes. Most tests call dialog methods such as ListFile,
 * ImportChosen, ImportTicked or SaveTo directly, then check the project's keycodes and the logged
 * messages.
 */
#include "formats/R4_RecordInfo.h"
#include "formats/R4_TextFile.h"
#include "formats/TF_ExportFH.h"
#include "formats/TF_ExportTucson.h"
#include "formats/TF_FileBrowser.h"
#include "formats/TF_ImportFH.h"
#include "formats/TF_ImportTucson.h"
#include "formats/TF_Info.h"
#include "model/ProjectFixtures.h"
#include "model/R4_Objects.h"
#include "model/R4_RecordListModel.h"
#include "model/R4_Settings.h"
#include "model/TF_RecordList.h"
#include "platform/R4_Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

class FormatWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        project = NewProject();
        SetDialogService(&dialogs);
    }
    // The locale is reset because InfoNumbers sets German and QLocale::setDefault applies to the
    // whole process.
    void TearDown() override {
        SetDialogService(nullptr);
        CloseProject(project);
        QLocale::setDefault(QLocale::c());
    }
    // Appends length rings that all have the same value, owned by the active group. The project
    // takes ownership and returns the stored pointer.
    TRecord* AddRecord(const QString& keycode, int offset, int length, double value = 100) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Offset = offset;
        record->Owner = project->ActiveGroup;
        for (int i = 0; i < length; ++i) {
            record->AppendRing(value, value);
        }
        return project->AddRecord(std::move(record));
    }
    // The text is split at '\n' into lines. The write result is not checked, so a failed write
    // only shows up in the test that reads the file.
    QString FileWith(const QString& name, const QString& text) {
        const QString file = folder.filePath(name);
        WriteTextLines(file, text.split(QLatin1Char('\n')));
        return file;
    }
    QStringList Keycodes() const { return RecordKeycodes(*project); }

    TProject* project = nullptr;
    TScriptedDialogs dialogs;
    QTemporaryDir folder;
};

TEST_F(FormatWindowsTest, InfoNumbers) {
    // Up to five significant digits are kept (123.456 gives "123.46", 12345.6 gives "12346"). From
    // 1E+005 up, and for values as small as 0.000001, an exponent with three digits is used.
    // 99999.6 rounds up into that form.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {-1, "-1"},
        {1.5, "1.5"},
        {123.456, "123.46"},
        {12345.6, "12346"},
        {99999.6, "1E+005"},
        {100000, "1E+005"},
        {-100000, "-1E+005"},
        {1234567, "1.2346E+006"},
        {0.00012345, "0.00012345"},
        {0.000001, "1E-006"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatInfoNumber(value), QLatin1String(text)) << value;
    }
    QLocale::setDefault(QLocale(QLocale::German));
    // The decimal sign follows the default QLocale, so German gives a comma.
    EXPECT_EQ(FormatInfoNumber(1.5), QLatin1String("1,5"));
}

TEST_F(FormatWindowsTest, InfoHeaderYearsAndValidRings) {
    struct TCase {
        int Offset;
        int Length;
        const char* Start;
        const char* End;
    };
    // Each case lists the start and end years. Offset 1900 with 50 rings gives 1900 to 1949.
    // Offset 0 with 10 rings gives -1 to 9, and offset -20 gives -21 to -12.
    const TCase cases[] = {{1900, 50, "Start Year 1900", "End Year   1949"},
                           {0, 10, "Start Year -1", "End Year   9"},
                           {-20, 10, "Start Year -21", "End Year   -12"}};
    for (const TCase& one : cases) {
        TRecord* record = AddRecord(QStringLiteral("R"), one.Offset, one.Length);
        QStringList lines;
        InfoHeaderLines(*record, lines);
        EXPECT_TRUE(lines.contains(QLatin1String(one.Start)))
            << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines.contains(QLatin1String(one.End)));
        EXPECT_TRUE(lines.contains(QStringLiteral("Length     %1").arg(one.Length)));
        // The header lines always end with an empty line.
        EXPECT_EQ(lines.last(), QString());
    }
    TRecord* valid = AddRecord(QStringLiteral("V"), 1900, 20);
    valid->UseValidRingsOnly = true;
    valid->FirstValidRing = 5;
    QStringList lines;
    InfoHeaderLines(*valid, lines);
    // FirstValidRing is printed with its year, 1900 + 5 = 1905.
    EXPECT_TRUE(lines.contains(QStringLiteral("FirstValidRing 5 [1905]")));
}

TEST_F(FormatWindowsTest, InfoWindowSectionsAndToggles) {
    TF_Info window;
    TRecord empty;
    empty.Keycode = QStringLiteral("E");
    // A record without rings still fills every section. The statistics show a mean of -1 and a
    // minimum of 1E+005.
    window.FillRecord(&empty);
    const QString text = window.M_Text->toPlainText();
    EXPECT_TRUE(text.contains(QLatin1String("Mean value:           -1\n")));
    EXPECT_TRUE(text.contains(QLatin1String("Min Value:            1E+005\n")));
    EXPECT_TRUE(window.windowTitle().endsWith(QLatin1String("Info [E]")));

    TRecord* chrono = AddRecord(QStringLiteral("C"), 1900, 2);
    chrono->Chrono = true;
    chrono->Depths.Set(1, 4);
    chrono->Signatures.Set(1, 100);
    // With the header and statistics toggles off, only the DATA title and a single data line
    // remain.
    window.SB_Header->setChecked(false);
    window.SB_Statistics->setChecked(false);
    window.FillRecord(chrono);
    QStringList lines = window.M_Text->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QLatin1String("DATA"));
    EXPECT_EQ(lines[1].left(48), QLatin1String("   100     1     0     0  *100     4     1     3"));

    // FillGroup prints the group's name followed by each member keycode on an indented line, and
    // it hides the header toggle.
    window.FillGroup(*project, project->ActiveGroup);
    EXPECT_EQ(window.M_Text->toPlainText(),
              QStringLiteral("Group ") + project->ActiveGroup->Name + QLatin1String("\n C"));
    EXPECT_TRUE(window.SB_Header->isHidden());
}

TEST_F(FormatWindowsTest, FileBrowserKeepsTheChosenFolderInViewWhileItsSiblingsAreRead) {
    // The folder tree reads folders in the background; a folder chosen among many siblings
    // must still be in view once they are all listed.
    constexpr int Siblings = 300;
    // The folders a000 to a299 sort before zz, so the chosen folder is the last of 301 rows.
    for (int i = 0; i < Siblings; ++i) {
        ASSERT_TRUE(
            QDir(folder.path()).mkdir(QStringLiteral("a%1").arg(i, 3, 10, QLatin1Char('0'))));
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("zz")));
    TF_FileBrowser browser;
    browser.resize(400, 300);
    browser.show();
    browser.SetFolder(folder.filePath(QStringLiteral("zz")));
    auto* model = browser.TV_Folders->model();
    // A persistent index is used because rows are inserted under this parent while the model reads
    // in the background.
    const QPersistentModelIndex folderAbove = browser.TV_Folders->currentIndex().parent();
    QElapsedTimer waited;
    waited.start();
    // Polls for up to ten seconds until all 301 rows are listed.
    while (model->rowCount(folderAbove) < Siblings + 1 && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(model->rowCount(folderAbove), Siblings + 1);
    // Let the listing settle (sorting follows the reading).
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const QModelIndex chosen = browser.TV_Folders->currentIndex();
    EXPECT_EQ(chosen.data().toString(), QStringLiteral("zz"));
    // The chosen folder's rectangle must overlap the visible viewport after the listing settles.
    EXPECT_TRUE(
        browser.TV_Folders->viewport()->rect().intersects(browser.TV_Folders->visualRect(chosen)));
}

TEST_F(FormatWindowsTest, FileBrowserListsAFolderReachedByTheKeys) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("first")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("second")));
    FileWith(QStringLiteral("second/in.fh"), QStringLiteral("HEADER:"));
    TF_FileBrowser browser;
    browser.show();
    browser.SetFolder(folder.filePath(QStringLiteral("first")));
    // The arrow keys move the tree's cursor; no click follows.
    const auto* folders = qobject_cast<const QFileSystemModel*>(browser.TV_Folders->model());
    ASSERT_NE(folders, nullptr);
    const QModelIndex second = folders->index(folder.filePath(QStringLiteral("second")));
    // setCurrentIndex moves the cursor the way the arrow keys do, and Folder() must follow it
    // without a click.
    browser.TV_Folders->setCurrentIndex(second);
    EXPECT_EQ(browser.Folder(), folder.filePath(QStringLiteral("second")));
}

TEST_F(FormatWindowsTest, HeidelbergImportAsksForDuplicates) {
    AddRecord(QStringLiteral("A"), 1900, 3);
    // A already exists in the project. Block C has an unreadable data section but is still listed,
    // so three rows appear.
    const QString file = FileWith(QStringLiteral("two.fh"),
                                  QStringLiteral("HEADER:\nKeycode=A\nLength=1\nDATA:Tree\n5\n"
                                                 "HEADER:\nKeycode=B\nLength=1\nDATA:Tree\n6\n"
                                                 "HEADER:\nKeycode=C\nDATA:Nothing\n7"));
    TF_ImportFH dialog;
    dialog.ListFile(file);
    ASSERT_EQ(dialog.LV_Records->count(), 3);
    EXPECT_EQ(dialog.LV_Records->item(1)->text(), QLatin1String("B [1]"));
    // AddRecords(true) moves all three listed records to Chosen.
    dialog.AddRecords(true);
    EXPECT_EQ(dialog.Chosen.size(), 3u);
    // No answers the duplicate question for A, so only B is added and C fails to read.
    dialogs.Answers = {TAnswer::No}; // "Skip record"
    dialog.ImportChosen(*project);
    EXPECT_EQ(Keycodes(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    // The duplicate question, then the unreadable third block with file and line.
    ASSERT_EQ(dialogs.Log.size(), 2);
    EXPECT_TRUE(dialogs.Log[0].contains(QLatin1String("A")));
    EXPECT_TRUE(dialogs.Log[1].contains(QLatin1String("two.fh, line 13")));
}

TEST_F(FormatWindowsTest, HeidelbergImportOffersNoNetworkButton) {
    TF_ImportFH dialog;
    dialog.show();
    int networkButtons = 0;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        // The Network button must exist exactly once and stay hidden.
        if (button->text() == QStringLiteral("&Network")) {
            ++networkButtons;
            EXPECT_FALSE(button->isVisible()); // not a disabled button that never works
        }
    }
    EXPECT_EQ(networkButtons, 1);
}

TEST_F(FormatWindowsTest, HeidelbergExportPreviewAndAppend) {
    AddRecord(QStringLiteral("A"), 1900, 3);
    TF_ExportFH dialog;
    // The preview is built only by RebuildPreview, which is called here before the preview is
    // read.
    dialog.RebuildPreview();
    EXPECT_TRUE(dialog.M_Preview->toPlainText().startsWith(QLatin1String("HEADER:\nKeycode=A")));
    const QString file = FileWith(QStringLiteral("out.fh"), QStringLiteral("old"));
    // Saving with true keeps the existing "old" line and writes the records after it.
    ASSERT_TRUE(dialog.SaveTo(file, true));
    QStringList lines;
    ASSERT_TRUE(ReadTextLines(file, lines));
    EXPECT_EQ(lines.first(), QLatin1String("old"));
    EXPECT_EQ(lines[1], QLatin1String("HEADER:"));
}

TEST_F(FormatWindowsTest, TucsonImportListsAndMarksProvenance) {
    const QString file =
        FileWith(QStringLiteral("a.rwl"), QStringLiteral("AAA001  1990   100   200   999\n"
                                                         "BBB001  1990  1000 -9999\n"
                                                         "CCC001  1990   100\n"
                                                         "CCC001  1995   100   999"));
    TF_ImportTucson dialog;
    dialog.show();
    dialog.ListFile(file);
    ASSERT_EQ(dialog.LV_Series->count(), 3);
    // Each row shows the keycode with its ring count in brackets. BBB001 is also marked
    // "Precision", and its first value reads back as 100 from the 1000 in the file.
    EXPECT_EQ(dialog.LV_Series->item(0)->text(), QLatin1String("AAA001 [2]"));
    EXPECT_EQ(dialog.LV_Series->item(1)->text(), QLatin1String("BBB001 [1] Precision"));
    EXPECT_FALSE(dialog.LV_Series->item(2)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(dialog.LV_Series->item(2)->text().contains(QLatin1String("line 4")));
    dialog.LV_Series->item(0)->setCheckState(Qt::Unchecked);
    // AAA001 is unticked, so only BBB001 is imported, and the left-out CCC001 is reported once in
    // the log.
    dialog.ImportTicked(*project);
    ASSERT_EQ(Keycodes(), QStringList({QStringLiteral("BBB001")}));
    // The series left out is named with file and line.
    ASSERT_EQ(dialogs.Log.size(), 1);
    EXPECT_TRUE(dialogs.Log[0].contains(QLatin1String("a.rwl, line 4")))
        << dialogs.Log[0].toStdString();
    EXPECT_TRUE(project->Records[0]->Header.contains(QStringLiteral("Import_Tucson_Precision=") +
                                                     file + QLatin1String(" Index 1")));
    EXPECT_EQ(project->Records[0]->Values[0], 100);
    dialog.hide();
}

TEST_F(FormatWindowsTest, TucsonImportReadsTheKindFoundInTheFileUnlessToldOtherwise) {
    // Years before 0: columns 7-10 of "-2100" and "-2090" read like two chronology decades.
    const QString rings = FileWith(
        QStringLiteral("bc.txt"),
        QStringLiteral("BCS000 -2104   382   280   265    26\n"
                       "BCS000 -2100    44   196   365   171   176   261   271   173   176    87\n"
                       "BCS000 -2090   178   340   999"));
    const QString chronology =
        FileWith(QStringLiteral("chron.txt"),
                 QStringLiteral("CHR001 1 Site\nCHR001 2 Country\nCHR001 3 Someone\n"
                                "CHR0011990 950  51000  5 900  49990  0"));
    TF_ImportTucson dialog;
    dialog.show();
    // Filter index 0 is the default. With it, the kind is taken from each file, so the same dialog
    // reads both files as shown.
    ASSERT_EQ(dialog.P_Files->FilterIndex(), 0);
    dialog.ListFile(rings);
    ASSERT_EQ(dialog.LV_Series->count(), 1);
    EXPECT_EQ(dialog.LV_Series->item(0)->text(), QLatin1String("BCS000 [16]"));
    dialog.ListFile(chronology);
    ASSERT_EQ(dialog.LV_Series->count(), 1);
    EXPECT_EQ(dialog.LV_Series->item(0)->text(), QLatin1String("CHR001 [3]"));
    // The kind box overrides what the file shows.
    dialog.CB_Kind->setCurrentIndex(1);
    EXPECT_NE(dialog.LV_Series->item(0)->text(), QLatin1String("CHR001 [3]"));
    dialog.CB_Kind->setCurrentIndex(0);
    EXPECT_EQ(dialog.LV_Series->item(0)->text(), QLatin1String("CHR001 [3]"));
    dialog.ListFile(rings);
    dialog.CB_Kind->setCurrentIndex(2);
    EXPECT_NE(dialog.LV_Series->item(0)->text(), QLatin1String("BCS000 [16]"));
    dialog.hide();
}

TEST_F(FormatWindowsTest, TucsonChronologyFilterReadsChronologiesWithTheirHeader) {
    const QString file = QStringLiteral(ROVA_SHARED_DATA) + QLatin1String("/tucson/Tucson1.crn");
    if (!QFileInfo::exists(file)) {
        GTEST_SKIP() << "no shared data folder";
    }
    TF_ImportTucson dialog;
    // Choosing filter index 1 also ticks CB_Header.
    dialog.P_Files->CB_Filter->setCurrentIndex(1);
    EXPECT_TRUE(dialog.CB_Header->isChecked());
    dialog.ListFile(file);
    ASSERT_GT(dialog.LV_Series->count(), 0);
    // The file's own species (CDLI) wins over the template's species. The template's location is
    // used, and its header lines end the record header.
    dialog.HeaderTemplate->Species = QStringLiteral("never used: the file names its species");
    dialog.HeaderTemplate->Location = QStringLiteral("Elmali");
    dialog.HeaderTemplate->Header = {QStringLiteral("Lab=Dendro"), QStringLiteral("Slide=4")};
    dialog.ImportTicked(*project);
    // Every listed series is ticked by default and becomes exactly one record.
    ASSERT_EQ(static_cast<int>(project->Records.size()), dialog.LV_Series->count());
    const TRecord& chronology = *project->Records[0];
    EXPECT_TRUE(chronology.Chrono);
    EXPECT_EQ(chronology.Offset, 1370);
    EXPECT_DOUBLE_EQ(chronology.Values[0], 56.7); // index 567 of mean 1000 on a scale of 100
    EXPECT_EQ(chronology.Species, QLatin1String("CDLI"));
    EXPECT_EQ(chronology.Location, QLatin1String("Elmali"));
    EXPECT_EQ(chronology.Header.mid(chronology.Header.size() - 2),
              QStringList({QStringLiteral("Lab=Dendro"), QStringLiteral("Slide=4")}));
    EXPECT_TRUE(chronology.Header.contains(QStringLiteral("Import_Tucson=") + file +
                                           QLatin1String(" Index 0")));
}

TEST_F(FormatWindowsTest, RecordListInfoButtonShowsTheObjectUnderTheCursor) {
    TRecord* record = AddRecord(QStringLiteral("R1"), 1900, 12);
    TF_RecordList list;
    list.Refresh();
    QAction* info = nullptr;
    for (QAction* action : list.findChildren<QAction*>()) {
        if (action->text() == QLatin1String("Info")) {
            info = action;
        }
    }
    ASSERT_NE(info, nullptr);
    // Makes the given row current, triggers Info and returns the modal window's title and text.
    // The handler is queued before the trigger because trigger blocks until the window is
    // accepted, which also keeps the captured text valid.
    const auto shownText = [&info](const QModelIndex& index, QTreeView* tree) {
        tree->setCurrentIndex(index);
        QString text;
        QTimer::singleShot(0, [&text] {
            auto* window = qobject_cast<TF_Info*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            text = window->windowTitle() + QLatin1Char('|') + window->M_Text->toPlainText();
            window->accept();
        });
        info->trigger();
        return text;
    };
    const QString recordText = shownText(list.ListModel()->IndexOfRecord(record), list.Tree());
    // A record row gives the title "Info [R1]" and its HEADER section.
    EXPECT_TRUE(recordText.startsWith(QLatin1String("Info [R1]|HEADER\nKeycode    R1")))
        << recordText.toStdString();
    const QString groupText =
        shownText(list.ListModel()->IndexOfGroup(project->ActiveGroup), list.Tree());
    // A group row gives the group listing that FillGroup produces.
    EXPECT_TRUE(groupText.endsWith(QLatin1String("|Group ") + project->ActiveGroup->Name +
                                   QLatin1String("\n R1")))
        << groupText.toStdString();
}

TEST_F(FormatWindowsTest, TucsonExportTellsSharedIdsApart) {
    AddRecord(QStringLiteral("SITE0011"), 1900, 3);
    AddRecord(QStringLiteral("SITE0012"), 1900, 3);
    TF_ExportTucson dialog;
    // The two keycodes differ only in their last character, which the exported IDs cannot hold
    // apart. The export has to give them distinct IDs (SITE00 and SITE01) and explain this in
    // L_Notes.
    dialog.RebuildText();
    const QStringList lines = dialog.M_Text->toPlainText().split(QLatin1Char('\n'));
    // Three rings fit on one line, so each record yields exactly one line.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("SITE00")));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("SITE01")));
    EXPECT_FALSE(dialog.L_Notes->text().isEmpty());
}

} // namespace
