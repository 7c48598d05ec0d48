#pragma once

#include "formats/R4_Files.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class TF_FileBrowser;
class TProject;
class TRecord;
struct TImportPlace;

/// The import dialogs that gather whole files from several folders: the file browser above; a
/// preview of the clicked file, the import list of full file names and its buttons below.
/// "&Ok" imports the listed files in order into the project's active group through the
/// import procedure and closes the dialog, unless a duplicate question was cancelled or a
/// file could not be read: then the dialog stays open and the records added so far stay.
class TF_ImportFileList : public QDialog {
    Q_OBJECT
public:
    ~TF_ImportFileList() override;

    /// Shows the file in the preview and enables "&Add" when it can be added.
    void PreviewFile(const QString& fileName);
    /// Adds the previewed file to the import list (once, letter case not counted).
    void AddPreviewed();
    void RemoveSelected();
    void ClearList();
    /// The full names in the import list.
    QStringList ListedFiles() const;
    /// Imports the listed files; true when all were imported (the dialog then closes).
    bool ImportListed(TProject& project);

    TF_FileBrowser* P_Files;
    QSplitter* S_Panes;
    QGroupBox* GB_Files;
    QPlainTextEdit* M_Preview;
    QLabel* L_List;
    QListWidget* LV_List;
    QPushButton* B_Add;
    QPushButton* B_Remove;
    QPushButton* B_Clear;
    QPushButton* B_EditHeader;
    QPushButton* B_Ok;
    QPushButton* B_Cancel;
    /// Supplies location, species and header lines to imported records.
    std::unique_ptr<TRecord> HeaderTemplate;

protected:
    /// templateKeycode marks the header template in the record editor.
    TF_ImportFileList(const QString& filters, const QString& templateKeycode, QWidget* parent);

    /// The preview of a file; empty when the file cannot be read as this format.
    virtual QString PreviewText(const QString& fileName) = 0;
    /// Reads the records of a listed file; a result that is not Ok ends the import after the
    /// records returned.
    virtual TReadResult ReadListedFile(const QString& fileName, TRecordList& records) = 0;
    /// The provenance line of record index of a file at position in the import list.
    virtual QString ProvenanceLine(const QString& fileName, int position, int index) const = 0;
    /// Where the settings keep this dialog's place.
    virtual TImportPlace SettingsPlace() const = 0;
    /// Prepares a record read from a file for the project: provenance and header template.
    virtual void CompleteRecord(TRecord& record, const QString& provenance) const;

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ApplyTexts();
    void ResetHeaderTemplate();
    void B_EditHeaderClick();
    void ListClicked();
    void UpdateButtons();

    QString TemplateKeycode;
    QString PreviewedFile;
};

/// The CATRAS import: the preview is the record information of the file's series.
class TF_ImportCatras : public TF_ImportFileList {
    Q_OBJECT
public:
    explicit TF_ImportCatras(QWidget* parent = nullptr);

protected:
    QString PreviewText(const QString& fileName) override;
    TReadResult ReadListedFile(const QString& fileName, TRecordList& records) override;
    QString ProvenanceLine(const QString& fileName, int position, int index) const override;
    TImportPlace SettingsPlace() const override;
};

/// The Hemmenhofen import: the preview is the file's text; each record's chronology flag is
/// recomputed from its depths.
class TF_ImportHemmenhofen : public TF_ImportFileList {
    Q_OBJECT
public:
    explicit TF_ImportHemmenhofen(QWidget* parent = nullptr);

protected:
    QString PreviewText(const QString& fileName) override;
    TReadResult ReadListedFile(const QString& fileName, TRecordList& records) override;
    QString ProvenanceLine(const QString& fileName, int position, int index) const override;
    TImportPlace SettingsPlace() const override;
    void CompleteRecord(TRecord& record, const QString& provenance) const override;
};
