// r4abt: the start-up splash with a progress of named steps.
#include "companions/R4_AboutWindow.h"
#include "companions/R4_Companions.h"
#include "platform/R4_ShortString.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>

namespace {

QPointer<TAboutWindow>& Splash() {
    static QPointer<TAboutWindow> splash;
    return splash;
}

void AddProgress(TAboutWindow& splash) {
    splash.StepText = new QLabel(&splash);
    splash.StepText->setGeometry(30, splash.height() - 62, splash.width() - 60, 20);
    splash.Progress = new QProgressBar(&splash);
    splash.Progress->setGeometry(30, splash.height() - 38, splash.width() - 60, 14);
    splash.Progress->setTextVisible(false);
    splash.Progress->setRange(0, 1);
}

} // namespace

extern "C" {

Q_DECL_EXPORT QWidget* ShowAbout(QApplication*, const unsigned char* version,
                                 const unsigned char* line1, int number,
                                 const unsigned char* line2) {
    delete Splash();
    auto* splash = new TAboutWindow(
        FromShortString(version), FromShortString(line1), number, FromShortString(line2), nullptr,
        Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash->setObjectName(QStringLiteral("r4abtSplash"));
    AddProgress(*splash);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        splash->move(screen->availableGeometry().center() - splash->rect().center());
    }
    splash->show();
    splash->repaint();
    Splash() = splash;
    return splash;
}

Q_DECL_EXPORT void SetAdvance(int steps) {
    if (Splash()) {
        Splash()->Progress->setRange(0, steps);
        Splash()->Progress->setValue(0);
    }
}

Q_DECL_EXPORT void AdvanceProgress(const unsigned char* text) {
    if (Splash()) {
        Splash()->StepText->setText(FromShortString(text));
        Splash()->Progress->setValue(
            std::min(Splash()->Progress->value() + 1, Splash()->Progress->maximum()));
        Splash()->repaint();
    }
}

Q_DECL_EXPORT void CloseSplash() {
    delete Splash();
}
}
