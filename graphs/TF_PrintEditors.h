#pragma once
// The editors of a print page's elements: one for the graph kinds (its fields follow the
// kind) and one for text fields.

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QFormLayout;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TTextGraph;
class TVectorGraph;

/// A graph element's editor. Apply (and every change while "Auto" is checked) copies the
/// fields into the element and calls the apply hook, which renders it and repaints the page.
/// "&Ok" applies and closes (accepted); the close box, where the kind has one, discards.
class TF_GraphElementEditor : public QDialog {
    Q_OBJECT
public:
    TF_GraphElementEditor(TVectorGraph& element, std::function<void()> applied,
                          QWidget* parent = nullptr);

    void Apply();

    struct TNumberField {
        QSpinBox* Box;
        int TVectorGraph::*Field;
        int Offset; ///< shown = stored / Factor + Offset
        int Factor;
    };
    struct TFlagField {
        QCheckBox* Box;
        bool TVectorGraph::*Field;
    };
    QLineEdit* E_Name;
    std::vector<TNumberField> Numbers;
    std::vector<TFlagField> Flags;
    QCheckBox* CB_Auto;
    QPushButton* B_Font = nullptr;
    QPushButton* B_Apply;
    QPushButton* B_Ok;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddNumber(int caption, int TVectorGraph::*field, int minimum, int maximum, int step,
                   int offset = 0, int factor = 1);
    void AddFlag(int caption, bool TVectorGraph::*field);
    void BuildFields();
    void ApplyIfAuto();
    void B_FontClick();

    TVectorGraph& Element;
    std::function<void()> Applied;
    QFormLayout* Form;
    QGridLayout* FlagGrid;
};

/// The text field's editor: the lines in the element's font at half its height, the font, the
/// statistics toggle; "&Ok" (only with text) copies the lines into the element.
class TF_TextElementEditor : public QDialog {
    Q_OBJECT
public:
    /// statistics gives the two lines the statistics toggle fills in.
    TF_TextElementEditor(TTextGraph& element, std::function<QStringList()> statistics,
                         QWidget* parent = nullptr);

    QPlainTextEdit* M_Text;
    QPushButton* B_Font;
    QPushButton* SB_Statistic;
    QPushButton* B_Ok;
    QPushButton* B_Cancel;

private:
    void ShowFont();
    void SB_StatisticToggled(bool down);
    void B_OkClick();

    TTextGraph& Element;
    std::function<QStringList()> Statistics;
};
