#pragma once

#include "acquisition/R4_Zelomat.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLCDNumber;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;
class QWidget;
class TF_EditRecord;
class TF_ZelomatSetup;
class TKorbyxSimulator;
class TMeasurementListModel;
class TRecord;
class TXUSBKorbyx;

/// The measuring window: every trigger (the box's, the Ctrl key or the mouse pad) stores the
/// table's travel since the previous one as a ring width; Ok writes the rings into the
/// record. Readings come from the measuring link, which the window starts when it is shown
/// and ends when it closes. With the simulated table its controls are part of the window.
class TF_Zelomat : public QDialog {
    Q_OBJECT
public:
    explicit TF_Zelomat(QWidget* parent = nullptr);
    ~TF_Zelomat() override;

    /// Measures record modally; the result: 0 accepted, 1 cancelled, -1 the final header
    /// entry was cancelled.
    int Measure(TRecord* record);
    /// The record the window measures when it is shown (Measure sets it itself).
    void SetRecord(TRecord* record);
    int Result = 1;
    /// Makes the measuring link when the window is shown: by default the adapters (or the
    /// simulated table when the settings or the environment ask for it) with a worker.
    std::function<std::unique_ptr<TXUSBKorbyx>(bool simulator)> CreateLink;
    TXUSBKorbyx* Korbyx() const { return Link.get(); }
    /// The simulated table when the link reaches it, else nullptr.
    TKorbyxSimulator* Simulator() const;
    const TZelomatMeasurement& Measurement() const { return Measuring; }
    TZelomatSettings Options;

    // Handlers.
    void USBKorbyxInData(int value, bool triggered, bool valid);
    void USBKorbyxStateChange(bool state);
    /// A trigger from the box, the Ctrl key or the mouse pad.
    void TakeRing();
    void M_ResetValueClick();
    void M_DeleteLastClick();
    void M_DeleteAllClick();
    /// The header editor on the record; its result (0, or -1 when cancelled).
    int M_EditHeaderClick();
    void M_SetupClick();
    void SB_DirectionClick();
    void SB_ClearListClick();
    void CB_MouseTriggerClick(bool checked);
    void Timer1Timer();
    void B_OkClick();
    void B_CancelClick();

    // Controls.
    QLCDNumber* LCD_Ring;
    QLCDNumber* LCD_Value;
    QToolButton* SB_Left;
    QToolButton* SB_Right;
    QLabel* P_EarlyLate;
    QTableView* VSTM;
    QComboBox* E_Info;
    QPushButton* SB_ClearList;
    QCheckBox* CB_MouseTrigger;
    QPushButton* BB_Mouse;
    QLabel* P_State;
    QLabel* L_State;
    QPushButton* B_Ok;
    QPushButton* B_Cancel;
    QWidget* P_Simulator;
    QAction* M_ResetValue;
    QAction* M_DeleteLast;
    QAction* M_DeleteAll;
    QAction* M_EditHeader;
    QAction* M_Setup;
    QTimer* Timer1;
    TF_ZelomatSetup* F_Setup;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void ApplyTexts();
    void CreateMenu();
    void CreateSimulatorControls();
    void ConnectLink();
    void ConfigureLink();
    void ShowState(bool connected, const QString& text);
    void ShowConnected();
    void ShowValue();
    void ShowDirection();
    void UpdateMarker();
    void RedrawList();
    void CaptureMouse();
    void ReleaseMouse();
    /// Presets the counter to the mark when the interface is connected.
    void PresetToMark();
    void Finish(int result);
    void StoreSettings();

    TRecord* Target = nullptr;
    std::unique_ptr<TXUSBKorbyx> Link;
    TZelomatMeasurement Measuring;
    TMeasurementListModel* ListModel;
    TF_EditRecord* HeaderEditor;
    QStringList InfoHistory;
    bool FirstTick = false;
    bool ConnectionLost = false;
};

/// Makes the program's beep the sound of the measuring signals.
void InstallSignalPlayer();
