#pragma once

#include "platform/R4_LMXBlock.h"

#include <QList>
#include <QObject>
#include <QSharedMemory>
#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

/// The link with the image measuring program while both run. The block (EncodeLMXBlock) is
/// shared memory, created or attached once for the whole run; the notification is a local
/// socket that only this user's processes can reach. A message is two little-endian 32-bit
/// numbers, wParam and lParam: the workbench sends (ring index, 0) followed by a copy of the
/// block as it wrote it, so that messages sent in quick succession each keep what they meant;
/// the image program sends (anything, -1) after it wrote the name of an image whose
/// measurement changed into the block. Other messages are ignored.
class TLMXLink : public QObject {
    Q_OBJECT
public:
    explicit TLMXLink(QObject* parent = nullptr);
    ~TLMXLink() override;

    /// Creates the block (or attaches the one the image program created) and listens. False
    /// when the socket cannot listen; the link then reaches nobody.
    bool Start();
    /// Writes the content into the block and sends every connected program the message
    /// (ringIndex, 0) with the block's copy.
    void Publish(const TLMXBlockContent& content, int ringIndex);

    bool BlockAttached() const { return Block.isAttached(); }
    /// What the block holds now (empty content while it is not attached).
    TLMXBlockContent BlockContent();
    int PeerCount() const { return static_cast<int>(Peers.size()); }

    /// The socket: in the user's private runtime folder when there is one, else a name with
    /// the user's id in the temporary folder.
    static QString ServerName();
    /// The block's key, made from the socket's name so that each user has a block of their own.
    static QString BlockKey();

    /// The user whose processes may notify: this process's own.
    uid_t OwnUser;

signals:
    /// The image program changed the measurement of the image the block names (as written).
    void MeasurementChanged(const QString& imageFile);

private:
    void Accept();
    void ReadMessages(QLocalSocket* peer);
    bool AttachBlock();
    bool IsOwnUser(QLocalSocket& peer) const;

    QSharedMemory Block;
    QLocalServer* Server;
    QList<QLocalSocket*> Peers;
};

/// The message numbers of the link.
inline constexpr int LMXMessageSize = 8;
inline constexpr qint32 LMXChangedNotice = -1;
