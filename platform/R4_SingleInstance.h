#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

/// Keeps the program to one copy per user. The first copy listens on a local socket that only
/// its user can reach; a later copy hands its command-line arguments to it and ends.
class TOneInstance : public QObject {
    Q_OBJECT
public:
    explicit TOneInstance(QObject* parent = nullptr);

    /// Sends the arguments to a copy that is already running. True when one took them.
    bool HandOver(const QStringList& arguments) const;
    /// Starts listening as the running copy. False when the socket cannot be created.
    bool Listen();

    /// The socket's name: in the user's private runtime folder when there is one, else a
    /// name with the user's id in the temporary folder.
    static QString ServerName();

signals:
    /// A later copy was started with these arguments (possibly none).
    void InstanceStarted(const QStringList& arguments);

private:
    void Accept();

    QLocalServer* Server;
};
