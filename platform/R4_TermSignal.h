#pragma once

#include <QObject>

class QSocketNotifier;

/// Turns SIGTERM and SIGINT (the desktop session ending, Ctrl+C in a terminal) into a Qt
/// signal, so that the program closes in order: save questions, settings, marker.
class TTermSignal : public QObject {
    Q_OBJECT
public:
    explicit TTermSignal(QObject* parent = nullptr);
    ~TTermSignal() override;

signals:
    void Received();

private:
    QSocketNotifier* Notifier = nullptr;
};
