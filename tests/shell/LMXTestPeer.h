#pragma once
// Plays the image measuring program's side of the link: connects to the workbench's socket,
// keeps what each message said, and tells the workbench that an image's measurement changed.

#include "platform/R4_LMXLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSharedMemory>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <vector>

class TLMXTestPeer {
public:
    struct TMessage {
        qint32 WParam = 0;
        qint32 LParam = 0;
        TLMXBlockContent Block;
    };

    TLMXTestPeer() : Block(TLMXLink::BlockKey()) {}

    bool Connect() {
        Socket.connectToServer(TLMXLink::ServerName());
        return Socket.waitForConnected(2000) && Block.attach();
    }

    /// Waits (processing events) until the condition holds; false after timeoutMs.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 3000) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return condition();
    }

    /// The messages received so far.
    const std::vector<TMessage>& Messages() {
        Socket.waitForReadyRead(0);
        while (Socket.bytesAvailable() >= LMXMessageSize + LMXBlockSize) {
            const QByteArray bytes = Socket.read(LMXMessageSize + LMXBlockSize);
            Received.push_back({qFromLittleEndian<qint32>(bytes.constData()),
                                qFromLittleEndian<qint32>(bytes.constData() + 4),
                                DecodeLMXBlock(bytes.constData() + LMXMessageSize)});
        }
        return Received;
    }

    /// What the shared block holds now.
    TLMXBlockContent BlockNow() const {
        return DecodeLMXBlock(static_cast<const char*>(Block.constData()));
    }

    /// Writes the image name into the block and sends the change notice.
    void NotifyChanged(const QString& imageFile) {
        const QByteArray block = EncodeLMXBlock({imageFile, QString(), 0});
        std::memcpy(Block.data(), block.constData(), LMXBlockSize);
        Send(7, LMXChangedNotice);
    }

    void Send(qint32 wParam, qint32 lParam) {
        QByteArray message(LMXMessageSize, '\0');
        qToLittleEndian<qint32>(wParam, message.data());
        qToLittleEndian<qint32>(lParam, message.data() + 4);
        Socket.write(message);
        Socket.flush();
    }

    QLocalSocket Socket;

private:
    QSharedMemory Block;
    std::vector<TMessage> Received;
};
