#ifndef FUSELING_TEST_RAWPEER_H
#define FUSELING_TEST_RAWPEER_H

#include <QByteArray>

// A peer on a bare blocking socket, as a hostile program holds one: it
// connects from the loopback address it is given, sends what it is told and
// reads nothing unless asked whether the server closed it.
class RawPeer
{
public:
    // A receive buffer of a few bytes makes a peer that never reads fill up soon.
    RawPeer(quint16 port, const char *source = "127.0.0.1", int receiveBuffer = 0);
    ~RawPeer();

    RawPeer(const RawPeer &) = delete;
    RawPeer &operator=(const RawPeer &) = delete;

    bool isConnected() const;
    // False once the connection is gone.
    bool send(const QByteArray &bytes);
    // Whether the server closes the connection within the time; whatever
    // arrives meanwhile is read and dropped.
    bool isClosed(int timeout);

private:
    int descriptor = -1;
    bool connected = false;
};

#endif
