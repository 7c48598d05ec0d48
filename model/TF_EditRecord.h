#pragma once

#include "model/R4_RecordEditor.h"

#include <QDialog>
#include <array>

class QCheckBox;
class TDendroObject;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class TRingGridModel;
class TF_EditVocabulary;
class THeaderDefinitionPage;

/// The record editor: the header page (property tree, free header, quality), the data page
/// (the ring grid) and the header definitions page. The work is TRecordEditor's; the window
/// shows it and passes the user's edits on.
class TF_EditRecord : public QDialog {
    Q_OBJECT
public:
    explicit TF_EditRecord(QWidget* parent = nullptr);
    ~TF_EditRecord() override;

    /// Shows the editor modally on the working record, applying into the target. Returns the
    /// mode afterwards: ModeCancelled when the user cancelled.
    int Execute(TRecord* working, TRecord* target, int mode);
    /// Shows the editor without waiting (the main window's sample command); Finished follows
    /// when it closes.
    void Start(TRecord* working, TRecord* target, int mode);
    /// The editor is showing a record (modal or not).
    bool IsEditing() const { return Editor.IsOpen(); }
    /// The record being edited is destroyed: the editor closes without touching it.
    void Forget(const TDendroObject* object);
    TRecordEditor& Core() { return Editor; }
    /// The vocabulary editors (locations, species, waney edges) that open when the user adds
    /// a typed value to its vocabulary.
    void SetVocabularyEditors(const std::array<TF_EditVocabulary*, 3>& editors);
    THeaderDefinitionPage* DefinitionPage() const { return Definitions; }
    /// Selects the ring of a year of the edited record in the value grid, or with extend the
    /// rows from the selection so far to it (a click into the YT graph, Ctrl held). Years
    /// outside the record change nothing.
    void SelectYear(int year, bool extend);

    void reject() override;
    void done(int result) override;
    void accept() override;

protected:
    /// The grid's Home and End keys and its wheel steps of one row.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    /// Every Apply: the main window refreshes graphs and statistics.
    void Applied();
    /// A modeless editor closed; mode is ModeCancelled when it was cancelled.
    void Finished(int mode);

private:
    void ApplyTexts();
    void Prepare(TRecord* working, TRecord* target, int mode);
    /// Closes the editor's records; returns the mode it ended with.
    int Finish();
    void FillTree();
    void FillFreeHeader();
    void RefreshAll();
    void AfterEdit();
    void TreeItemChanged(QTreeWidgetItem* item, int column);
    void B_ApplyClick();
    void B_RestoreClick();
    void B_InsertClick();
    void B_DeleteClick();
    void CB_AutoClick(bool checked);
    void GridSelectionChanged();
    void PageChanged(int page);
    /// Selects the grid row of a ring and scrolls to it.
    void SelectRing(int row);
    std::pair<int, int> SelectedRows() const;
    void ReadHeaderPage();
    void B_ApplyDefinitionsClick();
    void B_CreateDefinitionsClick();
    /// A location, species or waney edge was typed: offers to add an unknown value to its
    /// vocabulary.
    void OfferVocabularyEntry(TRequiredField field, const QString& value);

    TRecordEditor Editor;
    QTabWidget* Pages = nullptr;
    QTreeWidget* PropertyTree = nullptr;
    QPlainTextEdit* E_FreeHeader = nullptr;
    QComboBox* CB_Quality = nullptr;
    QCheckBox* CB_AutoHeader = nullptr;
    QCheckBox* CB_AutoData = nullptr;
    QTableView* Grid = nullptr;
    TRingGridModel* GridModel = nullptr;
    QPushButton* B_Ok = nullptr;
    QPushButton* B_Cancel = nullptr;
    std::vector<QPushButton*> ApplyButtons;
    std::vector<QPushButton*> RestoreButtons;
    QPushButton* B_ApplyDefinitions = nullptr;
    QPushButton* B_CreateDefinitions = nullptr;
    THeaderDefinitionPage* Definitions = nullptr;
    std::array<TF_EditVocabulary*, 3> VocabularyEditors{};
    QPushButton* B_Insert = nullptr;
    QPushButton* B_Delete = nullptr;
    bool Filling = false;
    bool Modeless = false;
};
