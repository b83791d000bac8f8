/*
 * Speaks the server's packet protocol over a local socket. login and join each send one request
 * and block in waitFor, which feeds the socket's bytes to the frame reader until the matching
 * packet turns up. login must succeed first, because join refuses to run without the id it stored.
 */
#include "StandingPlayer.h"

#include "server/protocol/JoinGameRequestPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"

#include <QHostAddress>
#include <QTest>

namespace {
// A ceiling only: the hosted server answers late on a loaded machine.
const int AnswerMs = 120000;
}

StandingPlayer::StandingPlayer(quint16 port)
{
    // Returns at once; login waits for the connection.
    m_socket.connectToHost(QHostAddress::LocalHost, port);
}

StandingPlayer::~StandingPlayer()
{
    m_socket.abort();
}

bool StandingPlayer::login(const QString &nick)
{
    if (!QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, AnswerMs))
        return false;
    send(LoginRequestPacket(nick, false));
    // waitFor returns only packets of the type asked for, which the cast relies on.
    const auto *login = static_cast<LoginResponsePacket *>(waitFor(Packet::LOGINRESPONSE, nullptr));
    if (!login || login->getPlayerId() < 0)
        return false;
    m_id = login->getPlayerId();
    return true;
}

bool StandingPlayer::join(int gameId)
{
    if (m_id < 0)
        return false;
    const int id = m_id;
    send(JoinGameRequestPacket(qint8(gameId)));
    // A response that names another player is passed over.
    const auto *joined = static_cast<JoinGameResponsePacket *>(waitFor(Packet::JOINGAMERESPONSE, [id](Packet *p) {
        return static_cast<JoinGameResponsePacket *>(p)->getPlayerId() == id;
    }));
    if (!joined || !joined->isAccepted())
        return false;
    send(PlayerSynchronizePacket(0));
    // What the game sends from now on is read and dropped.
    QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_socket.readAll(); });
    // readyRead reports new data only, so bytes that came before the connect are drained here.
    m_socket.readAll();
    return true;
}

void StandingPlayer::send(Packet &&packet)
{
    packet.serialize();
    m_socket.write(packet);
    m_socket.flush();
}

Packet *StandingPlayer::waitFor(int type, const std::function<bool(Packet *)> &test)
{
    m_answer.reset();
    const bool answered = QTest::qWaitFor([&] {
        m_reader.append(m_socket.readAll());
        // Stops at the first match and leaves later frames in the reader for the next wait;
        // packets that do not match are deleted.
        while (!m_answer && m_reader.hasFrame()) {
            std::unique_ptr<Packet> packet(m_reader.takePacket());
            if (packet && packet->getType() == type && (!test || test(packet.get())))
                m_answer = std::move(packet);
        }
        return m_answer != nullptr;
    }, AnswerMs);
    return answered ? m_answer.get() : nullptr;
}
