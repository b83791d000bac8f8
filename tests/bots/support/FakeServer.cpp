/*
 * Listens on a loopback port the system picks and wraps an accepted connection in a
 * ScriptedClient, so the test can play the server.
 */
#include "FakeServer.h"

#include <QHostAddress>

FakeServer::FakeServer()
{
    server.listen(QHostAddress::LocalHost, 0);
}

quint16 FakeServer::port() const
{
    return server.serverPort();
}

std::unique_ptr<ScriptedClient> FakeServer::accept(int timeoutMs)
{
    if (!QTest::qWaitFor([this] { return server.hasPendingConnections(); }, timeoutMs))
        return nullptr;
    return std::make_unique<ScriptedClient>(server.nextPendingConnection());
}
