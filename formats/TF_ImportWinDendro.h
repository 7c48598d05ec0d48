#pragma once

#include "formats/R4_Files.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QListWidget;
class QPushButton;
class QSplitter;
class TF_FileBrowser;
class TProject;
class TRecord;

/// The WinDendro import dialog: files above, the trees of the clicked file in a check list
/// ("keycode [rings]", every one ticked); "&Ok" imports the ticked trees into the project's
/// active group with the location, species, pith and header lines of the header template.
class TF_ImportWinDendro : public QDialog {
    Q_OBJECT
public:
    explicit TF_ImportWinDendro(QWidget* parent = nullptr);
    ~TF_ImportWinDendro() override;

    /// Lists the trees of the file in the check list.
    void ListFile(const QString& fileName);
    /// Imports the ticked trees of the listed file; the dialog's "&Ok" does this.
    void ImportTicked(TProject& project);

    TF_FileBrowser* P_Files;
    QSplitter* S_Panes;
    QGroupBox* GB_Files;
    QListWidget* LV_Trees;
    QPushButton* B_Toggle;
    QPushButton* B_EditHeader;
    QPushButton* B_Ok;
    QPushButton* B_Cancel;
    std::unique_ptr<TRecord> HeaderTemplate;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ApplyTexts();
    void ResetHeaderTemplate();
    void CompleteRecord(TRecord& record, int index) const;

    QString ListedFile;
};
