#pragma once

// The random-record dialog: records of values drawn at random in the active group, to see what
// the dating statistics reach by chance.

#include "analysis/R4_Random.h"

#include <QDialog>
#include <QRandomGenerator>

class QLabel;
class QPushButton;
class QSpinBox;
class TF_EditRecord;

class TF_CreateRandom : public QDialog {
    Q_OBJECT
public:
    /// editor: the record editor that takes each new record's header.
    explicit TF_CreateRandom(TF_EditRecord& editor, QWidget* parent = nullptr);

    TRandomSettings RandomSettings() const;
    /// Makes one random record in the active group of the current project (refused, with a
    /// message, when Min.Val. exceeds Max.Val or the active group takes no records).
    void B_CreateClick();

    /// Draws the values; seeded from the system's entropy, so every record differs (a test
    /// seeds it to get the same record again).
    QRandomGenerator Generator;

    QLabel* L_Length;
    QSpinBox* SE_Length;
    QLabel* L_MinValue;
    QSpinBox* SE_MinValue;
    QLabel* L_MaxValue;
    QSpinBox* SE_MaxValue;
    QLabel* L_Position;
    QSpinBox* SE_Position;
    QPushButton* B_Create;
    QPushButton* B_Ok;

signals:
    /// A record was added to the project: the main window refreshes.
    void RecordCreated();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyTexts();

    TF_EditRecord& RecordEditor;
};
