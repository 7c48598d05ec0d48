#pragma once

#include "analysis/R4_Means.h"

#include <QIcon>
#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

/// The check window of a group's mean value: rates every checked record of the active group
/// against the mean value of the others (a small tool window that stays on top).
class TF_CheckGMV : public QWidget {
    Q_OBJECT
public:
    explicit TF_CheckGMV(QWidget* parent = nullptr);

    /// Builds the report on the current project's active group.
    void B_RefreshClick();
    /// Builds the report again when the window is shown, "Auto" is checked and what the report
    /// is built from changed since the last report (the main window asks at every refresh).
    void RefreshIfAuto();
    /// The lines of the text field.
    QString SummaryText() const;
    /// The rows of the list: keycode and the three values as shown, and the face.
    struct TRow {
        QString Keycode;
        QString TBP;
        QString THO;
        QString Gleichlauf;
        int Face;
    };
    std::vector<TRow> Rows() const;

signals:
    /// A row was clicked: its record is now the only selected record.
    void RecordChosen(TRecord* record);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowCheck(const TGroupMeanCheck& check);
    void AddSummaryLine(const TGroupMeanCheck& check);
    void VSTClick(QTreeWidgetItem* item);
    /// A digest of what the report reads: the project, the active group, its mean value and
    /// the keycodes and places of its checked records.
    size_t ReportInputs() const;

    QTreeWidget* VST;
    QPlainTextEdit* M_Summary;
    QCheckBox* CB_Auto;
    std::vector<TRecordResult> Results;
    /// ReportInputs of the report shown.
    size_t ReportedInputs = 0;
    QIcon Faces[4];
};
