#include "platform/R4_SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace {

constexpr int ConnectTimeoutMs = 1000;
constexpr int WriteTimeoutMs = 3000;

} // namespace

TOneInstance::TOneInstance(QObject* parent) : QObject(parent), Server(new QLocalServer(this)) {
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(Server, &QLocalServer::newConnection, this, &TOneInstance::Accept);
}

QString TOneInstance::ServerName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return runtime + QStringLiteral("/rova4.instance");
    }
    return QDir::tempPath() + QStringLiteral("/rova4-%1.instance").arg(getuid());
}

bool TOneInstance::HandOver(const QStringList& arguments) const {
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(ConnectTimeoutMs)) {
        return false;
    }
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << arguments;
    socket.write(message);
    if (!socket.waitForBytesWritten(WriteTimeoutMs)) {
        return false;
    }
    // Wait for the running copy to close the connection: it has the arguments then.
    socket.waitForDisconnected(WriteTimeoutMs);
    return true;
}

bool TOneInstance::Listen() {
    if (Server->listen(ServerName())) {
        return true;
    }
    // A copy that crashed leaves its socket file behind; nobody answered on it (HandOver
    // failed before Listen is called), so it can go.
    QLocalServer::removeServer(ServerName());
    return Server->listen(ServerName());
}

void TOneInstance::Accept() {
    while (QLocalSocket* socket = Server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream stream(socket);
            stream.startTransaction();
            QStringList arguments;
            stream >> arguments;
            if (!stream.commitTransaction()) {
                return;
            }
            socket->disconnectFromServer();
            emit InstanceStarted(arguments);
        });
    }
}
