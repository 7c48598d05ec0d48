#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TGroup;
class TProject;
class TRecord;

/// The record information window: one record (or group) as plain text in a fixed-pitch font,
/// with header, statistics and data sections that three toggles switch on and off. The
/// toggles keep their states from one showing to the next.
class TF_Info : public QDialog {
    Q_OBJECT
public:
    explicit TF_Info(QWidget* parent = nullptr);

    /// Shows a record modally.
    void ShowRecord(TRecord* record);
    /// Shows a group modally: a locked group's mean value as a record, else the group's name
    /// and the keycodes of its records.
    void ShowGroup(const TProject& project, TGroup* group);
    /// Appends the sections whose toggles are down to the pane (clears nothing).
    void ShowRecordInfo(TRecord* record);
    /// The pane's text for a record as the window would show it.
    void FillRecord(TRecord* record);
    void FillGroup(const TProject& project, TGroup* group);
    /// The window as a plain text window: the caption and the lines, without the toggles.
    void FillText(const QString& caption, const QStringList& lines);

    QWidget* P_Top;
    QPushButton* B_Print;
    QToolButton* SB_Header;
    QToolButton* SB_Data;
    QToolButton* SB_Statistics;
    QPlainTextEdit* M_Text;
    QWidget* P_Bottom;
    QPushButton* B_Ok;

protected:
    void done(int result) override;

private:
    void ApplyTexts();
    void SetTogglesVisible(bool visible);

    TRecord* Shown = nullptr;
};
