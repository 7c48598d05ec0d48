#pragma once

#include "model/R4_Vocabulary.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QTableWidget;

/// What the editors of the program-wide lists share: a grid, Save list and Load list with
/// their file dialogs, the change mark, the caption with the list's file and OK with its
/// question. The lists themselves are R4_Vocabulary's.
class TF_ListEditor : public QDialog {
    Q_OBJECT
public:
    /// The save dialog (proposing a file) and the open dialog (starting in a folder); both
    /// answer an empty name when cancelled. Tests put their own choosers in place.
    std::function<QString(const QString& proposed)> ChooseSaveFile;
    std::function<QString(const QString& folder)> ChooseOpenFile;

    /// Shows the editor modally on its list (marked as changed when an entry was added to it
    /// before).
    void Execute();
    bool ListChanged() const { return Changed; }
    QTableWidget* Grid() const { return Table; }
    /// Save list: the grid into the list, the save dialog, the file. False when the dialog was
    /// cancelled or the file could not be written (the change mark and the setting stay).
    bool SaveListCommand();
    /// Load list: the open dialog and the file into the list.
    void LoadListCommand();

protected:
    TF_ListEditor(TListKind kind, QWidget* parent);

    void MarkChanged();
    void UpdateCaption();
    /// Adds a button to the row above OK.
    QPushButton* AddButton(const std::function<void()>& onClick);
    QHBoxLayout* ButtonRow() const { return Buttons; }
    bool Filling = false;

    const TListKind Kind;

private:
    virtual void ApplyTexts() = 0;
    virtual QString CaptionStart() const = 0;
    virtual int FilterText() const = 0;
    virtual void FillGrid() = 0;
    virtual void ReadGrid() = 0;
    /// The answer to a failed load: message and grid as the editor's kind wants them.
    virtual void LoadFailed() = 0;
    /// OK asked "Save list?" and may close the window.
    virtual void AskSaveAndClose() = 0;
    virtual int HelpContext() const = 0;
    /// The grid's visible width changed.
    virtual void GridResized() {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    QString StartFolder() const;

    QTableWidget* Table;
    QHBoxLayout* Buttons;
    QPushButton* B_Ok;
    QPushButton* B_Help;
    bool Changed = false;
};

/// The editor of a vocabulary (locations, species or waney edges): New, Delete, Save list,
/// Load list, the "Auto Update" box (the offer to add unknown values) and OK.
class TF_EditVocabulary : public TF_ListEditor {
    Q_OBJECT
public:
    /// Appends an entry with that name to the list and the grid and marks the list changed.
    void AddVocabularyEntry(const QString& name);
    void NewRowCommand();
    void DeleteRowCommand();

protected:
    TF_EditVocabulary(TVocabularyKind kind, QWidget* parent);

private:
    void ApplyTexts() override;
    QString CaptionStart() const override;
    int FilterText() const override;
    void FillGrid() override;
    void ReadGrid() override;
    void LoadFailed() override;
    void AskSaveAndClose() override;
    int HelpContext() const override;
    /// Columns of one seventh, three sevenths and the rest (waney edges: a third and the rest).
    void GridResized() override;
    int KindText() const;
    bool& AskSetting() const;
    int NameColumn() const;

    const TVocabularyKind VocabularyKind;
    QPushButton* B_New;
    QPushButton* B_Delete;
    QPushButton* B_Save;
    QPushButton* B_Load;
    QCheckBox* CB_AutoUpdate;
};

class TF_EditLocation : public TF_EditVocabulary {
    Q_OBJECT
public:
    explicit TF_EditLocation(QWidget* parent = nullptr)
        : TF_EditVocabulary(TVocabularyKind::Location, parent) {}
};

class TF_EditSpecies : public TF_EditVocabulary {
    Q_OBJECT
public:
    explicit TF_EditSpecies(QWidget* parent = nullptr)
        : TF_EditVocabulary(TVocabularyKind::Species, parent) {}
};

class TF_EditWaldkante : public TF_EditVocabulary {
    Q_OBJECT
public:
    explicit TF_EditWaldkante(QWidget* parent = nullptr)
        : TF_EditVocabulary(TVocabularyKind::WaldKante, parent) {}
};
