// Start-up and shut-down of the built program, run as a separate process on the offscreen
// platform with a private home. Messages go to a log instead of message boxes (the
// program's scripted run), and SIGTERM closes the program in order.
#include "shell/R4_Startup.h"
#include "shell/R4_CompanionLink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr int WaitMs = 60000;

QString Program() {
    return QStringLiteral(ROVA_BIN_DIR "/rova4");
}

/// A private home, runtime folder and message log for one or more runs of the program.
class TProgramRun {
public:
    TProgramRun() {
        QDir(Home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(Home.path() + QStringLiteral("/run"), QFileDevice::ReadOwner |
                                                                        QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner);
    }

    QProcessEnvironment Environment(const QString& answers = QString()) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           Home.path() + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           Home.path() + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Home.path() + QStringLiteral("/run"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("ROVA4_DIALOG_LOG"), LogFile());
        environment.insert(QStringLiteral("ROVA4_DIALOG_ANSWERS"), answers);
        return environment;
    }

    std::unique_ptr<QProcess> Start(const QStringList& arguments,
                                    const QString& program = Program()) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(Environment());
        process->setWorkingDirectory(Home.path());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(WaitMs));
        return process;
    }

    QString LogFile() const { return Home.path() + QStringLiteral("/messages.log"); }
    QString Log() const {
        QFile file(LogFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QString Marker() const {
        return Home.path() + QStringLiteral("/Documents/ROVA4/TMP/R4Temp.tmp");
    }
    QString Path(const QString& name) const { return Home.path() + QLatin1Char('/') + name; }

    /// Waits until the condition holds or the program ended.
    static bool WaitFor(QProcess& process, const std::function<bool()>& condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (process.state() == QProcess::NotRunning || timer.elapsed() > WaitMs) {
                return condition();
            }
            process.waitForFinished(50);
        }
        return true;
    }
    /// Closes the program as the desktop session does and returns its exit code.
    static int Close(QProcess& process) {
        process.terminate();
        EXPECT_TRUE(process.waitForFinished(WaitMs));
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir Home;
};

} // namespace

TEST(Startup, JoinsArgumentsWithSingleBlanks) {
    EXPECT_EQ(JoinArguments({QStringLiteral("my"), QStringLiteral("site.r4p")}),
              QStringLiteral("my site.r4p"));
    EXPECT_EQ(JoinArguments({}), QString());
}

TEST(Startup, HandsOverTheProjectFileWithItsFolder) {
    // The running copy works in a folder of its own: a relative name would open another file.
    EXPECT_EQ(HandOverArguments({QStringLiteral("my"), QStringLiteral("site.r4p")}),
              QStringList{QDir::current().absoluteFilePath(QStringLiteral("my site.r4p"))});
    EXPECT_EQ(HandOverArguments({QStringLiteral("/data/site.r4p")}),
              QStringList{QStringLiteral("/data/site.r4p")});
    EXPECT_EQ(HandOverArguments({}), QStringList());
}

TEST(Startup, MissingCompanionEndsTheProgramWithItsMessageAndNoWindow) {
    TProgramRun run;
    // A program folder with every companion but the About library.
    const QString folder = run.Path(QStringLiteral("install"));
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(Program(), folder + QStringLiteral("/rova4")));
    for (const QString& companion : CompanionFiles()) {
        if (companion != QLatin1String("r4thx.so")) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(ROVA_BIN_DIR "/") + companion,
                                    folder + QLatin1Char('/') + companion));
        }
    }
    EXPECT_EQ(MissingCompanion(folder), QStringLiteral("r4thx.so"));
    auto process = run.Start({}, folder + QStringLiteral("/rova4"));
    ASSERT_TRUE(process->waitForFinished(WaitMs));
    EXPECT_EQ(process->exitCode(), 1);
    EXPECT_TRUE(run.Log().contains(MissingCompanionMessage(QStringLiteral("r4thx.so"))));
    EXPECT_EQ(MissingCompanionMessage(QStringLiteral("r4thx.so")),
              QStringLiteral("Critical error!\r\n\r\nr4thx.so cannot be found in the installation "
                             "folder of ROVA4.\r\n\r\nPlease reinstall the program!"));
    // No window was shown: its first show would have made the work folder.
    EXPECT_FALSE(QFileInfo::exists(run.Path(QStringLiteral("Documents/ROVA4"))));
}

TEST(Startup, ArgumentsOfAPathWithABlankNameOneFile) {
    TProgramRun run;
    auto process = run.Start({QStringLiteral("my"), QStringLiteral("site.r4p")});
    const QString expected = QStringLiteral("Error loading project my site.r4p!");
    EXPECT_TRUE(TProgramRun::WaitFor(*process, [&run, &expected] {
        return run.Log().contains(expected);
    })) << run.Log().toStdString();
    EXPECT_EQ(TProgramRun::Close(*process), 0);
}

