#pragma once

#include "formats/R4_Files.h"

#include <QAbstractTableModel>
#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableView;
class TF_FileBrowser;
class TGroup;
class TProject;

/// The members of a group file as grid rows: whether the member's file exists (asked again at
/// every repaint, so repaired rows change their mark), file name, record number, keycode, mark
/// and end year.
class TGroupEntryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { ColumnStatus, ColumnFile, ColumnRecord, ColumnKeycode, ColumnMark, ColumnEnd };

    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void SetEntries(std::vector<TGroupEntry> entries);
    const std::vector<TGroupEntry>& Entries() const { return Rows; }
    /// Points the member's file to another place; the row is redrawn.
    void SetFileName(int row, const QString& fileName);
    /// Whether the status column shows the file marks (not after a group file that is missing).
    void ShowStatus(bool show);

private:
    std::vector<TGroupEntry> Rows;
    bool StatusShown = true;
};

/// The import of a group file of the earlier program versions: the group file's kind, name and
/// description, its members in a grid whose paths can be repaired ("Change &path" for the
/// selected rows, or "&Search" through a folder tree), and "&Ok" reads the members whose files
/// exist into a new top-level group that becomes the active group.
class TF_ImportR3Grp : public QDialog {
    Q_OBJECT
public:
    explicit TF_ImportR3Grp(QWidget* parent = nullptr);

    /// Reads the group file into the pane and the grid.
    void ShowGroupFile(const QString& fileName);
    void SelectAll();
    /// Moves the selected rows' files to folder.
    void ChangePath(const QString& folder);
    /// Walks folder and its sub-folders; at each, the selected rows whose files are missing
    /// are pointed there when their file's name exists there. "S&top" ends the walk.
    void SearchFolder(const QString& folder);
    /// Reads the members into a new group of the project; the dialog's "&Ok" does this.
    TGroup* ImportGroup(TProject& project);

    TF_FileBrowser* P_Files;
    QSplitter* S_Panes;
    QGroupBox* GB_Files;
    QGroupBox* GB_Group;
    QPlainTextEdit* M_Info;
    QTableView* SG_Members;
    QPushButton* B_SelectAll;
    QPushButton* B_ChangePath;
    QPushButton* B_Search;
    QPushButton* B_Stop;
    QLabel* L_Searching;
    QPushButton* B_Ok;
    QPushButton* B_Cancel;
    TGroupEntryModel* Members;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ApplyTexts();
    std::vector<int> SelectedRows() const;
    void PointMissingTo(const QString& folder);

    QString GroupName;
    bool StopRequested = false;
};
