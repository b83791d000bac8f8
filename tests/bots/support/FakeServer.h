#ifndef FUSELING_TESTS_FAKESERVER_H
#define FUSELING_TESTS_FAKESERVER_H

#include "tests/common/ScriptedClient.h"

#include <QTcpServer>

#include <memory>

// A listening socket on loopback whose connections the test speaks for.
class FakeServer
{
public:
    FakeServer();
    quint16 port() const;
    // The next connection, or null when none came in time.
    std::unique_ptr<ScriptedClient> accept(int timeoutMs = WaitCeiling);

private:
    QTcpServer server;
};

#endif
