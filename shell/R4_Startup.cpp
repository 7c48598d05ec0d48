#include "shell/R4_Startup.h"

#include "acquisition/TF_Zelomat.h"
#include "graphs/R4_Printer.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "model/R4_SettingsStore.h"
#include "platform/R4_Dialogs.h"
#include "platform/R4_Folders.h"
#include "platform/R4_SingleInstance.h"
#include "platform/R4_TermSignal.h"
#include "shell/R4_CompanionLink.h"
#include "shell/R4_WindowDialogs.h"
#include "shell/TF_Progress.h"
#include "shell/TF_ROVAMain.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <memory>

namespace {

constexpr int SplashSteps = 42;

// The steps of start-up as the splash shows them.
const char* const StartSteps[] = {"Initializing Print Preview",
                                  "Initializing Hemmenhofen import",
                                  "Initializing LMX3 import",
                                  "Initializing Record infos",
                                  "Initializing Header Properties",
                                  "Initializing Record Editor",
                                  "Initializing Bar graph",
                                  "Initializing YT Graph",
                                  "Initializing Advanced Graph view",
                                  "Initializing Setup",
                                  "Initializing Group Editor",
                                  "Initializing Date editor",
                                  "Initializing Group selector",
                                  "Initializing Project editor",
                                  "Initializing Synchronization routines",
                                  "Initializing Import FH routines",
                                  "Initializing Print Preview",
                                  "Initializing Group import",
                                  "Initializing Sorting routines",
                                  "Initializing Filters",
                                  "Initializing Passwords",
                                  "Initializing Selection assistant",
                                  "Initializing Location list editor",
                                  "Initializing Species list editor",
                                  "Initializing Waldkante list editor",
                                  "Initializing MS Excel Export",
                                  "Initializing FH Export",
                                  "Initializing Tucson Export",
                                  "Initializing main record list",
                                  "Initializing message boxes",
                                  "Initializing Editor",
                                  "Initializing Density Graph Editor",
                                  "Initializing Catras import",
                                  "Initializing Group Merging",
                                  "Initializing Tucson Import",
                                  "Initializing WinDendro Import",
                                  "Initializing Weight editor",
                                  "Initializing Check GMV",
                                  "Initializing Grid report",
                                  "Initializing Segmented Correlation",
                                  "Initializing ITRDB Import",
                                  "Installing Zelomat support",
                                  "Nearly finished..."};

/// A run for automation (tests, screenshots) names a file that logs every message and a
/// list of answers; questions are then answered from the list instead of by a person.
std::unique_ptr<TScriptedDialogs> ScriptedDialogsFromEnvironment() {
    const QString log = qEnvironmentVariable("ROVA4_DIALOG_LOG");
    if (log.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<TScriptedDialogs>(
        ParseAnswers(qEnvironmentVariable("ROVA4_DIALOG_ANSWERS")), log);
}

} // namespace

QString JoinArguments(const QStringList& arguments) {
    return arguments.join(QLatin1Char(' '));
}

QStringList HandOverArguments(const QStringList& arguments) {
    const QString fileName = JoinArguments(arguments);
    return fileName.isEmpty() ? QStringList() : QStringList{QFileInfo(fileName).absoluteFilePath()};
}

QString KeepCrashedSafetyCopy(const QString& projectFile) {
    const QString copy = WorkTmpFolder() + QLatin1Char('/') + QFileInfo(projectFile).fileName() +
                         QStringLiteral(".bak");
    if (!QFileInfo::exists(copy)) {
        return QString();
    }
    const QString stamp =
        QFileInfo(copy).lastModified().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QString kept = WorkTmpFolder() + QLatin1Char('/') + QFileInfo(projectFile).fileName() +
                         QStringLiteral(" (crashed session ") + stamp + QStringLiteral(").bak");
    return QFile::rename(copy, kept) ? kept : QString();
}

int RunRova4(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    InstallWindowDialogs();
    InstallSignalPlayer();
    const std::unique_ptr<TScriptedDialogs> scripted = ScriptedDialogsFromEnvironment();
    if (scripted) {
        SetDialogService(scripted.get());
    }
    NoPrinter() = QPrinterInfo::availablePrinterNames().isEmpty();
    const QString missing = MissingCompanion(QCoreApplication::applicationDirPath());
    if (!missing.isEmpty()) {
        ShowMessage(MissingCompanionMessage(missing));
        return 1;
    }
    TOneInstance instance;
    if (instance.HandOver(HandOverArguments(arguments))) {
        return 0;
    }
    instance.Listen();

    StartModel();
    TF_ROVAMain main;
    ReadLanguageSetting();
    TF_Progress progress(&main);
    SetProgressWindow(&progress);
    Companions().ShowSplash();
    Companions().LoadHelp();
    LoadLanguageLibrary(Settings().Language);
    Companions().SetAdvance(SplashSteps);
    for (const char* step : StartSteps) {
        Companions().AdvanceProgress(QString::fromLatin1(step));
    }
    if (arguments.isEmpty()) {
        Companions().CloseSplash();
    } else {
        Companions().RepaintSplash();
    }

    QObject::connect(&instance, &TOneInstance::InstanceStarted, &main,
                     &TF_ROVAMain::InstanceStarted);
    TTermSignal termination;
    QObject::connect(&termination, &TTermSignal::Received, &main, &QWidget::close);
    main.show();
    main.FirstShow(arguments);
    const int loopResult = application.exec();

    SetProgressWindow(nullptr);
    Companions().CloseSplash();
    Companions().UnloadHelp();
    UnloadLanguageLibrary();
    SetDialogService(nullptr);
    return main.ExitCode != 0 ? main.ExitCode : loopResult;
}
