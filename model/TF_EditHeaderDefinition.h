#pragma once

#include "model/R4_Vocabulary.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

/// Edits one header definition: the target field, the value, automatic numbering and its
/// start value.
class TF_EditHeaderDefinition : public QDialog {
    Q_OBJECT
public:
    explicit TF_EditHeaderDefinition(QWidget* parent = nullptr);
    /// Create mode: the target list offers Keycode, Location, Species, Waldkante and every
    /// key-field that has no definition yet. False when cancelled.
    bool Create(THeaderDefinition& definition);
    /// Edit mode: the target is shown and cannot be changed. False when cancelled.
    bool Edit(THeaderDefinition& definition);

    QComboBox* CB_Name;
    QLineEdit* E_Value;
    QCheckBox* CB_AutoInc;
    QSpinBox* E_StartVal;
    QPushButton* B_Ok;

private:
    bool Run(THeaderDefinition& definition);
    void ApplyTexts();

    QGroupBox* GB_Field;
    QGroupBox* GB_Numbering;
    QLabel* L_Name;
    QLabel* L_Value;
    QLabel* L_StartVal;
    QPushButton* B_Cancel;
    QPushButton* B_Help;
};

/// The header definitions as a page of the record editor: the grid of definitions with New,
/// Edit, Delete, Save and Load.
class THeaderDefinitionPage : public QWidget {
    Q_OBJECT
public:
    explicit THeaderDefinitionPage(QWidget* parent = nullptr);
    void ApplyTexts();
    void FillGrid();
    void NewCommand();
    void EditCommand();
    void DeleteCommand();
    void SaveCommand();
    void LoadCommand();

    /// The save and open dialogs (empty when cancelled); tests put their own in place.
    std::function<QString(const QString& proposed)> ChooseSaveFile;
    std::function<QString(const QString& folder)> ChooseOpenFile;
    QTableWidget* Grid;

private:
    int SelectedDefinition() const;

    TF_EditHeaderDefinition* Dialog;
    QPushButton* B_New;
    QPushButton* B_Edit;
    QPushButton* B_Delete;
    QPushButton* B_Save;
    QPushButton* B_Load;
};
