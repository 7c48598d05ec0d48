#include "shell/TF_Progress.h"

#include "language/R4_Text.h"
#include "platform/R4_Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int TextCancel = 2001;
constexpr int EventIntervalMs = 40;

TF_Progress*& ProgressWindow() {
    static TF_Progress* window = nullptr;
    return window;
}

} // namespace

TF_Progress::TF_Progress(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      L_Text(new QLabel(this)), PB(new QProgressBar(this)), B_Abort(new QPushButton(this)) {
    setObjectName(QStringLiteral("TF_Progress"));
    setWindowTitle(QStringLiteral("ROVA 4"));
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(L_Text);
    layout->addWidget(PB);
    layout->addWidget(B_Abort, 0, Qt::AlignHCenter);
    PB->setRange(0, 100);
    // The hourglass over the window, the arrow over the button that stops the work.
    setCursor(Qt::WaitCursor);
    B_Abort->setCursor(Qt::ArrowCursor);
    connect(B_Abort, &QPushButton::clicked, this, [this] { AbortFlag = true; });
}

void TF_Progress::showEvent(QShowEvent* event) {
    AbortFlag = false;
    B_Abort->setText(LoadText(TextCancel));
    B_Abort->show();
    QDialog::showEvent(event);
}

void TF_Progress::Begin(const QString& text, int maximum) {
    L_Text->setText(text);
    PB->setRange(0, maximum);
    PB->setValue(0);
    show();
    SinceEvents.start();
    QApplication::processEvents();
}

void TF_Progress::SetText(const QString& text) {
    L_Text->setText(text);
    KeepAlive();
}

void TF_Progress::SetPosition(int position) {
    PB->setValue(position);
    KeepAlive();
}

void TF_Progress::Start(int maximum) {
    Begin(L_Text->text(), maximum);
}

void TF_Progress::SetRange(int maximum) {
    PB->setMaximum(maximum);
    KeepAlive();
}

void TF_Progress::Step() {
    PB->setValue(std::min(PB->value() + 1, PB->maximum()));
    KeepAlive();
}

void TF_Progress::Finish() {
    End();
}

bool TF_Progress::CancelRequested() {
    return Aborted();
}

bool TF_Progress::AskAbort(const QString& question) {
    if (AskYesNo(question) == TAnswer::No) {
        AbortFlag = false;
        return false;
    }
    return true;
}

void TF_Progress::ShowWarning(const QString& text) {
    ShowMessage(text);
}

void TF_Progress::HideAbort() {
    B_Abort->hide();
}

bool TF_Progress::Aborted() {
    KeepAlive();
    return AbortFlag;
}

void TF_Progress::End() {
    hide();
}

void TF_Progress::KeepAlive() {
    if (!SinceEvents.isValid() || SinceEvents.elapsed() >= EventIntervalMs) {
        QApplication::processEvents();
        SinceEvents.start();
    }
}

TF_Progress* F_Progress() {
    return ProgressWindow();
}

void SetProgressWindow(TF_Progress* window) {
    ProgressWindow() = window;
}
