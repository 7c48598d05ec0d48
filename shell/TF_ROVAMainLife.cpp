// The main window's part of start-up and shut-down: first show, hand-over from a later copy,
// the close query and the shut-down steps.
#include "shell/TF_ROVAMain.h"

#include "analysis/R4_Sync.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_ProjectCommands.h"
#include "model/R4_Settings.h"
#include "model/R4_SettingsStore.h"
#include "model/R4_Vocabulary.h"
#include "platform/R4_Dialogs.h"
#include "platform/R4_Folders.h"
#include "platform/R4_Registry.h"
#include "shell/R4_CompanionLink.h"
#include "shell/R4_Startup.h"
#include "shell/TF_Progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

/// How often a hand-over that has to wait looks again.
constexpr int HandOverRetryMs = 100;

/// Whether work is running that a hand-over must not interrupt: a modal window (imports and
/// questions among them), a load or save with its progress window, a position scan.
bool HandOverMustWait() {
    const TF_Progress* progress = F_Progress();
    return QApplication::activeModalWidget() || (progress && progress->isVisible()) ||
           SyncScanRunning();
}

void CreateWorkFolders() {
    for (const QString& folder : {WorkFolder(), WorkTmpFolder(), WorkLocationsFolder(),
                                  WorkSpeciesFolder(), WorkLayoutsFolder()}) {
        QDir().mkpath(folder);
    }
}

/// Copies a template from the program folder unless the work folder has the file already.
/// A missing template is skipped.
void CopyTemplate(const QString& templateName, const QString& target) {
    const QString source = ProgramFolder() + templateName;
    if (!QFileInfo::exists(target) && QFileInfo::exists(source)) {
        QFile::copy(source, target);
    }
}

} // namespace

void TF_ROVAMain::FirstShow(const QStringList& arguments) {
    // Nothing stored yet: the program runs for the first time on this account.
    const bool firstRun = !TExtRegistry().ValueExists(QStringLiteral("MainX1"));
    try {
        LoadSettings();
    } catch (const ERegistryError&) {
        ResetSettings();
    }
    ApplyGraphPlaces();
    History = LoadHistoryList();
    ApplyTexts();
    SetGraphMode(1);
    SortWindows();
    CreateWorkFolders();
    CopyTemplate(QStringLiteral("ITRDB.XML"), WorkSpeciesFolder() + QStringLiteral("/ITRDB.XML"));
    CopyTemplate(QStringLiteral("KEYS_TSAP30.XML"),
                 WorkFolder() + QStringLiteral("/KEYS_TSAP30.XML"));
    ApplySettingsToWindows();
    if (firstRun) {
        FillScreen();
    }
    LoadListsAtStart();
    // The marker of the previous run is checked before a command-line project is opened, so
    // that its open copy cannot replace the safety copy a crashed session left.
    const bool crashed = TakeRunningMarker();
    if (crashed) {
        ProjectDialogs().ShowMessage(LoadText(523) + LineEnd + LoadText(524));
    }
    if (!arguments.isEmpty()) {
        OpenCommandLineProject(JoinArguments(arguments), crashed);
    }
    Companions().CloseSplash();
    Refresh();
    Settings().BackupEnabled = Settings().BackupTime > 0;
    ProjectsDock->setVisible(true);
    RecordListDock->show();
    if (Settings().YTGraphMaximized) {
        YTGraph->showMaximized();
    }
    BackupTimer->start();
    LMXTimer->start();
}

void TF_ROVAMain::FillScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // The work area less a margin, so that the frame stays visible on every desktop.
    constexpr int Margin = 20;
    const QRect area = screen->availableGeometry();
    setGeometry(area.adjusted(Margin, Margin * 2, -Margin, -Margin));
}

void TF_ROVAMain::InstanceStarted(const QStringList& arguments) {
    if (HandOverMustWait()) {
        // The work under way keeps its project; the hand-over is taken when it has finished.
        QTimer::singleShot(HandOverRetryMs, this,
                           [this, arguments] { InstanceStarted(arguments); });
        return;
    }
    RecordListDock->hide();
    if (!arguments.isEmpty()) {
        const QString fileName = JoinArguments(arguments);
        if (QFileInfo::exists(fileName)) {
            OpenProjectFile(fileName);
        } else {
            ShowMessage(LoadText(510) + fileName + QStringLiteral("!"));
        }
    }
    RecordListDock->show();
    activateWindow();
    raise();
}

bool TF_ROVAMain::CloseQuery() {
    TProject* current = CurrentProject();
    for (int i = static_cast<int>(OpenProjects().size()) - 1; i >= 0; --i) {
        TProject* project = OpenProjects()[static_cast<size_t>(i)].get();
        SetCurrentProject(project);
        if (!project->Modified) {
            continue;
        }
        Refresh();
        const TAnswer answer =
            AskYesNoCancel(LoadText(507) + project->Name + LoadText(508) + LineEnd + LoadText(509));
        if (answer == TAnswer::Cancel) {
            return false;
        }
        if (answer == TAnswer::Yes && !SaveProjectCommand()) {
            return false;
        }
    }
    // The program's settings, stored at the end, are those of the project that was current.
    SetCurrentProject(current);
    return true;
}

int TF_ROVAMain::CloseDown() {
    bool failed = false;
    StoreWindowSettings();
    if (SaveSettings() != 0) {
        ShowMessage(QStringLiteral("Settings could not be stored to registry!\r\nPlease check "
                                   "your user rights with your system administrator!"));
        failed = true;
    }
    Refresh();
    BackupTimer->stop();
    LMXTimer->stop();
    SaveListsAtEnd();
    DeleteRunningMarker();
    QFile::remove(WorkTmpFolder() + QStringLiteral("/ITRDBImport.txt"));
    failed = SaveHistory() != 0 || failed;
    ReleaseAllLocks();
    return failed ? 1 : 0;
}

void TF_ROVAMain::closeEvent(QCloseEvent* event) {
    if (Closing) {
        event->accept();
        return;
    }
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    Closing = true;
    CloseOtherWindows();
    ExitCode = CloseDown();
    event->accept();
}

void TF_ROVAMain::CloseOtherWindows() {
    // A window left open would keep the program running without its main window (the
    // synchronisation window has no parent). They are closed before the settings are stored,
    // so that the windows that remember their place have written it.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible()) {
            window->close();
        }
    }
}

void TF_ROVAMain::BackupTick() {
    ::BackupTick(false);
}
