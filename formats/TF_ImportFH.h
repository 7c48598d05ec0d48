#pragma once

#include <QDialog>
#include <vector>

class QGroupBox;
class QListWidget;
class QPushButton;
class QSplitter;
class TF_FileBrowser;
class TProject;
struct TImportPlace;

/// One record chosen for import: file, whether the Heidelberg filter was chosen, and the
/// record's number in the file (1-based).
struct TRecObject {
    QString FileName;
    bool FHFilter = true;
    int RecordNumber = 1;
};

/// The Heidelberg import dialog: files on the left, the records of the clicked file and the
/// records chosen for import on the right; "&Ok" reads the chosen records into the project's
/// active group.
class TF_ImportFH : public QDialog {
    Q_OBJECT
public:
    explicit TF_ImportFH(QWidget* parent = nullptr);

    /// Imports every chosen entry into the project; the dialog's "&Ok" does this.
    void ImportChosen(TProject& project);

    TF_FileBrowser* P_Files;
    /// The file pane above, the record lists below.
    QSplitter* S_Panes;
    QGroupBox* GB_Files;
    QGroupBox* GB_Records;
    QListWidget* LV_Records;
    QListWidget* LV_Chosen;
    QPushButton* B_Add;
    QPushButton* B_AddAll;
    QPushButton* B_Remove;
    QPushButton* B_RemoveAll;
    QPushButton* B_Ok;
    QPushButton* B_Cancel;
    std::vector<TRecObject> Chosen;

    void ListFile(const QString& fileName);
    void AddRecords(bool all);
    void RemoveChosen(bool all);
    /// With nothing moved into the import list, "&Ok" takes what is selected: the records
    /// selected in the file's list, else every record of the selected files. False when
    /// nothing is selected either.
    bool ChooseSelection();

protected:
    void showEvent(QShowEvent* event) override;
    /// Where the settings keep this dialog's place.
    static TImportPlace SettingsPlace();
    void done(int result) override;

private:
    void ApplyTexts();
    bool IsChosen(const QString& fileName, int recordNumber) const;
    void ShowChosen();

    QString ListedFile;
};
