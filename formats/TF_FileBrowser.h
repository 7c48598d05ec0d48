#pragma once

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QListView;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeView;

/// The file-browsing part of the import dialogs: a folder tree beside a file list, a filter
/// combo ("caption|mask;mask|caption|mask" pairs), the view styles "Large icons", "Small
/// icons", "List" and "Detailed" from a drop-down menu, a button one folder up, F5 to read the
/// folder again, and a button that shows the selected files in the program's text viewer (its
/// caption is the dialog's). Both views show one file-system model, never widget items.
class TF_FileBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TF_FileBrowser(QWidget* parent = nullptr);

    /// Sets the filter combo from "caption|masks|caption|masks..." and chooses entry index.
    void SetFilters(const QString& filters, int index = 0);
    int FilterIndex() const;
    void SetFolder(const QString& folder);
    /// Shows the file's folder with the file under the cursor.
    void SelectFile(const QString& fileName);
    QString Folder() const;
    /// The files selected in the file list, as full paths.
    QStringList SelectedFiles() const;
    /// The file under the cursor of the file list; empty when none.
    QString CurrentFile() const;
    void Refresh();

    QSplitter* S_Split;
    QTreeView* TV_Folders;
    QStackedWidget* SW_Files;
    QListView* LV_Files;
    QTreeView* TV_Files;
    QComboBox* CB_Filter;
    QToolButton* SB_View;
    QToolButton* SB_Up;
    QPushButton* B_Network;
    QPushButton* B_Info;

signals:
    void FileClicked(const QString& fileName);
    void FileDoubleClicked(const QString& fileName);
    void FilterChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyTexts();
    void ApplyFilter(int index);
    void SetViewStyle(int style);
    void ShowFolder(const QString& folder);
    /// Opens the branches down to the current folder and scrolls it into view.
    void RevealCurrentFolder();
    QString PathOf(const QModelIndex& index) const;
    void B_InfoClick();

    QFileSystemModel* FolderModel;
    QFileSystemModel* FileModel;
    QStringList FilterMasks;
    /// Whether the chosen folder is still kept in view while the folder tree is read.
    bool FollowsChosenFolder = false;
};
