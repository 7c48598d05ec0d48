#pragma once

#include "formats/R4_Files.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QSplitter;
class QSpinBox;
class TF_FileBrowser;
class TProject;
class TRecord;
struct TImportPlace;

/// The Tucson import dialog: files on the left, the series or chronologies of the clicked file
/// in a check list; "&Ok" imports the ticked ones into the project's active group with the
/// location, species, pith and header lines of the header template.
class TF_ImportTucson : public QDialog {
    Q_OBJECT
public:
    explicit TF_ImportTucson(QWidget* parent = nullptr);
    ~TF_ImportTucson() override;

    /// Lists the series of the file in the check list, every readable one ticked.
    void ListFile(const QString& fileName);
    /// Imports the ticked entries of the listed file; the dialog's "&Ok" does this.
    void ImportTicked(TProject& project);
    /// Whether the listed file is read as chronologies: as the kind box says, or, while it
    /// says "found in the file", as the file's own lines show.
    bool ReadsChronologies() const;

    TF_FileBrowser* P_Files;
    /// The file pane above, the record lists below.
    QSplitter* S_Panes;
    QGroupBox* GB_Files;
    QCheckBox* CB_Header;
    QSpinBox* SE_HeaderLines;
    /// The kind the listed file is read as: found in the file, ring widths or chronologies.
    QComboBox* CB_Kind;
    QListWidget* LV_Series;
    QPushButton* B_Toggle;
    QPushButton* B_EditHeader;
    QPushButton* B_Ok;
    QPushButton* B_Cancel;
    /// Supplies location, species, pith and header lines to imported records.
    std::unique_ptr<TRecord> HeaderTemplate;

protected:
    void showEvent(QShowEvent* event) override;
    /// Where the settings keep this dialog's place.
    static TImportPlace SettingsPlace();
    void done(int result) override;

private:
    void ApplyTexts();
    void B_EditHeaderClick();
    /// A fresh, empty template: the dialog starts with one each time it is shown.
    void ResetHeaderTemplate();
    TReadResult ReadListed(TRecordList& records, std::vector<TTucsonSeriesInfo>& series) const;
    void CompleteRecord(TRecord& record, int index, bool precision1000) const;

    QString ListedFile;
};
