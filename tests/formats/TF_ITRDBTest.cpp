// The data bank window, as the main window opens it, against a web server of the test's own
// on the loopback address.
#include "formats/TF_ITRDB.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Folders.h"
#include "shell/MainWindowFixture.h"

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

// SetUp skips every test when ThreeSeries.rwl is absent from this folder, because the served pages
// are built from the Tucson files in it.
const QString TucsonFolder = QStringLiteral(ROVA_SHARED_DATA "/tucson/");

/// Serves fixed pages over HTTP/1.0, one request per connection.
class TPageServer {
public:
    struct TPage {
        QByteArray ContentType;
        QByteArray Body;
    };

    TPageServer() {
        // Listening on port 0 lets the system pick a free loopback port; Address reads it back
        // through serverPort, so pages are reached only through Address.
        Server.listen(QHostAddress::LocalHost);
        QObject::connect(&Server, &QTcpServer::newConnection, [this] {
            // The loop drains every queued connection, since one newConnection signal can stand
            // for several.
            while (QTcpSocket* socket = Server.nextPendingConnection()) {
                // The socket is the context object, so the lambda is disconnected when deleteLater
                // destroys the socket after it disconnects.
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { Answer(*socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString Address(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Server.serverPort()).arg(path);
    }

    std::map<QByteArray, TPage> Pages;

private:
    // Bytes are collected per socket in Requests until the blank line that ends the headers
    // arrives, so a request split over several reads is answered once. In "GET
    // /europe/ThreeSeries.rwl HTTP/1.1" the path is the second space-separated word; a request
    // line without one gives an empty path and a 404.
    void Answer(QTcpSocket& socket) {
        QByteArray& request = Requests[&socket];
        request += socket.readAll();
        if (!request.contains("\r\n\r\n")) {
            return;
        }
        const QByteArray path = request.split(' ').value(1);
        // The entry is dropped before replying, so Requests holds only unfinished requests.
        Requests.remove(&socket);
        const auto page = Pages.find(path);
        QByteArray reply;
        if (page == Pages.end()) {
            // The Content-Length of 9 is the length of the body "not found".
            reply = "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\n"
                    "not found";
        } else {
            reply = "HTTP/1.0 200 OK\r\nContent-Type: " + page->second.ContentType +
                    "\r\nContent-Length: " + QByteArray::number(page->second.Body.size()) +
                    "\r\n\r\n" + page->second.Body;
        }
        socket.write(reply);
        // Closing after the write marks the end of the HTTP/1.0 reply, so every request needs a
        // new connection.
        socket.disconnectFromHost();
    }

    QTcpServer Server;
    QHash<QTcpSocket*, QByteArray> Requests;
};

QByteArray FileBytes(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ITRDBWindowTest : public MainWindowFixture {
protected:
    // The skip comes before MainWindowFixture::SetUp, so Window can still be null when TearDown
    // runs.
    void SetUp() override {
        if (!QFileInfo::exists(TucsonFolder + QStringLiteral("ThreeSeries.rwl"))) {
            GTEST_SKIP() << "no shared data folder";
        }
        MainWindowFixture::SetUp();
        Project = CurrentProject();
        // Imports add their records to ActiveGroup, so one is set before any import.
        Project->ActiveGroup = Project->Groups.front().get();
        const QByteArray rings = FileBytes(TucsonFolder + QStringLiteral("ThreeSeries.rwl"));
        // The link is relative, so clicking it tests that the window resolves it against the start
        // page.
        Server.Pages["/"] = {"text/html", "<html><body><h1>Tree rings</h1><ul>"
                                          "<li><a href=\"europe/ThreeSeries.rwl\">rings</a></li>"
                                          "</ul></body></html>"};
        Server.Pages["/europe/ThreeSeries.rwl"] = {"application/octet-stream", rings};
        // Wrapping the chronology in PRE makes the window treat the page as preformatted data,
        // which the first test checks with TITRDBPageKind::Pre.
        Server.Pages["/chronology.html"] = {
            "text/html", "<HTML><BODY><PRE>" +
                             FileBytes(TucsonFolder + QStringLiteral("Tucson1.crn")) +
                             "\n</PRE></BODY></HTML>"};
        Server.Pages["/readme"] = {"text/plain; charset=utf-8", "Nothing to import here.\n"};
        // Pointing ITRDBURL at the local server makes the window's start page the "/" page above.
        Settings().ITRDBURL = Server.Address(QStringLiteral("/"));
    }
    void TearDown() override {
        if (Window) {
            MainWindowFixture::TearDown();
        }
    }
    /// Opens the window through the main window's command and waits for the start page.
    TF_ITRDB& OpenWindow() {
        Window->Command(QStringLiteral("SB_ITRDB"))->trigger();
        auto* window = Window->findChild<TF_ITRDB*>(QStringLiteral("TF_ITRDB"));
        EXPECT_NE(window, nullptr);
        WaitForPage(*window);
        return *window;
    }
    /// Runs the event loop until the window has shown a page; false when none came in time.
    static bool PageShown(TF_ITRDB& window, int milliseconds) {
        // A local event loop ends on DocumentComplete or on the timeout. The timer uses the loop
        // as its context, so a timeout that fires after an early return is dropped with the loop.
        // The explicit disconnect keeps the lambda, which captures locals by reference, from
        // running after this function returns.
        QEventLoop loop;
        bool shown = false;
        const QMetaObject::Connection connection =
            QObject::connect(&window, &TF_ITRDB::DocumentComplete, &loop, [&] {
                shown = true;
                loop.quit();
            });
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
        return shown;
    }
    static void WaitForPage(TF_ITRDB& window) { ASSERT_TRUE(PageShown(window, 20000)); }
    void Load(TF_ITRDB& window, const QString& path) {
        // Load passes an absolute server address, while the anchor click in the first test passes
        // a relative one.
        window.Navigate(QUrl(Server.Address(path)));
        WaitForPage(window);
    }

    TPageServer Server;
    TProject* Project = nullptr;
};

TEST_F(ITRDBWindowTest, ImportsRingWidthsAndChronologiesFromThePages) {
    TF_ITRDB& window = OpenWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.CurrentUrl(), QUrl(Settings().ITRDBURL));
    // Import and save stay disabled until a page with data has loaded.
    EXPECT_FALSE(window.B_Import->isEnabled());
    EXPECT_FALSE(window.SB_Save->isEnabled());

    // A link on the page opens in the window; a data file is taken whatever its type says.
    emit window.WB_Browser->anchorClicked(QUrl(QStringLiteral("europe/ThreeSeries.rwl")));
    WaitForPage(window);
    // The relative link resolves against the start address. The file is taken although the server
    // labels it application/octet-stream.
    EXPECT_EQ(window.CurrentUrl(), QUrl(Server.Address(QStringLiteral("/europe/ThreeSeries.rwl"))));
    ASSERT_TRUE(window.B_Import->isEnabled());
    const QString workFile = window.WorkFileName();
    EXPECT_TRUE(workFile.startsWith(WorkTmpFolder() + QStringLiteral("/ITRDBImport_")))
        << qPrintable(workFile);
    const size_t before = Project->Records.size();
    window.B_Import->click();
    // The three series in ThreeSeries.rwl are appended after the existing records, so the first
    // new one sits at index before.
    ASSERT_EQ(Project->Records.size(), before + 3);
    const TRecord& first = *Project->Records[before];
    EXPECT_EQ(first.Owner, Project->ActiveGroup);
    EXPECT_EQ(first.Location, QStringLiteral("Laagennus,Pyhantunturi N WIDTH_RING PISY -"));
    EXPECT_TRUE(first.Header.contains(QStringLiteral("Country=Finland   ")));
    EXPECT_EQ(Answers.Log, QStringList{QStringLiteral("Imported 3 records")});
    EXPECT_TRUE(Window->StatusLeft->text().isEmpty());
    EXPECT_FALSE(window.B_Import->isEnabled());
    // After an import the window goes back to the page before.
    WaitForPage(window);
    EXPECT_EQ(window.CurrentUrl(), QUrl(Settings().ITRDBURL));

    Load(window, QStringLiteral("/chronology.html"));
    ASSERT_EQ(window.PageText().Kind, TITRDBPageKind::Pre);
    window.B_Import->click();
    ASSERT_EQ(Project->Records.size(), before + 4);
    // The offset and length come from the series in Tucson1.crn, read out of the PRE block.
    EXPECT_EQ(Project->Records.back()->Offset, 1370);
    EXPECT_EQ(Project->Records.back()->Length(), 619);
}

TEST_F(ITRDBWindowTest, PageWithoutSeriesFailsAndSavedPagesAreImported) {
    TF_ITRDB& window = OpenWindow();
    Load(window, QStringLiteral("/readme"));
    // A plain-text page enables Import even though it holds no series; the failure shows up only
    // as the logged message.
    ASSERT_TRUE(window.B_Import->isEnabled());
    window.B_Import->click();
    EXPECT_EQ(Answers.Log, QStringList{QStringLiteral("Import failed.")});
    // A failed import also loads a page afterwards, which is why the test waits here.
    WaitForPage(window);

    // Saved, the page's text is the file that "&Import" reads from then on.
    Load(window, QStringLiteral("/europe/ThreeSeries.rwl"));
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("saved.rwl"));
    // After SavePageTo, WorkFileName is the saved path, and later imports read that file.
    ASSERT_TRUE(window.SavePageTo(saved));
    EXPECT_EQ(window.WorkFileName(), saved);
    // Changed after saving: the import shows which file it read.
    QFile::remove(saved);
    // The saved file is replaced with a one-series file, so getting 1 record instead of 3 shows
    // that Import reads the disk file when clicked.
    ASSERT_TRUE(QFile::copy(TucsonFolder + QStringLiteral("OneSeries.rwl"), saved));
    const size_t before = Project->Records.size();
    window.B_Import->click();
    EXPECT_EQ(Project->Records.size(), before + 1);
    EXPECT_EQ(Answers.Log.last(), QStringLiteral("Imported 1 records"));
}

TEST_F(ITRDBWindowTest, OnlyWebAddressesAreLoaded) {
    TF_ITRDB& window = OpenWindow();
    const QUrl start = window.CurrentUrl();
    window.Navigate(QUrl::fromLocalFile(TucsonFolder + QStringLiteral("ThreeSeries.rwl")));
    // A file URL produces no DocumentComplete within 300 ms, and the address and Import state stay
    // as they were.
    EXPECT_FALSE(PageShown(window, 300));
    EXPECT_EQ(window.CurrentUrl(), start);
    EXPECT_FALSE(window.B_Import->isEnabled());
}

} // namespace
