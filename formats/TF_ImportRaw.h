#pragma once

#include <QDialog>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class TProject;

/// The raw data import: free text (typed, pasted or loaded from any file) becomes one new
/// record of the active group, every number in reading order a ring value. The header is
/// entered in the record editor first; cancelling it cancels the import. The dialog stays
/// open after an import.
class TF_ImportRaw : public QDialog {
    Q_OBJECT
public:
    explicit TF_ImportRaw(QWidget* parent = nullptr);

    /// Loads a file's text into the pane; false when it cannot be read.
    bool LoadFile(const QString& fileName);
    /// Imports the pane's numbers as a new record; true when one was added.
    bool ImportText(TProject& project);

    QGroupBox* GB_Source;
    QPlainTextEdit* M_Source;
    QPushButton* B_Load;
    QPushButton* B_Paste;
    QPushButton* B_Clear;
    QPushButton* B_Import;
    QPushButton* B_Close;

signals:
    /// A record was added to the project: the main window refreshes its views.
    void RecordImported();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyTexts();
    void B_LoadClick();
};
