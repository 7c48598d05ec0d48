#pragma once

#include "model/R4_Settings.h"
#include "model/R4_Vocabulary.h"

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
class TF_ListEditor;

/// The setup dialog: the program-wide settings that have no window of their own, on ten
/// pages. It edits Settings(); they reach the settings store at the next save.
class TF_Setup : public QDialog {
    Q_OBJECT
public:
    enum TPage {
        TS_Common,
        TS_Sync,
        TS_Colors,
        TS_YTGraph,
        TS_BarGraph,
        TS_Graphs,
        TS_Skel,
        TS_Settings,
        TS_RecordList,
        TS_XMLFile,
        PageCount
    };

    explicit TF_Setup(QWidget* parent = nullptr);
    ~TF_Setup() override;

    /// Shows the dialog modally on a page.
    void Execute(TPage page);

    /// The bar graph window's pointer-year switch, which the bar graph page edits.
    bool* BarGraphPointerYears = nullptr;
    /// The editors whose Load list command the "..." buttons of the list files run, in the
    /// order location, species, waney edge, header definitions (none: the dialog chooses the
    /// file itself), key-fields.
    std::array<TF_ListEditor*, 5> ListEditors{};
    /// The open dialog of the "..." buttons (empty when cancelled); tests put their own.
    std::function<QString(const QString& start, const QString& filter)> ChooseFile;

    /// Ok and Apply: every control back into the settings, in the order the program needs.
    void B_OkClick();
    void B_ApplyClick();
    /// Cancel and Escape: closes without writing back, unless Apply disabled Cancel.
    void reject() override;

    QTabWidget* PC_Main;
    QPushButton* B_Ok;
    QPushButton* B_Cancel;
    QPushButton* B_Apply;

signals:
    /// The settings were written back: the main window applies them to its windows (colour,
    /// texts, record list columns) and refreshes.
    void SettingsApplied();

private:
    struct TBinding {
        std::function<void()> Load;
        std::function<void()> Store;
    };
    /// A graph font: where the settings hold it and its value while the dialog is shown.
    struct TStagedFont {
        TStagedFont(QString* name, int* size, bool* bold, bool* italic)
            : Name(name), Size(size), Bold(bold), Italic(italic) {}
        QString* Name;
        int* Size;
        bool* Bold;
        bool* Italic;
        QString StagedName;
        int StagedSize = 8;
        bool StagedBold = false;
        bool StagedItalic = false;
    };

    // Building the pages.
    QWidget* AddPage(int caption, const char* name);
    QGroupBox* AddGroup(QBoxLayout* page, int caption);
    QCheckBox* Check(QLayout* into, int caption, bool TSettings::*setting);
    QCheckBox* FixedCheck(QLayout* into, int caption, const std::function<bool&()>& target);
    QLineEdit* IntField(QGridLayout* into, int row, int caption, int TSettings::*setting);
    QLineEdit* RealField(QGridLayout* into, int row, int caption, double TSettings::*setting,
                         double minimum, double maximum);
    QLineEdit* TextField(QGridLayout* into, int row, int caption, QString TSettings::*setting);
    QSpinBox* SpinField(QGridLayout* into, int row, int caption, int TSettings::*setting,
                        int minimum, int maximum, int step = 1);
    QPushButton* FontButton(QLayout* into, size_t font);
    void BuildCommonPage();
    void BuildSyncPage();
    void BuildColorsPage();
    void BuildYTGraphPage();
    void BuildBarGraphPage();
    void BuildGraphsPage();
    void BuildSkeletonPage();
    void BuildPathsPage();
    void BuildRecordListPage();
    void BuildFilesPage();
    void ApplyTexts();

    // Behaviour of controls.
    void FillControls();
    void SlotChanged(int slot);
    void StoreSlotThreshold();
    void ChangeColor();
    void ChooseFont(size_t font);
    void ListFileEdited(TListKind kind);
    void ListFileBrowse(TListKind kind);
    void ProgramBrowse(QLineEdit* field);
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The steps of Ok and Apply after the plain controls.
    void WriteBack();
    bool UseYearZeroAccepted() const;

    std::vector<TBinding> Bindings;
    /// Widgets whose caption is a text number.
    std::vector<std::pair<QWidget*, int>> Captions;
    std::array<QRadioButton*, 5> RB_Language{};
    QSpinBox* SE_BackupTime = nullptr;
    QCheckBox* CB_UseYearZero = nullptr;
    QComboBox* CB_SlotTest = nullptr;
    QCheckBox* CB_UseSlot = nullptr;
    std::vector<QObject*> PointerYearFields;
    QLineEdit* E_SlotThreshold = nullptr;
    QRadioButton* RB_Exact = nullptr;
    QRadioButton* RB_Normal = nullptr;
    QTableWidget* SG_Colors = nullptr;
    std::array<TColor, 14> StagedColors{};
    std::vector<TStagedFont> Fonts;
    QRadioButton* RB_Algorithm1 = nullptr;
    QLineEdit* E_Sensitivity1 = nullptr;
    QLineEdit* E_Sensitivity2 = nullptr;
    std::array<QLineEdit*, 5> E_ListFiles{};
    QListWidget* CL_Show = nullptr;
    QListWidget* CL_Warnings = nullptr;
    std::array<QRadioButton*, 3> RB_Clipboard{};
    QPushButton* B_Help = nullptr;
    bool Filling = false;
};
