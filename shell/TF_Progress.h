#pragma once

#include "model/R4_Progress.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

/// The progress window of long operations: a step text, a bar and a Cancel button that sets
/// the abort flag. The flag is cleared whenever the window is shown; the caller reads it
/// between steps and decides.
class TF_Progress : public QDialog, public TProgressSink {
    Q_OBJECT
public:
    explicit TF_Progress(QWidget* parent = nullptr);

    /// Shows the window with a step text and a bar from 0 to maximum.
    void Begin(const QString& text, int maximum = 100);
    void SetPosition(int position);
    /// Hides the Cancel button when the operation cannot be stopped.
    void HideAbort();
    /// True once Cancel was pressed since the window was shown. Lets pending events run (at
    /// most every few tens of milliseconds) so that the window stays alive.
    bool Aborted();
    void End();

    // The progress of loading, saving and scans.
    void Start(int maximum) override;
    void SetRange(int maximum) override;
    void SetText(const QString& text) override;
    void Step() override;
    void Finish() override;
    bool CancelRequested() override;
    bool AskAbort(const QString& question) override;
    void ShowWarning(const QString& text) override;

    QLabel* L_Text;
    QProgressBar* PB;
    QPushButton* B_Abort;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void KeepAlive();

    bool AbortFlag = false;
    QElapsedTimer SinceEvents;
};

/// The progress window created once at start-up.
TF_Progress* F_Progress();
void SetProgressWindow(TF_Progress* window);
