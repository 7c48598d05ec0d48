#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QPushButton;

/// The date dialog: a month calendar with Ok and Cancel, in a tool window. The caller sets
/// the calendar's date, shows the dialog modally and, unless it was cancelled, reads the date.
class TF_GetDate : public QDialog {
    Q_OBJECT
public:
    explicit TF_GetDate(QWidget* parent = nullptr);

    /// Shows the dialog on the date (today when it is not valid); true and the chosen date
    /// in `date` after Ok.
    bool Execute(QDate& date);

    QCalendarWidget* MC;
    QPushButton* B_Ok;
    QPushButton* B_Cancel;
};
