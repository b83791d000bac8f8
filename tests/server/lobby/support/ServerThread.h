#ifndef FUSELING_TEST_SERVERTHREAD_H
#define FUSELING_TEST_SERVERTHREAD_H

#include "server/GameTimings.h"

#include <QSemaphore>
#include <QString>
#include <QThread>

// A server on a thread of its own with its event loop, as a host runs it,
// listening on a free loopback port.
class ServerThread : public QThread
{
public:
    ServerThread(const QString &settingsPath, const GameTimings &timings);
    ~ServerThread() override;

    quint16 port() const;

protected:
    void run() override;

private:
    QString settingsPath;
    GameTimings timings;
    quint16 boundPort = 0;
    QSemaphore ready;
};

#endif
