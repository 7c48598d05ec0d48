// rova4_screenshot: shows the main window with a project, as the program does after its
// start, and saves a picture of it. scripts/screenshot runs it under Xvfb.
#include "model/R4_Objects.h"
#include "shell/R4_Dialogs.h"
#include "shell/R4_Text.h"
#include "shell/TF_ROVAMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: rova4_screenshot PROJECT.r4p OUTPUT.png\n");
        return 2;
    }
    // Messages are logged rather than shown, so that nothing waits for a click.
    TScriptedDialogs messages({}, QString());
    SetDialogService(&messages);
    StartModel();
    TF_ROVAMain window;
    window.show();
    window.FirstShow({arguments.at(1)});
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    for (const QString& message : messages.Log) {
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
    }
    const bool saved = window.grab().save(arguments.at(2));
    window.CloseDown();
    SetDialogService(nullptr);
    UnloadLanguageLibrary();
    return saved ? 0 : 1;
}
