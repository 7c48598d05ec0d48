#pragma once

#include <QString>
#include <QStringList>

class QWidget;

/// The companion libraries the program checks at start, in the order they are checked: the
/// splash, the three language libraries, the About box and the help topics.
QStringList CompanionFiles();
/// The first companion file missing in the folder; empty when all are there.
QString MissingCompanion(const QString& programFolder);
/// The message shown when a companion is missing (the program then ends).
QString MissingCompanionMessage(const QString& fileName);

/// The splash and help-topic libraries as loaded at start-up. Every call does nothing (or
/// answers the default) when its library could not be loaded.
class TCompanionLink {
public:
    TCompanionLink();
    ~TCompanionLink();
    TCompanionLink(const TCompanionLink&) = delete;
    TCompanionLink& operator=(const TCompanionLink&) = delete;

    /// Loads the splash library and shows the splash; false when it is not loadable.
    bool ShowSplash();
    void SetAdvance(int steps);
    void AdvanceProgress(const QString& text);
    /// Repaints the splash at once (it stays up while a command-line project opens).
    void RepaintSplash();
    void CloseSplash();
    bool SplashShown() const { return Splash != nullptr; }

    /// Loads the help-topic library; false when it is not loadable.
    bool LoadHelp();
    /// The help page of a context number: the library's answer, "welcome.htm" without it.
    QString HelpTopic(int context) const;
    void UnloadHelp();

private:
    struct TLibraries;
    TLibraries* Libraries;
    QWidget* Splash = nullptr;
};

/// The link of the running program (start-up creates it).
TCompanionLink& Companions();

/// Shows the About box from the About library, loaded for this one use.
void ShowAboutBox();
/// Opens the help page of a context number, shipped in the program folder's help folder.
void ShowHelp(int context);
/// The help context a window opens with F1 (0, the contents, when it has none of its own).
void SetHelpContext(QWidget& window, int context);
int HelpContextOf(const QWidget& window);

/// The version shown in the splash and the About box.
QString ProgramVersion();
