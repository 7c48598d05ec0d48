#pragma once

#include "acquisition/R4_Zelomat.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

/// The measuring window's device setup: quadrature mode, spindle hub and encoder
/// resolution, early-/latewood mode, whole numbers, click sounds, the worker's pauses and
/// priority, the signal output and the simulated table. It has only an Ok button.
class TF_ZelomatSetup : public QDialog {
    Q_OBJECT
public:
    explicit TF_ZelomatSetup(QWidget* parent = nullptr);

    /// The options the dialog edits, with the early-/latewood mode beside them.
    struct TChoices {
        TZelomatSettings Settings;
        bool EarlyLatewood = false;
    };
    /// Fills the fields from choices.
    void Fill(const TChoices& choices);
    /// The fields' values over the options they were filled from.
    TChoices Read() const;

    QCheckBox* CB_EarlyLatewood;
    QComboBox* CB_QuadMode;
    QDoubleSpinBox* E_SpindleHub;
    QDoubleSpinBox* E_EncoderResolution;
    QSpinBox* E_RefreshCycle;
    QCheckBox* CB_Integers;
    QCheckBox* CB_ClickSounds;
    QSpinBox* E_WaitState;
    QSpinBox* E_ThreadIdle;
    QComboBox* CB_Sound;
    QComboBox* CB_Priority;
    QCheckBox* CB_Simulator;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyTexts();
    TChoices Filled;
};
