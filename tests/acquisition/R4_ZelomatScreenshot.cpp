// zelomat_screenshot: measures a few rings at the simulated table in the measuring window and
// saves a picture of the window in the middle of the next ring. Run it under Xvfb:
//   xvfb-run -a build-test/bin/zelomat_screenshot OUTPUT.png
// ROVA4_LANGUAGE=1 (German) or 3 (French) takes the picture in that language.
#include "acquisition/R4_KorbyxSimulator.h"
#include "acquisition/TF_Zelomat.h"
#include "acquisition/XUSBKorbyx.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "platform/R4_Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

namespace {

void Settle(int milliseconds) {
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: zelomat_screenshot OUTPUT.png\n");
        return 2;
    }
    qputenv("ROVA4_KORBYX_SIMULATOR", "3");
    TScriptedDialogs messages({}, QString());
    SetDialogService(&messages);
    StartModel();
    if (qEnvironmentVariableIsSet("ROVA4_LANGUAGE")) {
        LoadLanguageLibrary(qEnvironmentVariableIntValue("ROVA4_LANGUAGE"));
    }
    TRecord record;
    record.Keycode = QStringLiteral("OAK017");
    bool saved = false;
    TF_Zelomat window;
    QTimer::singleShot(0, &window, [&] {
        Settle(800);
        TKorbyxSimulator* table = window.Simulator();
        const int widths[] = {-312, -287, -150, -198, -240, -405, -366, -290, -121, -260, -233};
        int ring = 0;
        for (int lines : widths) {
            if (ring == 4) {
                window.E_Info->setEditText(QStringLiteral("frost ring"));
            }
            table->Move(lines);
            Settle(60);
            table->PressTrigger();
            Settle(120);
            ++ring;
        }
        table->Move(-173);
        window.E_Info->setEditText(QStringLiteral("resin"));
        Settle(400);
        saved = window.grab().save(arguments.at(1));
        window.done(QDialog::Rejected);
    });
    window.Measure(&record);
    SetDialogService(nullptr);
    UnloadLanguageLibrary();
    return saved ? 0 : 1;
}
