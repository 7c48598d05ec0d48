// The spreadsheet export dialog as the main window opens it.
#include "formats/TF_ExportExcel.h"
#include "model/R4_Objects.h"
#include "platform/R4_Folders.h"
#include "shell/MainWindowFixture.h"
#include "support/WorkbookParts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace {

/// Catches what the program hands to the desktop's default application.
class TOpenedUrls : public QObject {
    Q_OBJECT
public:
    // Filled in the order the URLs are handed over.
    QList<QUrl> Urls;
public slots:
    // Declared as a slot so that QDesktopServices can call it by the name "Open" given to
    // setUrlHandler. This is what needs Q_OBJECT and the moc include at the end of the file.
    void Open(const QUrl& url) { Urls.append(url); }
};

class ExportExcelTest : public MainWindowFixture {
protected:
    // The first group is made active, and AddRecord gives each new record that group as owner.
    void SetUp() override {
        MainWindowFixture::SetUp();
        Project = CurrentProject();
        Group = Project->Groups.front().get();
        Project->ActiveGroup = Group;
    }
    // The widths run 10.5, 11.5, 12.5 and so on from firstYear, so every value is a half that the
    // rounding options must decide.
    TRecord* AddRecord(const QString& keycode, int firstYear, int length) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = Group;
        record->Offset = firstYear;
        for (int i = 0; i < length; ++i) {
            record->AppendRing(10.5 + i, 10.5 + i);
        }
        return Project->AddRecord(std::move(record));
    }
    /// Opens the dialog through the main window's command and works on it.
    void RunDialog(std::function<void(TF_ExportExcel&)> act) {
        bool shown = false;
        QTimer::singleShot(0, Window.get(), [&shown, act = std::move(act)] {
            auto* dialog = qobject_cast<TF_ExportExcel*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = true;
            act(*dialog);
            dialog->B_Close->click();
        });
        Window->Command(QStringLiteral("M_ExportExcel"))->trigger();
        EXPECT_TRUE(shown);
    }
    // The field's enum value is used as its row in the field list.
    static void Tick(TF_ExportExcel& dialog, TExcelField field) {
        dialog.LB_Fields->item(static_cast<int>(field))->setCheckState(Qt::Checked);
    }

    TProject* Project = nullptr;
    TGroup* Group = nullptr;
};

TEST_F(ExportExcelTest, OptionsRuleEachOtherAndRebuildTheGrid) {
    // A runs 1950-1960 and B 1955-1970, and only B is selected. The first cell "10" is 10.5
    // rounded half to even.
    AddRecord(QStringLiteral("A"), 1950, 11);
    AddRecord(QStringLiteral("B"), 1955, 16)->Selected = true;
    EXPECT_TRUE(Window->Command(QStringLiteral("SB_ExportExcel"))->isEnabled());
    RunDialog([](TF_ExportExcel& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export to MS Excel"));
        EXPECT_EQ(dialog.LB_Fields->item(9)->text(), QStringLiteral("Sapwood"));
        EXPECT_FALSE(dialog.CB_Rows->isEnabled());
        EXPECT_FALSE(dialog.CB_YearNumbers->isEnabled());
        const QAbstractItemModel* grid = dialog.F1Book->model();
        EXPECT_EQ(grid->columnCount(), 2);
        EXPECT_EQ(grid->index(0, 0).data().toString(), QStringLiteral("10"));

        dialog.CB_UseDates->setChecked(true);
        dialog.CB_YearNumbers->setChecked(true);
        dialog.CB_FillZeros->setChecked(true);
        Tick(dialog, TExcelField::Keycode);
        // 22 rows are one keycode row plus the years 1950 to 1970. The 3 columns are the year
        // numbers and one per record. A has no value for 1970, so that cell holds the filled zero.
        EXPECT_EQ(grid->rowCount(), 22);
        EXPECT_EQ(grid->columnCount(), 3);
        EXPECT_EQ(grid->index(21, 0).data().toString(), QStringLiteral("1970"));
        EXPECT_EQ(grid->index(21, 1).data().toString(), QStringLiteral("0"));

        // Clearing "Use dates" clears "Year numbers"; "Header only" rules out "Use dates".
        dialog.CB_UseDates->setChecked(false);
        EXPECT_FALSE(dialog.CB_YearNumbers->isChecked());
        EXPECT_EQ(dialog.Sheet().ColumnCount(), 2);
        dialog.CB_HeaderOnly->setChecked(true);
        EXPECT_FALSE(dialog.CB_UseDates->isEnabled());
        EXPECT_TRUE(dialog.CB_Rows->isEnabled());
        dialog.CB_Rows->setChecked(true);
        // With rows per record and only the header, the sheet has one row per record.
        EXPECT_EQ(dialog.Sheet().RowCount(), 2);
        dialog.CB_HeaderOnly->setChecked(false);
        EXPECT_FALSE(dialog.CB_Rows->isChecked());

        dialog.B_All->click();
        for (bool ticked : dialog.Options().Fields) {
            EXPECT_TRUE(ticked);
        }
        dialog.B_None->click();
        dialog.RB_Selected->setChecked(true);
        EXPECT_EQ(dialog.Sheet().ColumnCount(), 1);
        EXPECT_EQ(dialog.Sheet().Number(16, 1), 26); // 25.5 rounded half to even
    });
}

