#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QSpinBox;

/// The editor of the weights of the weighted floating mean: an odd number (3 .. 9) of
/// integer weights in percent, edited one by one.
class TF_WeightEditor : public QDialog {
    Q_OBJECT
public:
    explicit TF_WeightEditor(QWidget* parent = nullptr);

    /// Shows the editor on the weight text; on "OK" the text holds the edited weights joined
    /// with single blanks. Returns whether "OK" was chosen.
    bool Edit(QString& weights);

    /// The weights as the editor holds them, joined with single blanks.
    QString Weights() const;
    void SetWeights(const QString& weights);

private:
    void E_DepthChange(int depth);
    void LB_WeightsClick();
    void E_ValueExit();

    QSpinBox* E_Depth;
    QLineEdit* E_Value;
    QListWidget* LB_Weights;
};
