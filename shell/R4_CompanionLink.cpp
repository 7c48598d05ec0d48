#include "shell/R4_CompanionLink.h"

#include "companions/R4_Companions.h"
#include "language/R4_Text.h"
#include "platform/R4_Dialogs.h"
#include "platform/R4_ShortString.h"
#include "shell/TF_HelpViewer.h"
#include "shell/TF_ROVAMain.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QWidget>

namespace {

constexpr int SplashNumber = 36;
constexpr int AboutNumber = 18;
constexpr int TextHelpMissing = 34002;

QString LibraryPath(const QString& base) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + base + QStringLiteral(".so");
}

QString SplashLine1() {
    return QStringLiteral("Dendrochronology workbench");
}

QString SplashLine2() {
    return QStringLiteral("Measuring, dating and chronology building");
}

} // namespace

struct TCompanionLink::TLibraries {
    QLibrary SplashLibrary;
    QLibrary HelpLibrary;
    TShowAbout ShowAbout = nullptr;
    TAdvanceProgress AdvanceProgress = nullptr;
    TSetAdvance SetAdvance = nullptr;
    TCloseSplash CloseSplash = nullptr;
    TGetHelpID GetHelpID = nullptr;
};

QStringList CompanionFiles() {
    return {QStringLiteral("r4abt.so"), QStringLiteral("r4l1.so"),  QStringLiteral("r4l2.so"),
            QStringLiteral("r4l3.so"),  QStringLiteral("r4thx.so"), QStringLiteral("r4helpid.so")};
}

QString MissingCompanion(const QString& programFolder) {
    for (const QString& file : CompanionFiles()) {
        if (!QFileInfo::exists(programFolder + QLatin1Char('/') + file)) {
            return file;
        }
    }
    return QString();
}

QString MissingCompanionMessage(const QString& fileName) {
    return QStringLiteral("Critical error!\r\n\r\n") + fileName +
           QStringLiteral(" cannot be found in the installation folder of ROVA4.") +
           QStringLiteral("\r\n") + QStringLiteral("\r\n") +
           QStringLiteral("Please reinstall the program!");
}

QString ProgramVersion() {
    return QStringLiteral("4.3.1025");
}

TCompanionLink::TCompanionLink() : Libraries(new TLibraries) {}

TCompanionLink::~TCompanionLink() {
    CloseSplash();
    delete Libraries;
}

bool TCompanionLink::ShowSplash() {
    TLibraries& l = *Libraries;
    l.SplashLibrary.setFileName(LibraryPath(QStringLiteral("r4abt")));
    if (!l.SplashLibrary.load()) {
        return false;
    }
    l.ShowAbout = reinterpret_cast<TShowAbout>(l.SplashLibrary.resolve("ShowAbout"));
    l.AdvanceProgress =
        reinterpret_cast<TAdvanceProgress>(l.SplashLibrary.resolve("AdvanceProgress"));
    l.SetAdvance = reinterpret_cast<TSetAdvance>(l.SplashLibrary.resolve("SetAdvance"));
    l.CloseSplash = reinterpret_cast<TCloseSplash>(l.SplashLibrary.resolve("CloseSplash"));
    if (!l.ShowAbout || !l.AdvanceProgress || !l.SetAdvance || !l.CloseSplash) {
        l.SplashLibrary.unload();
        l.ShowAbout = nullptr;
        return false;
    }
    const TShortString version = ToShortString(QStringLiteral("Version ") + ProgramVersion());
    const TShortString line1 = ToShortString(SplashLine1());
    const TShortString line2 = ToShortString(SplashLine2());
    Splash = l.ShowAbout(qApp, version.data(), line1.data(), SplashNumber, line2.data());
    return true;
}

void TCompanionLink::SetAdvance(int steps) {
    if (Splash) {
        Libraries->SetAdvance(steps);
    }
}

void TCompanionLink::AdvanceProgress(const QString& text) {
    if (Splash) {
        const TShortString step = ToShortString(text);
        Libraries->AdvanceProgress(step.data());
    }
}

void TCompanionLink::RepaintSplash() {
    if (Splash) {
        Splash->repaint();
    }
}

void TCompanionLink::CloseSplash() {
    if (Splash) {
        Libraries->CloseSplash();
        Splash = nullptr;
    }
}

bool TCompanionLink::LoadHelp() {
    TLibraries& l = *Libraries;
    l.HelpLibrary.setFileName(LibraryPath(QStringLiteral("r4helpid")));
    if (l.HelpLibrary.load()) {
        l.GetHelpID = reinterpret_cast<TGetHelpID>(l.HelpLibrary.resolve("GetHelpID"));
    }
    return l.GetHelpID != nullptr;
}

QString TCompanionLink::HelpTopic(int context) const {
    if (!Libraries->GetHelpID) {
        return QStringLiteral("welcome.htm");
    }
    TShortString topic = {};
    Libraries->GetHelpID(context, topic.data());
    return FromShortString(topic.data());
}

void TCompanionLink::UnloadHelp() {
    Libraries->GetHelpID = nullptr;
    Libraries->HelpLibrary.unload();
}

TCompanionLink& Companions() {
    static TCompanionLink link;
    return link;
}

void ShowAboutBox() {
    QLibrary library(LibraryPath(QStringLiteral("r4thx")));
    if (!library.load()) {
        return;
    }
    auto showAbout = reinterpret_cast<TShowAbout>(library.resolve("ShowAbout"));
    auto closeAbout = reinterpret_cast<TCloseSplash>(library.resolve("CloseSplash"));
    if (showAbout && closeAbout) {
        const TShortString version = ToShortString(ProgramVersion());
        const TShortString line1 = ToShortString(SplashLine1());
        const TShortString line2 = ToShortString(SplashLine2());
        showAbout(qApp, version.data(), line1.data(), AboutNumber, line2.data());
        closeAbout();
    }
    library.unload();
}

namespace {

const char* const HelpContextProperty = "HelpContext";

} // namespace

void SetHelpContext(QWidget& window, int context) {
    window.setProperty(HelpContextProperty, context);
}

int HelpContextOf(const QWidget& window) {
    return window.property(HelpContextProperty).toInt();
}

void ShowHelp(int context) {
    const QString page = HelpPageFile(context);
    if (page.isEmpty()) {
        ShowMessage(LoadText(TextHelpMissing) + Companions().HelpTopic(context));
        return;
    }
    // One window for the whole run, owned by the main window so that it closes with it.
    static QPointer<TF_HelpViewer> viewer;
    if (!viewer) {
        viewer = new TF_HelpViewer(F_ROVAMain());
    }
    viewer->ShowPage(page);
}
