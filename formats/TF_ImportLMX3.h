#pragma once

#include "formats/R4_LMX.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTreeWidget;
class TF_FileBrowser;
class TProject;
class TRecord;

/// The import of measurement files of the image measuring program: the file tree at the
/// left; at the right what the clicked file holds, the header step switch, the resolution
/// override and "&Import". A binary file and an XML file of one path become records of the
/// active group; an XML file of several paths becomes a new group below it.
class TF_ImportLMX3 : public QDialog {
    Q_OBJECT
public:
    explicit TF_ImportLMX3(QWidget* parent = nullptr);

    /// Fills the content list with what the file holds.
    void AnalyseFile(const QString& fileName);
    /// The content list for the files selected in the tree.
    void ShowSelection();
    /// Imports the files in order into the project; problems and points left out are shown
    /// in one message at the end. Returns the number of records added.
    int ImportFiles(TProject& project, const QStringList& files);
    /// "&Import": the selected files, or without an analysed file the measurement files of
    /// the folder and its sub-folders when the user agrees.
    void B_ImportClick();

    /// The resolution the content list shows and an import uses for this file.
    int ResolutionFor(const TLMXFile& file) const;

    TF_FileBrowser* P_Files;
    QSplitter* S_Panes;
    QLabel* L_Content;
    QTreeWidget* LV_Content;
    QCheckBox* CB_EditHeader;
    QCheckBox* CB_DPI;
    QSpinBox* E_DPI;
    QPushButton* B_Import;
    QPushButton* B_Close;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ApplyTexts();
    void AddRow(const QString& name, const QString& value);
    void AddResolutionRows(const TLMXFile& file);
    /// The records of one file into the project; false when the import ends here.
    bool ImportFile(TProject& project, const QString& fileName, QStringList& problems, int& added);
    /// The header step: the record editor on a scratch copy; false when it was cancelled.
    bool EditHeader(TRecord& record);
    QStringList FolderFiles() const;

    QString AnalysedFile;
};