TEST(Startup, RunningMarkerReportsACrashOnceAndKeepsTheCrashedSafetyCopy) {
    TProgramRun run;
    const QString abortion = QStringLiteral("ROVA4 detected an abnormal program abortion.\r\nCheck "
                                            "the .bak files in the temporary folder.");
    auto first = run.Start({});
    ASSERT_TRUE(TProgramRun::WaitFor(*first, [&run] { return QFileInfo::exists(run.Marker()); }));
    first->kill();
    first->waitForFinished(WaitMs);
    ASSERT_TRUE(QFileInfo::exists(run.Marker()));

    // The crashed session left a safety copy of the project it had open.
    const QString project = run.Path(QStringLiteral("site.r4p"));
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a project");
    file.close();
    const QString backup = run.Path(QStringLiteral("Documents/ROVA4/TMP/site.r4p.bak"));
    QFile crashedCopy(backup);
    ASSERT_TRUE(crashedCopy.open(QIODevice::WriteOnly));
    crashedCopy.write("crashed session");
    crashedCopy.close();

    auto second = run.Start({project});
    ASSERT_TRUE(TProgramRun::WaitFor(*second, [&run] {
        return run.Log().contains(QStringLiteral("is defect or no ROVA 4 project file."));
    })) << run.Log().toStdString();
    EXPECT_EQ(run.Log().count(abortion), 1);
    EXPECT_LT(run.Log().indexOf(abortion), run.Log().indexOf(QStringLiteral("is defect")));
    EXPECT_EQ(TProgramRun::Close(*second), 0);
    EXPECT_FALSE(QFileInfo::exists(run.Marker()));
    const QStringList kept = QDir(run.Path(QStringLiteral("Documents/ROVA4/TMP")))
                                 .entryList({QStringLiteral("site.r4p (crashed session *).bak")});
    ASSERT_EQ(kept.size(), 1);
    QFile keptCopy(run.Path(QStringLiteral("Documents/ROVA4/TMP/")) + kept.first());
    ASSERT_TRUE(keptCopy.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptCopy.readAll(), QByteArray("crashed session"));

    auto third = run.Start({});
    ASSERT_TRUE(TProgramRun::WaitFor(*third, [&run] { return QFileInfo::exists(run.Marker()); }));
    EXPECT_EQ(TProgramRun::Close(*third), 0);
    EXPECT_EQ(run.Log().count(abortion), 1);
}

TEST(Startup, SecondCopyHandsItsFileToTheFirstAndEnds) {
    TProgramRun run;
    auto first = run.Start({});
    ASSERT_TRUE(TProgramRun::WaitFor(*first, [&run] { return QFileInfo::exists(run.Marker()); }));
    const QString missing = run.Path(QStringLiteral("other site.r4p"));
    auto second =
        run.Start(QStringList{run.Path(QStringLiteral("other")), QStringLiteral("site.r4p")});
    ASSERT_TRUE(second->waitForFinished(WaitMs));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(TProgramRun::WaitFor(*first, [&run, &missing] {
        return run.Log().contains(QStringLiteral("Error loading project ") + missing +
                                  QLatin1Char('!'));
    })) << run.Log().toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(TProgramRun::Close(*first), 0);
}

TEST(Startup, AFreshStartFindsItsDefaultListsAndWritesTheKeyFieldListAtTheEnd) {
    TProgramRun run;
    auto process = run.Start({});
    ASSERT_TRUE(TProgramRun::WaitFor(*process, [&run] { return QFileInfo::exists(run.Marker()); }));
    EXPECT_EQ(TProgramRun::Close(*process), 0);
    const QString species = run.Path(QStringLiteral("Documents/ROVA4/Species/ITRDB.XML"));
    const QString keys = run.Path(QStringLiteral("Documents/ROVA4/KEYS_TSAP30.XML"));
    EXPECT_TRUE(QFileInfo::exists(species));
    EXPECT_TRUE(QFileInfo::exists(keys));
    EXPECT_FALSE(run.Log().contains(QStringLiteral("Error loading"))) << run.Log().toStdString();
    QFile written(keys);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("<PROPERTY Name=\"TreeNo\" Type=\"2\">"));
    EXPECT_TRUE(text.trimmed().endsWith("<!--ROVA 4 Header Property List-->"));
}

TEST(Startup, ACorruptKeyFieldFileSurvivesStartAndEndWithOneMessage) {
    TProgramRun run;
    QDir().mkpath(run.Path(QStringLiteral("Documents/ROVA4")));
    const QString keys = run.Path(QStringLiteral("Documents/ROVA4/KEYS_TSAP30.XML"));
    const QByteArray corrupt = "<HEADER_PROPERTIES><PROPERTY Name=\"TreeNo\" Ty";
    QFile file(keys);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(corrupt);
    file.close();
    auto process = run.Start({});
    ASSERT_TRUE(TProgramRun::WaitFor(*process, [&run] { return QFileInfo::exists(run.Marker()); }));
    EXPECT_EQ(TProgramRun::Close(*process), 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), corrupt);
    EXPECT_EQ(run.Log().count(QStringLiteral("Error loading keyfield list ") + keys), 1)
        << run.Log().toStdString();
    EXPECT_EQ(run.Log().count(QStringLiteral("Error loading")), 1);
}
