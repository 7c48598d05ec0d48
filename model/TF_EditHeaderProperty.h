#pragma once

#include "model/TF_EditVocabulary.h"

class QComboBox;
class QLineEdit;

/// Creates or edits one key-field: its name and type. OK is possible only for a non-empty
/// name that no other key-field has (compared without regard to case).
class TF_AddHeaderProperty : public QDialog {
    Q_OBJECT
public:
    explicit TF_AddHeaderProperty(QWidget* parent = nullptr);
    /// Create mode: empty name, type NUMBER. False when cancelled.
    bool Create(THeaderProperty& property);
    /// Edit mode on an existing key-field. False when cancelled.
    bool Edit(THeaderProperty& property);

    QLineEdit* E_Name;
    QComboBox* CB_Type;
    QPushButton* B_Ok;

private:
    bool Run(int caption, THeaderProperty& property);
    void UpdateOk();

    QPushButton* B_Cancel;
    QString OriginalName;
};

/// The key-field list: Add, Edit (also a double click), Delete, Save list, Load list, OK.
/// The grid's last row is always empty.
class TF_EditHeaderProperty : public TF_ListEditor {
    Q_OBJECT
public:
    explicit TF_EditHeaderProperty(QWidget* parent = nullptr);
    void AddCommand();
    void EditCommand();
    void DeleteCommand();

private:
    void ApplyTexts() override;
    QString CaptionStart() const override;
    int FilterText() const override;
    void FillGrid() override;
    void ReadGrid() override {}
    void LoadFailed() override;
    void AskSaveAndClose() override;
    int HelpContext() const override { return 21; }
    /// The selected key-field's index, -1 for the empty row or no selection.
    int SelectedProperty() const;

    TF_AddHeaderProperty* AddDialog;
    QPushButton* B_Add;
    QPushButton* B_Edit;
    QPushButton* B_Delete;
    QPushButton* B_Save;
    QPushButton* B_Load;
};

/// The text of a key-field type: TEXT, NUMBER or BOOLEAN.
QString HeaderTypeCaption(quint8 type);
