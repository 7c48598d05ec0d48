// Runs every test program on the offscreen platform, with HOME and the config folder pointed
// at a private temporary folder so that tests never read or write a real user's documents,
// settings or safety copies. Window tests (ROVA_TEST_WINDOWS) run inside a QApplication; core
// tests link no widgets and get a QGuiApplication, because the graph renderers draw text.
#include "support/ChildProcess.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef ROVA_TEST_WINDOWS
#include <QApplication>
using TTestApplication = QApplication;
#else
#include <QGuiApplication>
using TTestApplication = QGuiApplication;
#endif

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) {
        return 2;
    }
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path() + QStringLiteral("/run")));
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TTestApplication app(argc, argv);
    if (const int status = RunRequestedChild(); status >= 0) {
        return status;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
