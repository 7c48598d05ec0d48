#pragma once

#include "formats/R4_Merge.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeView;
class TF_FileBrowser;
class TMergeTreeModel;
class TRecordListModel;

/// Merging another project: the clicked project file is read into a project of its own and
/// shown as the record list's tree with check boxes; "&Ok" moves the ticked groups and
/// records (or all of them) and, when ticked, the other project's information and settings
/// into the current project. What is not merged is freed when the dialog closes.
class TF_ImportR4P : public QDialog {
    Q_OBJECT
public:
    explicit TF_ImportR4P(QWidget* parent = nullptr);
    ~TF_ImportR4P() override;

    /// Reads the file and fills the tree and the pages; a file held open elsewhere is refused
    /// with a message.
    void ListFile(const QString& fileName);
    /// Ticks or clears a node of the tree and its whole subtree, as a click does.
    void SetNodeTicked(const QModelIndex& index, bool ticked);
    const TMergeSource& Source() const { return MergeSource; }

    TF_FileBrowser* P_Files;
    QSplitter* S_Panes;
    QGroupBox* GB_Files;
    QGroupBox* GB_Project;
    QTreeView* VST;
    QTabWidget* PC_Pages;
    QWidget* TS_Import;
    QWidget* TS_Info;
    QWidget* TS_Settings;
    QGroupBox* GB_Parts;
    QCheckBox* CB_Settings;
    QCheckBox* CB_Info;
    QCheckBox* CB_AllData;
    QGroupBox* GB_Global;
    QListWidget* LB_Global;
    QGroupBox* GB_Description;
    QPlainTextEdit* M_Description;
    QListWidget* LB_Settings;
    QProgressBar* PB_Progress;
    QPushButton* B_Ok;
    QPushButton* B_Cancel;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ApplyTexts();
    void ClearLists();
    void FillPages();
    void UpdateEnabled();
    void CB_AllDataClick(bool ticked);
    void Merge();

    TMergeSource MergeSource;
    TRecordListModel* TreeSource;
    TMergeTreeModel* Tree;
};
