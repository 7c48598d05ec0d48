#include "platform/R4_LMXLink.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

/// The name the block carries on every system: the start of its key.
const QString BlockName = QStringLiteral("ORBEK_ROVACOMMANDSHAREMEM");
/// What may wait for a program that does not read its messages (some minutes of them) before
/// it is let go, so that it cannot make the workbench hold ever more memory.
constexpr qint64 MaxUnread = 64 * 1024;

QByteArray Message(qint32 wParam, qint32 lParam) {
    QByteArray message(LMXMessageSize, '\0');
    qToLittleEndian<qint32>(wParam, message.data());
    qToLittleEndian<qint32>(lParam, message.data() + 4);
    return message;
}

} // namespace

TLMXLink::TLMXLink(QObject* parent)
    : QObject(parent), OwnUser(getuid()), Block(BlockKey()), Server(new QLocalServer(this)) {
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(Server, &QLocalServer::newConnection, this, &TLMXLink::Accept);
}

TLMXLink::~TLMXLink() = default;

QString TLMXLink::ServerName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return runtime + QStringLiteral("/rova4.lmxlink");
    }
    return QDir::tempPath() + QStringLiteral("/rova4-%1.lmxlink").arg(getuid());
}

QString TLMXLink::BlockKey() {
    return BlockName + QLatin1Char(':') + ServerName();
}

bool TLMXLink::AttachBlock() {
    if (Block.isAttached()) {
        return true;
    }
    if (Block.create(LMXBlockSize)) {
        std::memset(Block.data(), 0, LMXBlockSize);
        return true;
    }
    return Block.error() == QSharedMemory::AlreadyExists && Block.attach() &&
           Block.size() >= LMXBlockSize;
}

bool TLMXLink::Start() {
    AttachBlock();
    if (Server->listen(ServerName())) {
        return true;
    }
    // A copy that ended without closing leaves its socket file behind; only one copy of the
    // program runs per user, so the file is stale.
    QLocalServer::removeServer(ServerName());
    return Server->listen(ServerName());
}

TLMXBlockContent TLMXLink::BlockContent() {
    if (!Block.isAttached()) {
        return {};
    }
    return DecodeLMXBlock(static_cast<const char*>(Block.constData()));
}

void TLMXLink::Publish(const TLMXBlockContent& content, int ringIndex) {
    const QByteArray block = EncodeLMXBlock(content);
    if (AttachBlock()) {
        std::memcpy(Block.data(), block.constData(), LMXBlockSize);
    }
    const QByteArray message = Message(ringIndex, 0) + block;
    for (QLocalSocket* peer : QList<QLocalSocket*>(Peers)) {
        if (peer->bytesToWrite() > MaxUnread) {
            peer->abort();
            continue;
        }
        peer->write(message);
    }
}

bool TLMXLink::IsOwnUser(QLocalSocket& peer) const {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(static_cast<int>(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                      &credentials, &size) == 0 &&
           credentials.uid == OwnUser;
}

void TLMXLink::Accept() {
    while (QLocalSocket* peer = Server->nextPendingConnection()) {
        if (!IsOwnUser(*peer)) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        Peers.append(peer);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { ReadMessages(peer); });
        connect(peer, &QLocalSocket::disconnected, this, [this, peer] {
            Peers.removeOne(peer);
            peer->deleteLater();
        });
    }
}

void TLMXLink::ReadMessages(QLocalSocket* peer) {
    while (peer->bytesAvailable() >= LMXMessageSize) {
        char message[LMXMessageSize];
        peer->read(message, LMXMessageSize);
        const auto lParam = qFromLittleEndian<qint32>(message + 4);
        if (lParam != LMXChangedNotice || !AttachBlock()) {
            continue;
        }
        emit MeasurementChanged(BlockContent().ImageFile);
    }
}
