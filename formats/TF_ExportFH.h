#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

/// The Heidelberg and Hemmenhofen export dialog: which records, whether chronologies keep their
/// layout and (Heidelberg only) ring information is written, and a preview of the file text
/// that "&Save" writes.
class TF_ExportFH : public QDialog {
    Q_OBJECT
public:
    /// Tag 1 exports Heidelberg, tag 2 Hemmenhofen; set before the dialog is shown.
    enum TMode { Heidelberg = 1, Hemmenhofen = 2 };

    explicit TF_ExportFH(QWidget* parent = nullptr);

    /// Rebuilds the preview from the current project and the controls.
    void RebuildPreview();
    /// Writes the preview to the file: the whole file or appended to its lines. False with a
    /// message shown when it cannot be written.
    bool SaveTo(const QString& fileName, bool append);

    TMode Mode = Heidelberg;
    /// Opens the key-field list editor ("Header fields"); the button is disabled without it.
    std::function<void()> EditKeyFields;
    /// Runs the selection assistant and refreshes the record list; "Select records" is disabled
    /// without it.
    std::function<void()> SelectRecords;
    QGroupBox* GB_Records;
    QRadioButton* RB_All;
    QRadioButton* RB_Selected;
    QPushButton* B_SelectRecords;
    QGroupBox* GB_Settings;
    QCheckBox* CB_Chronos;
    QCheckBox* CB_RingInfo;
    QPushButton* B_HeaderFields;
    QPushButton* B_Print;
    QPushButton* B_Save;
    QPushButton* B_Cancel;
    QPlainTextEdit* M_Preview;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ApplyTexts();
    void B_SaveClick();
};
