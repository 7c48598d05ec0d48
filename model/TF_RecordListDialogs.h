#pragma once

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QLabel;
class TGroup;
class TProject;
enum class TSortScope;

/// The select-group dialog: the project's groups in list order, leaving out a group being
/// moved and everything below it.
class TF_SelectGroup : public QDialog {
    Q_OBJECT
public:
    explicit TF_SelectGroup(QWidget* parent = nullptr);
    /// The chosen group, nullptr on Cancel. moved may be nullptr (records are moved).
    TGroup* Choose(const TProject& project, const TGroup* moved);

private:
    QListWidget* LV_Groups;
    QPushButton* B_Ok;
};

/// The group dialog: name, colour, description, type of mean value, its keycode, quality.
class TF_EditGroup : public QDialog {
    Q_OBJECT
public:
    explicit TF_EditGroup(QWidget* parent = nullptr);
    /// Shows the group; on OK stores the dialog's values into it. Returns true on OK.
    bool Edit(const TProject& project, TGroup& group);

private:
    void E_NameChange(const QString& text);
    void B_ColorClick();
    void ShowColor();

    QComboBox* E_Name;
    QPushButton* B_Color;
    QPlainTextEdit* E_Info;
    QRadioButton* RB_Chrono;
    QRadioButton* RB_Record;
    QLineEdit* E_MVKeycode;
    QComboBox* CB_Quality;
    QPushButton* B_Ok;
    quint32 ChosenColor = 0;
    bool OwnsRecords = false;
};

/// The sort dialog: key, direction and scope.
class TF_Sort : public QDialog {
    Q_OBJECT
public:
    explicit TF_Sort(QWidget* parent = nullptr);
    /// Shows the dialog with the scope preset and sorts on OK. Returns true when sorted.
    bool Run(TProject& project, TSortScope scope);

private:
    std::vector<QRadioButton*> RB_Keys;
    std::vector<QRadioButton*> RB_Scopes;
    QRadioButton* RB_Ascending;
    QRadioButton* RB_Descending;
};

/// The password dialog: set mode (enter and confirm) or ask mode (one box).
class TF_Password : public QDialog {
    Q_OBJECT
public:
    explicit TF_Password(QWidget* parent = nullptr);
    /// Set mode: the new password, or no value on Cancel.
    std::optional<QString> AskNew();
    /// Ask mode: the text entered, or no value on Cancel.
    std::optional<QString> AskCurrent();

private:
    void Prepare(bool setMode);
    QLineEdit* E_Password;
    QLineEdit* E_Confirm;
    QLabel* L_Confirm;
    QPushButton* B_Ok;
    bool SetMode = false;
};

/// The project properties dialog with the project lock.
class TF_EditProject : public QDialog {
    Q_OBJECT
public:
    explicit TF_EditProject(QWidget* parent = nullptr);
    /// Shows the project; on OK stores the values and sets Modified. Returns true on OK.
    bool Edit(TProject& project);

private:
    void CB_LockedClick(bool checked);
    void ChangeDate(QLineEdit* box);

    QLineEdit* E_Name;
    QLineEdit* E_Creator;
    QLineEdit* E_Created;
    QLineEdit* E_Changed;
    QPlainTextEdit* E_Description;
    QCheckBox* CB_Locked;
    QLineEdit* E_Password;
    TProject* Project = nullptr;
    /// The password in its stored form as the lock box has left it; the project takes it on
    /// OK only.
    QString PendingPassword;
};
