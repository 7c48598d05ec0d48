// The link with the image measuring program, driven through the main window with a test peer
// in the image program's place.
#include "formats/R4_LMX.h"
#include "graphs/R4_YTGraph.h"
#include "graphs/TF_GraphWindow.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_LMXBlock.h"
#include "platform/R4_LMXLink.h"
#include "shell/LMXTestPeer.h"
#include "shell/MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <unistd.h>

namespace {

// Each record is 296 zero bytes, except a kind byte at 256 and three little-endian 32-bit integers
// at 280, 284 and 288. The tests read a file built here back as one ring whose value is width:
// LmxFile(44) gives Values[0] of 44 and a length of 1.
QByteArray LmxFile(int width) {
    QByteArray bytes;
    const auto record = [&bytes](qint32 x, qint32 y, qint32 path, quint8 kind) {
        QByteArray one(296, '\0');
        one[256] = static_cast<char>(kind);
        qToLittleEndian<qint32>(x, one.data() + 280);
        qToLittleEndian<qint32>(y, one.data() + 284);
        qToLittleEndian<qint32>(path, one.data() + 288);
        bytes += one;
    };
    record(-10, -10, 2540, 0);
    record(0, 0, 1, 0);
    record(width, 0, 1, 1);
    return bytes;
}

TEST(LMXBlockTest, NamesAreCutToTheirFieldsBothWays) {
    const QString longName = QString(100, QLatin1Char('n'));
    // A name of 100 characters is cut to 80. The keycode length byte at 88 holds 3, the é is
    // stored as a single byte at 90, and the colour is stored little-endian at 172.
    const QByteArray block = EncodeLMXBlock({longName, QStringLiteral("K\u00E91"), 0x00123456});
    ASSERT_EQ(block.size(), LMXBlockSize);
    EXPECT_EQ(static_cast<quint8>(block[0]), 80);
    EXPECT_EQ(static_cast<quint8>(block[88]), 3);
    EXPECT_EQ(block[90], '\xE9') << "Windows-1252";
    EXPECT_EQ(qFromLittleEndian<quint32>(block.constData() + 172), 0x00123456U);
    const TLMXBlockContent read = DecodeLMXBlock(block.constData());
    EXPECT_EQ(read.ImageFile, longName.left(80));
    EXPECT_EQ(read.Keycode, QStringLiteral("K\u00E91"));

    // A keycode length byte of 200 is clamped to 80 on decode.
    QByteArray bad = block;
    bad[88] = static_cast<char>(200); // would reach past the keycode into the colour
    EXPECT_EQ(DecodeLMXBlock(bad.constData()).Keycode.size(), 80);
}

// Folder is a temporary directory that lives as long as each test. The active group is the
// project's first group.
class MainWindowLMXTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        Project = CurrentProject();
        Project->ActiveGroup = Project->Groups.front().get();
    }
    // Writes the file and points the record's header at it. ReloadLMXRecord must succeed, so the
    // record's rings come from the file before the project takes ownership of it.
    TRecord* AddMeasured(const QString& keycode, const QString& file, int width) {
        EXPECT_TRUE(WriteFile(file, LmxFile(width)));
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = Project->ActiveGroup;
        record->Offset = 1900;
        record->Header = {QStringLiteral("DAQ=LMX3"), QStringLiteral("ImageFile=") + file};
        EXPECT_TRUE(ReloadLMXRecord(*record, 2540, true).Ok());
        return Project->AddRecord(std::move(record));
    }
    // Returns true only if the file opens and every byte is written.
    static bool WriteFile(const QString& name, const QByteArray& bytes) {
        QFile file(name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // Counts the entries listed in /proc/self/fd, which is available only on Linux.
    static int OpenHandles() {
        return static_cast<int>(
            QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size());
    }
    /// Mappings of System V shared memory in this process.
    static int SharedMappings() {
        QFile maps(QStringLiteral("/proc/self/maps"));
        // Counts the occurrences of "SYSV" in the maps file, or returns -1 if that file cannot be
        // read.
        return maps.open(QIODevice::ReadOnly) ? static_cast<int>(maps.readAll().count("SYSV")) : -1;
    }
    // The result is null if the YT graph window has no SB_LMX action.
    QAction* LMXButton() const {
        return Window->YTGraph->widget()->findChild<QAction*>(QStringLiteral("SB_LMX"));
    }

    QTemporaryDir Folder;
    TProject* Project = nullptr;
};

TEST_F(MainWindowLMXTest, TimerPublishesSampleThenReferenceWhileTheButtonIsDown) {
    Project->Sample =
        AddMeasured(QStringLiteral("S1"), Folder.filePath(QStringLiteral("Sample.lmx")), 10);
    Project->Reference =
        AddMeasured(QStringLiteral("R1"), Folder.filePath(QStringLiteral("Ref.lmx")), 20);
    TLMXTestPeer peer;
    ASSERT_TRUE(peer.Connect());
    // The test waits until the link counts the peer before showing the window, so the peer can
    // receive whatever the timer sends.
    ASSERT_TRUE(TLMXTestPeer::WaitFor([this] { return Window->LMXLink->PeerCount() == 1; }));
    Window->FirstShow({});
    QAction* button = LMXButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    // Up: nothing is sent.
    EXPECT_FALSE(TLMXTestPeer::WaitFor([&peer] { return !peer.Messages().empty(); }, 1500));
    // Triggering puts the button down. The timer then sends the sample first and the reference
    // second.
    button->trigger();
    ASSERT_TRUE(TLMXTestPeer::WaitFor([&peer] { return peer.Messages().size() >= 2; }));
    const auto& messages = peer.Messages();
    EXPECT_EQ(messages[0].Block.Keycode, QStringLiteral("S1"));
    EXPECT_EQ(messages[0].Block.ImageFile, Folder.filePath(QStringLiteral("Sample.lmx")))
        << "the name keeps its letter case";
    EXPECT_EQ(messages[0].Block.Color, RecordColor(*Project->Sample));
    EXPECT_EQ(messages[1].Block.Keycode, QStringLiteral("R1"));
    EXPECT_EQ(messages[1].WParam, 0);
    EXPECT_EQ(messages[1].LParam, 0);
    // After both messages, the shared block holds the reference's content.
    EXPECT_EQ(peer.BlockNow().Keycode, QStringLiteral("R1")) << "the block ends at the reference";

    // A click in the YT graph sends the ring of the clicked year.
    auto* graph = Window->YTGraph->widget()->findChild<TGraphCanvas*>();
    ASSERT_NE(graph, nullptr);
    TYTGraphRenderer drawn(*Project, Settings());
    drawn.Layout(graph->size());
    // The x position is taken from a renderer laid out like the canvas; the y position is half the
    // canvas height.
    const QPoint year1903(YearToX(drawn.Axis(), 1903), graph->height() / 2);
    ASSERT_TRUE(graph->rect().contains(year1903));
    const size_t before = peer.Messages().size();
    QTest::mouseClick(graph, Qt::LeftButton, {}, year1903);
    ASSERT_TRUE(TLMXTestPeer::WaitFor([&] { return peer.Messages().size() >= before + 2; }));
    // The offset is 1900, so a click at 1903 sends ring index 3 (1903 minus 1900) with the
    // sample's keycode.
    EXPECT_EQ(peer.Messages()[before].WParam, 3);
    EXPECT_EQ(peer.Messages()[before].Block.Keycode, QStringLiteral("S1"));
    Window->CloseDown();
}

TEST_F(MainWindowLMXTest, NoticeReloadsTheRecordWhoseFileDiffersOnlyInCase) {
    const QString file = Folder.filePath(QStringLiteral("Core.lmx"));
    TRecord* sample = AddMeasured(QStringLiteral("S1"), file, 10);
    Project->Sample = sample;
    TRecord* other =
        AddMeasured(QStringLiteral("O1"), Folder.filePath(QStringLiteral("o.lmx")), 30);
    Project->Reference = other;
    // The file is rewritten with width 44 after the sample was loaded with 10, so a reload is
    // visible as a value of 44.
    ASSERT_TRUE(WriteFile(file, LmxFile(44)));
    TLMXTestPeer peer;
    ASSERT_TRUE(peer.Connect());
    // The Send(0, 0) message must be ignored. Only the notice naming the upper-cased path reloads
    // the sample, whose file matches it apart from case. The other record keeps its value of 30.
    peer.Send(0, 0); // not a change notice
    peer.NotifyChanged(file.toUpper());
    ASSERT_TRUE(TLMXTestPeer::WaitFor([sample] { return sample->Values[0] == 44; }));
    EXPECT_EQ(sample->Length(), 1);
    EXPECT_EQ(other->Values[0], 30);
    EXPECT_TRUE(Project->Modified);
}

TEST_F(MainWindowLMXTest, ManyNoticesLeaveNoHandlesOrMappingsBehind) {
    TLMXTestPeer peer;
    ASSERT_TRUE(peer.Connect());
    // A warm-up notice and a 200 ms pause let any first-use handles and mappings exist before the
    // baseline is counted.
    peer.NotifyChanged(QStringLiteral("/nowhere/warm-up.lmx"));
    TLMXTestPeer::WaitFor([] { return false; }, 200);
    const int handles = OpenHandles();
    const int mappings = SharedMappings();
    for (int i = 0; i < 10000; ++i) {
        peer.NotifyChanged(QStringLiteral("/nowhere/%1.lmx").arg(i));
        // Events are processed every 500 notices, so the link handles the notices while they are
        // still being sent.
        if (i % 500 == 0) {
            QCoreApplication::processEvents();
        }
    }
    // Waits until the peer has written everything, then pauses 300 ms more before counting again.
    TLMXTestPeer::WaitFor([&peer] { return peer.Socket.bytesToWrite() == 0; });
    TLMXTestPeer::WaitFor([] { return false; }, 300);
    EXPECT_EQ(OpenHandles(), handles);
    EXPECT_EQ(SharedMappings(), mappings);
    EXPECT_EQ(mappings, 2) << "one mapping of the block each for the link and the peer";
}

TEST_F(MainWindowLMXTest, AnotherUsersProcessIsNotHeard) {
    const QString file = Folder.filePath(QStringLiteral("Core.lmx"));
    TRecord* sample = AddMeasured(QStringLiteral("S1"), file, 10);
    Project->Sample = sample;
    ASSERT_TRUE(WriteFile(file, LmxFile(44)));
    // The link takes itself for another user, so this process's peer is a stranger to it.
    Window->LMXLink->OwnUser = getuid() + 1;
    TLMXTestPeer stranger;
    ASSERT_TRUE(stranger.Connect());
    stranger.NotifyChanged(file);
    TLMXTestPeer::WaitFor([] { return false; }, 500);
    // The stranger's notice reloads nothing, the link keeps no peer, and the stranger's socket
    // ends up disconnected.
    EXPECT_EQ(sample->Values[0], 10);
    EXPECT_EQ(Window->LMXLink->PeerCount(), 0);
    EXPECT_EQ(stranger.Socket.state(), QLocalSocket::UnconnectedState);
}

TEST_F(MainWindowLMXTest, AProgramThatReadsNothingIsLetGo) {
    TRecord* sample =
        AddMeasured(QStringLiteral("S1"), Folder.filePath(QStringLiteral("S.lmx")), 10);
    TLMXTestPeer deaf;
    ASSERT_TRUE(deaf.Connect());
    ASSERT_TRUE(TLMXTestPeer::WaitFor([this] { return Window->LMXLink->PeerCount() == 1; }));
    // Far more than the system's socket buffer and the link's own limit together.
    for (int i = 0; i < 20000 && Window->LMXLink->PeerCount() == 1; ++i) {
        Window->PublishRecord(*sample, i);
    }
    EXPECT_EQ(Window->LMXLink->PeerCount(), 0);
}

} // namespace
