/*
 * Wraps a plain blocking TCP socket for tests that need a peer below the level of the protocol.
 * The constructor binds to a chosen loopback address and connects, send() pushes bytes without
 * reading anything, and isClosed() watches for the server hanging up. The object owns its
 * descriptor and closes it when destroyed.
 */
#include "RawPeer.h"

#include <QElapsedTimer>

#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

sockaddr_in loopback(const char *address, quint16 port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    inet_pton(AF_INET, address, &result.sin_addr);
    return result;
}

}

RawPeer::RawPeer(quint16 port, const char *source, int receiveBuffer) : descriptor(::socket(AF_INET, SOCK_STREAM, 0))
{
    if (descriptor < 0)
        return;
    // Set before connecting, because the receive window is negotiated from this size during the
    // handshake.
    if (receiveBuffer > 0)
        ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    // A send that the server never takes must not hang the test.
    const timeval limit{5, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    const sockaddr_in from = loopback(source, 0);
    const sockaddr_in to = loopback("127.0.0.1", port);
    connected = ::bind(descriptor, reinterpret_cast<const sockaddr *>(&from), sizeof(from)) == 0
                && ::connect(descriptor, reinterpret_cast<const sockaddr *>(&to), sizeof(to)) == 0;
}

RawPeer::~RawPeer()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

bool RawPeer::isConnected() const
{
    return connected;
}

bool RawPeer::send(const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (connected && sent < bytes.size()) {
        // The kernel may take only part of the data, so the loop continues from what was sent.
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the
        // test program.
        const ssize_t n = ::send(descriptor, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        // A closed connection and the five-second send limit both end up here, and part of the
        // bytes may already be on their way.
        if (n <= 0)
            return false;
        sent += n;
    }
    return connected;
}

bool RawPeer::isClosed(int timeout)
{
    QElapsedTimer clock;
    clock.start();
    char scratch[4096];
    // The check runs once even with a timeout of zero.
    do {
        pollfd watch{descriptor, POLLIN | POLLRDHUP, 0};
        // Never negative, since poll() would then wait without end.
        const int left = int(std::max<qint64>(0, timeout - clock.elapsed()));
        if (::poll(&watch, 1, left) <= 0)
            continue;
        if (watch.revents & (POLLERR | POLLHUP))
            return true;
        // Received data is thrown away so that it cannot hide the end of the stream behind it. A
        // result of 0 means the server closed; EAGAIN only means there is nothing to read yet.
        const ssize_t n = ::recv(descriptor, scratch, sizeof(scratch), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return true;
    } while (clock.elapsed() < timeout);
    return false;
}
