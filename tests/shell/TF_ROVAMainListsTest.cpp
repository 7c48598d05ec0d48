// The vocabulary, key-field and header-definition editors driven through the main window.
#include "model/R4_Vocabulary.h"
#include "model/TF_EditHeaderDefinition.h"
#include "model/TF_EditHeaderProperty.h"
#include "model/TF_EditRecord.h"
#include "model/TF_EditVocabulary.h"
#include "shell/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

class ListsTest : public MainWindowFixture {
protected:
    // All five lists and their unreadable marks are cleared, so each test starts from empty lists.
    void SetUp() override {
        MainWindowFixture::SetUp();
        for (const TListKind kind : {TListKind::Location, TListKind::Species, TListKind::WaldKante,
                                     TListKind::HeaderDefinitions, TListKind::HeaderProperties}) {
            ClearList(kind);
            ClearListUnreadable(kind);
        }
    }
    /// Acts on the next modal dialog of type T once it is shown.
    template <typename T> void WhenShown(std::function<void(T&)> act) {
        // A zero-delay timer fires once the event loop next runs, which is inside the modal dialog
        // that the test opens next. The ASSERT_NE leaves only the lambda, so a missing dialog
        // skips act and the dialog stays open.
        QTimer::singleShot(0, Window.get(), [act = std::move(act)] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    }
    // Writes the content into the temporary folder and returns the file's path. Only the open is
    // checked, not the write.
    QString Write(const char* name, const QByteArray& content) {
        const QString path = Folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Adds a one-ring record to the current project's first group.
    TRecord* AddRecord(const QString& keycode) {
        TProject* project = CurrentProject();
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = project->Groups.front().get();
        record->AppendRing(100, 100);
        return project->AddRecord(std::move(record));
    }

    QTemporaryDir Folder;
};

TEST_F(ListsTest, DeletingTheOnlyRowLeavesAnEmptyRowAndOkAnEmptyList) {
    Vocabulary(TVocabularyKind::Location) = {{QStringLiteral("Bern"), QStringLiteral("1"), {}}};
    Answers.Answers = {TAnswer::No}; // "Save list?"
    WhenShown<TF_EditVocabulary>([](TF_EditVocabulary& editor) {
        EXPECT_EQ(editor.Grid()->rowCount(), 1);
        // Deleting the only row leaves one row in the grid and marks the list as changed. Ok then
        // stores an empty list, after "Save list?" is answered No.
        editor.Grid()->setCurrentCell(0, 1);
        editor.DeleteRowCommand();
        EXPECT_EQ(editor.Grid()->rowCount(), 1);
        EXPECT_TRUE(editor.ListChanged());
        for (QPushButton* button : editor.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("&Ok")) {
                button->click();
            }
        }
    });
    Window->Command(QStringLiteral("M_EditLocation"))->trigger();
    EXPECT_TRUE(Vocabulary(TVocabularyKind::Location).empty());
    EXPECT_EQ(Answers.Log, QStringList{QStringLiteral("Save list? => no")});
}

TEST_F(ListsTest, AFailedSaveIsReportedAndKeepsTheMarkAndTheFile) {
    Settings().SpeciesListFilename = QStringLiteral("/old/ITRDB.XML");
    const QString unwritable = Folder.filePath(QStringLiteral("missing/species.xml"));
    const QString good = Folder.filePath(QStringLiteral("species.xml"));
    WhenShown<TF_EditVocabulary>([&](TF_EditVocabulary& editor) {
        editor.AddVocabularyEntry(QStringLiteral("QUSP"));
        // The first save goes into a folder that does not exist. It fails, keeps the changed mark,
        // and leaves the old file name in the title.
        editor.ChooseSaveFile = [&unwritable](const QString&) { return unwritable; };
        EXPECT_FALSE(editor.SaveListCommand());
        EXPECT_TRUE(editor.ListChanged());
        EXPECT_TRUE(editor.windowTitle().endsWith(QStringLiteral("[/old/ITRDB.XML]")));
        // The second save succeeds and clears the mark. Accepting the editor then records the new
        // file as the species list file.
        editor.ChooseSaveFile = [&good](const QString&) { return good; };
        EXPECT_TRUE(editor.SaveListCommand());
        EXPECT_FALSE(editor.ListChanged());
        editor.accept();
    });
    Window->Command(QStringLiteral("M_EditSpecies"))->trigger();
    EXPECT_EQ(Settings().SpeciesListFilename, good);
    ASSERT_EQ(Answers.Log.size(), 1);
    // The one logged message names the path that could not be written.
    EXPECT_TRUE(Answers.Log.front().contains(unwritable));
    ClearSpecies();
    // The species are cleared first, so the load result shows the saved file can be read back.
    EXPECT_EQ(LoadSpecies(good), ListLoaded);
}

TEST_F(ListsTest, AFailedLoadKeepsTheEditorsList) {
    Vocabulary(TVocabularyKind::WaldKante) = {{QStringLiteral("WK"), {}, QStringLiteral("bark")}};
    HeaderProperties() = {{QStringLiteral("TreeNo"), HeaderTypeNumber}};
    // The file is truncated XML, so loading it fails.
    const QString broken = Write("broken.xml", "<LIST_OF_WANEYEDGES><WANEYEDGE>");
    WhenShown<TF_EditVocabulary>([&broken](TF_EditVocabulary& editor) {
        editor.ChooseOpenFile = [&broken](const QString&) { return broken; };
        // After the failed load each editor keeps its own list, and each failure logs its own
        // message.
        editor.LoadListCommand();
        editor.accept();
    });
    Window->Command(QStringLiteral("M_Editwaldkante"))->trigger();
    ASSERT_EQ(Vocabulary(TVocabularyKind::WaldKante).size(), 1u);
    EXPECT_EQ(Vocabulary(TVocabularyKind::WaldKante)[0].Comment, QStringLiteral("bark"));
    WhenShown<TF_EditHeaderProperty>([&broken](TF_EditHeaderProperty& editor) {
        editor.ChooseOpenFile = [&broken](const QString&) { return broken; };
        editor.LoadListCommand();
        EXPECT_EQ(editor.Grid()->rowCount(), 2); // TreeNo and the empty last row
        editor.accept();
    });
    Window->Command(QStringLiteral("M_HeaderProperties"))->trigger();
    EXPECT_EQ(HeaderProperties().size(), 1u);
    EXPECT_EQ(Answers.Log, (QStringList{QStringLiteral("Not a Waldkante list or list is empty."),
                                        QStringLiteral("Not a Headerproperty-List.")}));
}

TEST_F(ListsTest, KeyFieldNamesAreUniqueWithoutRegardToCase) {
    HeaderProperties() = {{QStringLiteral("TreeNo"), HeaderTypeNumber}};
    WhenShown<TF_EditHeaderProperty>([this](TF_EditHeaderProperty& editor) {
        // This timer is queued before AddCommand opens its dialog, so it fires inside that dialog.
        // The dialog starts with type NUMBER and Ok disabled, and "treeno" is refused because it
        // clashes with TreeNo.
        WhenShown<TF_AddHeaderProperty>([](TF_AddHeaderProperty& add) {
            EXPECT_EQ(add.CB_Type->currentText(), QStringLiteral("NUMBER"));
            EXPECT_FALSE(add.B_Ok->isEnabled());
            add.E_Name->setText(QStringLiteral("treeno"));
            EXPECT_FALSE(add.B_Ok->isEnabled());
            add.E_Name->setText(QStringLiteral("Project"));
            // Index 0 is the text type, as the check on Project's type below shows.
            add.CB_Type->setCurrentIndex(0);
            EXPECT_TRUE(add.B_Ok->isEnabled());
            add.B_Ok->click();
        });
        editor.AddCommand();
        // Renaming row 0 to "TREENO" is allowed because it differs from its own name only in case.
        // "project" is refused because it clashes with the row added before.
        WhenShown<TF_AddHeaderProperty>([](TF_AddHeaderProperty& edit) {
            edit.E_Name->setText(QStringLiteral("TREENO"));
            EXPECT_TRUE(edit.B_Ok->isEnabled());
            edit.E_Name->setText(QStringLiteral("project"));
            EXPECT_FALSE(edit.B_Ok->isEnabled());
            edit.E_Name->setText(QStringLiteral("TREENO"));
            edit.B_Ok->click();
        });
        editor.Grid()->setCurrentCell(0, 0);
        editor.EditCommand();
        // The grid shows the two properties plus the empty last row.
        EXPECT_EQ(editor.Grid()->rowCount(), 3);
        editor.accept();
    });
    Window->Command(QStringLiteral("M_HeaderProperties"))->trigger();
    ASSERT_EQ(HeaderProperties().size(), 2u);
    EXPECT_EQ(HeaderProperties()[0].Name, QStringLiteral("TREENO"));
    EXPECT_EQ(HeaderProperties()[0].Type, HeaderTypeNumber);
    EXPECT_EQ(HeaderProperties()[1].Name, QStringLiteral("Project"));
    EXPECT_EQ(HeaderProperties()[1].Type, HeaderTypeText);
}

TEST_F(ListsTest, DefinitionsMadeOnTheEditorsPageNumberTheSelectedRecords) {
    HeaderProperties() = {{QStringLiteral("TreeNo"), HeaderTypeNumber}};
    WhenShown<TF_EditRecord>([this](TF_EditRecord& editor) {
        THeaderDefinitionPage& page = *editor.DefinitionPage();
        WhenShown<TF_EditHeaderDefinition>([](TF_EditHeaderDefinition& dialog) {
            // The first dialog offers the four fixed fields and TreeNo. Keycode becomes "ABC" with
            // an auto-increment starting at 7.
            EXPECT_EQ(dialog.CB_Name->count(), 5); // four fixed fields and TreeNo
            dialog.CB_Name->setCurrentText(QStringLiteral("Keycode"));
            dialog.E_Value->setText(QStringLiteral("ABC"));
            dialog.CB_AutoInc->setChecked(true);
            dialog.E_StartVal->setValue(7);
            dialog.B_Ok->click();
        });
        page.NewCommand();
        WhenShown<TF_EditHeaderDefinition>([](TF_EditHeaderDefinition& dialog) {
            // Once Keycode has a definition, the second dialog offers only the remaining four
            // names.
            EXPECT_EQ(dialog.CB_Name->count(), 4); // Keycode has its definition
            dialog.CB_Name->setCurrentText(QStringLiteral("TreeNo"));
            dialog.E_Value->setText(QStringLiteral("12"));
            dialog.B_Ok->click();
        });
        page.NewCommand();
        EXPECT_EQ(page.Grid->rowCount(), 2);
        EXPECT_EQ(page.Grid->item(0, 2)->text(), QStringLiteral("AUTOINC"));
        editor.accept();
    });
    Window->Command(QStringLiteral("M_EditDefinitionList"))->trigger();
    ASSERT_EQ(HeaderDefinitions().size(), 2u);

    TRecord* first = AddRecord(QStringLiteral("X1"));
    TRecord* second = AddRecord(QStringLiteral("X2"));
    TRecord* unselected = AddRecord(QStringLiteral("X3"));
    first->Selected = second->Selected = true;
    first->Header = {QStringLiteral("TreeNo=3")};
    QAction* apply = Window->Command(QStringLiteral("M_ApplyHeaderDefinition"));
    emit Window->findChild<QMenu*>(QStringLiteral("M_Edit"))->aboutToShow();
    ASSERT_TRUE(apply->isEnabled());
    KeepSelectionInAssistant();
    // Only the two selected records change. Numbering from 7 gives ABC7 and ABC8, TreeNo=3 is
    // replaced by 12, and StartVal advances by two, from 7 to 9.
    apply->trigger();
    EXPECT_EQ(first->Keycode, QStringLiteral("ABC7"));
    EXPECT_EQ(second->Keycode, QStringLiteral("ABC8"));
    EXPECT_EQ(unselected->Keycode, QStringLiteral("X3"));
    EXPECT_EQ(first->Header, QStringList{QStringLiteral("TreeNo=12")});
    EXPECT_EQ(HeaderDefinitions()[0].StartVal, 9);
    EXPECT_TRUE(CurrentProject()->Modified);
}

TEST_F(ListsTest, TypingAnUnknownSpeciesOffersItAndOpensTheEditor) {
    Vocabulary(TVocabularyKind::Species) = {{QStringLiteral("QUSP"), {}, {}}};
    TRecord* record = AddRecord(QStringLiteral("S1"));
    TRecord working;
    // The editor works on a copy of the record; the original is passed alongside it.
    CopyRecord(record, &working);
    Answers.Answers = {TAnswer::Yes};
    bool editorShown = false;
    WhenShown<TF_EditRecord>([this, &editorShown](TF_EditRecord& editor) {
        auto* tree = editor.findChild<QTreeWidget*>();
        // The third child of the tree's first item is the species row.
        QTreeWidgetItem* species = tree->topLevelItem(0)->child(2);
        WhenShown<TF_EditVocabulary>([&editorShown](TF_EditVocabulary& vocabulary) {
            editorShown = true;
            EXPECT_EQ(vocabulary.Grid()->item(1, 1)->text(), QStringLiteral("PISY"));
            EXPECT_TRUE(vocabulary.ListChanged());
            vocabulary.accept();
        });
        // Typing an unknown species raises a question. The Yes answer adds PISY and opens the
        // species editor with PISY in row 1 and the list marked as changed.
        species->setText(1, QStringLiteral("PISY"));
        editor.accept();
    });
    Window->RecordEditor->Execute(&working, record, ModeEditRecord);
    EXPECT_TRUE(editorShown);
    EXPECT_TRUE(SpeciesExists(QStringLiteral("PISY")));
    EXPECT_EQ(record->Species, QStringLiteral("PISY"));
    ASSERT_EQ(Answers.Log.size(), 1);
    EXPECT_TRUE(Answers.Log.front().startsWith(
        QStringLiteral("Do you want to add this entry to the list of species?")));
}

} // namespace
