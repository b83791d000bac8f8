/*
 * Plays the server's side of a connection under a test's control. Call accept() before sending or
 * closing, as it sets the socket the other methods use. Incoming bytes gather in a buffer, and
 * readData() cuts them into frames with zeroed stamps. Waiting runs the event loop, so a client on
 * the same thread keeps working.
 */
#include "ScriptedServer.h"

#include "server/protocol/Packet.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

QByteArray stampless(Packet &packet)
{
    packet.serialize();
    QByteArray frame = packet;
    // Bytes 0 and 1 hold the length, byte 2 the type and bytes 3 to 6 the stamp; shorter frames
    // have no full stamp to clear.
    if (frame.size() >= 7)
        frame.replace(3, 4, QByteArray(4, '\0'));
    return frame;
}

ScriptedServer::ScriptedServer()
{
    // Port 0 lets the system choose a free one.
    m_server.listen(QHostAddress::AnyIPv4, 0);
}

ScriptedServer::~ScriptedServer()
{
    // The socket belongs to m_server and outlives m_buffer during destruction, so its signals must
    // not reach readData() any more.
    if (m_connection)
        m_connection->disconnect(this);
}

quint16 ScriptedServer::port() const
{
    return m_server.serverPort();
}

bool ScriptedServer::accept()
{
    if (!QTest::qWaitFor([this] { return m_server.hasPendingConnections(); }, WaitCeiling))
        return false;
    m_connection = m_server.nextPendingConnection();
    connect(m_connection, &QTcpSocket::readyRead, this, &ScriptedServer::readData);
    // Data that came before the connect gives no new signal, so it is read here.
    readData();
    return true;
}

void ScriptedServer::send(Packet &packet)
{
    packet.serialize();
    sendBytes(packet);
}

void ScriptedServer::sendBytes(const QByteArray &bytes)
{
    m_connection->write(bytes);
    m_connection->flush();
}

void ScriptedServer::deliver(Packet &packet)
{
    send(packet);
    // Bytes written on loopback arrive within a few event loop turns.
    (void)QTest::qWaitFor([this] { return m_connection->bytesToWrite() == 0; }, WaitCeiling);
    // Each round handles events for up to 5 ms and then sleeps 1 ms, giving the client time to
    // read and react.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

void ScriptedServer::closeConnection()
{
    m_connection->disconnectFromHost();
}

bool ScriptedServer::waitForFrames(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return frames.size() >= count; }, timeoutMs);
}

QList<int> ScriptedServer::frameTypes() const
{
    QList<int> types;
    // The type is a signed byte, so 0xFF reads as -1, just like a frame with no type byte.
    for (const QByteArray &frame : frames)
        types.append(frame.size() > 2 ? int(qint8(frame.at(2))) : -1);
    return types;
}

void ScriptedServer::readData()
{
    m_buffer.append(m_connection->readAll());
    while (m_buffer.size() >= 2) {
        // The length excludes its own two bytes: a value of 5 means a frame of 7. An incomplete
        // frame stays buffered.
        const int length = qFromBigEndian<quint16>(m_buffer.constData());
        if (m_buffer.size() < 2 + length)
            return;
        QByteArray frame = m_buffer.left(2 + length);
        m_buffer.remove(0, 2 + length);
        if (frame.size() >= 7)
            frame.replace(3, 4, QByteArray(4, '\0'));
        frames.append(frame);
    }
}
