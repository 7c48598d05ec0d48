#pragma once

#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

/// The Tucson export dialog: which records, identifiers from the keycodes or generated, and
/// an editable pane with the file text that "&Save" writes as it stands.
class TF_ExportTucson : public QDialog {
    Q_OBJECT
public:
    explicit TF_ExportTucson(QWidget* parent = nullptr);

    /// Rebuilds the pane from the current project and the controls.
    void RebuildText();
    /// Writes the pane's lines to the file, whole or appended; false with a message shown
    /// when it cannot be written.
    bool SaveTo(const QString& fileName, bool append);

    /// Runs the selection assistant and refreshes the record list; "Select records" is disabled
    /// without it.
    std::function<void()> SelectRecords;
    QGroupBox* GB_Records;
    QRadioButton* RB_All;
    QRadioButton* RB_Selected;
    QPushButton* B_SelectRecords;
    QGroupBox* GB_RecordId;
    QRadioButton* RB_UseKeycode;
    QRadioButton* RB_GenerateId;
    QLabel* L_Abbreviation;
    QLineEdit* E_Abbreviation;
    QLabel* L_StartWith;
    QLineEdit* E_StartWith;
    QPlainTextEdit* M_Text;
    QLabel* L_Notes;
    QPushButton* B_Save;
    QPushButton* B_Cancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyTexts();
    void B_SaveClick();
};
