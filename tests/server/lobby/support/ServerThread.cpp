/*
 * Runs a Server on its own thread; the constructor waits on a semaphore that run() releases once
 * the port is stored, so port() is valid immediately.
 */
#include "ServerThread.h"

#include "server/Server.h"

ServerThread::ServerThread(const QString &path, const GameTimings &gameTimings)
    : settingsPath(path), timings(gameTimings)
{
    start();
    ready.acquire();
}

ServerThread::~ServerThread()
{
    quit();
    wait();
}

quint16 ServerThread::port() const
{
    return boundPort;
}

void ServerThread::run()
{
    Server server(0, settingsPath, timings);
    boundPort = server.port();
    ready.release();
    exec();
}