TEST_F(ExportExcelTest, SavesWorkbookAndTabTextAndOpensTheSpreadsheetProgram) {
    AddRecord(QStringLiteral("A"), 1950, 3);
    QTemporaryDir folder;
    TOpenedUrls opened;
    // Routes every file URL the program opens to the catcher, so no spreadsheet program is
    // started.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "Open");
    QString temporary;
    RunDialog([&](TF_ExportExcel& dialog) {
        Tick(dialog, TExcelField::Length);
        dialog.CB_RoundValues->setChecked(false);
        EXPECT_TRUE(dialog.SaveTo(folder.filePath(QStringLiteral("a.txt")),
                                  TF_ExportExcel::TFormat::TabText));
        EXPECT_TRUE(dialog.SaveTo(folder.filePath(QStringLiteral("a.xlsx")),
                                  TF_ExportExcel::TFormat::Workbook));
        EXPECT_FALSE(dialog.SaveTo(folder.filePath(QStringLiteral("no/such/a.xlsx")),
                                   TF_ExportExcel::TFormat::Workbook));
        dialog.B_Excel->click();
    });
    // The handler is removed as soon as the dialog closes, before the catcher on the stack goes
    // out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QFile text(folder.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // With rounding off, the tab text keeps the halves. It has the ticked Length field as its
    // first row and CRLF line ends.
    EXPECT_EQ(text.readAll(), QByteArray("Length: 3\r\n10.5\r\n11.5\r\n12.5\r\n"));
    EXPECT_TRUE(WorkbookSheetXml(folder.filePath(QStringLiteral("a.xlsx")))
                    .contains(QStringLiteral("<v>12.5</v>")));
    // Only the failed save into a folder that does not exist leaves a message.
    ASSERT_EQ(Answers.Log.size(), 1);
    EXPECT_TRUE(Answers.Log.front().contains(QStringLiteral(" cannot be written: ")));

    ASSERT_EQ(opened.Urls.size(), 1);
    const QString handed = opened.Urls.front().toLocalFile();
    // B_Excel writes its own workbook into the work temporary folder with the prefix R4X_ and
    // hands it over. The test removes it afterwards.
    EXPECT_TRUE(handed.startsWith(WorkTmpFolder() + QStringLiteral("/R4X_"))) << qPrintable(handed);
    EXPECT_TRUE(handed.endsWith(QStringLiteral(".xlsx")));
    EXPECT_TRUE(WorkbookSheetXml(handed).contains(QStringLiteral("<t>Length: 3</t>")));
    QFile::remove(handed);
}

TEST_F(ExportExcelTest, TooManyRecordsForTheColumnsAreReported) {
    // One record more than ExcelMaxColumns: the sheet stops at 256 columns, and the limit is
    // reported once.
    for (int i = 0; i < ExcelMaxColumns + 1; ++i) {
        AddRecord(QStringLiteral("R%1").arg(i), 1900, 2);
    }
    RunDialog([](TF_ExportExcel& dialog) { EXPECT_EQ(dialog.Sheet().ColumnCount(), 256); });
    EXPECT_EQ(Answers.Log,
              QStringList{QStringLiteral("A maximum of 256 columns can be displayed!")});
}

} // namespace

#include "TF_ExportExcelTest.moc"
