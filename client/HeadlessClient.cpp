/*
 * Turns the packets of one extra player's connection into game state, signals and replies.
 * processPacket owns each packet: dispatch picks a handler by type, and the packet is deleted when
 * the handler returns. The login response supplies the player id that later handlers compare with,
 * the own accepted join supplies the game id, and from then on each admitted join is answered with
 * a ready report. Start and stop packets switch the key block and the GameStateMachine, which is
 * shared by the whole process.
 */
#include "client/HeadlessClient.h"

#include "client/GameStateMachine.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/LeaveGameRequestPacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/Packet.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StopGameResponsePacket.h"

#include <QTcpSocket>
#include <QtDebug>

HeadlessClient::HeadlessClient()
    : NetworkClient(nullptr)
    , m_claims("HeadlessClient")
{
}

void HeadlessClient::createGameAutomatic()
{
    createGame(QStringLiteral("coding"), QStringLiteral("level-castle"), 1, 1800, 5, Constants::ExtraSkull,
        Constants::DimensionSmall);
}

void HeadlessClient::socketError(QAbstractSocket::SocketError error)
{
    Q_UNUSED(error);
    qWarning("HeadlessClient::socketError: socket error: %s", qPrintable(m_socket->errorString()));
    emit socketError();
}

// Forgets the game but keeps the player id, which belongs to the login. With the game id at -1,
// joins send no ready report until the own join arrives again.
void HeadlessClient::clearGame()
{
    m_games.clear();
    m_gameId = -1;
    m_players.clear();
    m_claims.resetWarnings();
    GameStateMachine::instance()->setState(Constants::GameStopped);
}

void HeadlessClient::leaveByEscape()
{
    // Built before clearGame, which sets m_gameId to -1; the other way round the request would
    // name no game.
    LeaveGameRequestPacket packet(m_gameId, m_playerId);
    sendPacket(&packet);
    clearGame();
}

// Takes ownership of the packet. It is gone after dispatch, so a handler must copy what it wants
// to keep.
void HeadlessClient::processPacket(Packet *packet)
{
    if (!packet)
        return;
    dispatch(packet);
    delete packet;
}

// The handlers cast without checking, so each case must lead to the handler for that packet class.
// Types without a case are dropped silently.
void HeadlessClient::dispatch(Packet *packet)
{
    switch (packet->getType()) {
    case Packet::COUNTDOWN:
        GameStateMachine::instance()->setState(Constants::GameActive);
        return;
    case Packet::CREATEGAMERESPONSE:
        return processCreateGameResponse(packet, m_claims);
    case Packet::GAMEEVENT:
        return processGameEvent(packet);
    case Packet::JOINGAMERESPONSE:
        return processJoinGameResponse(packet);
    case Packet::LEAVEGAMERESPONSE:
        return processLeaveGameResponse(packet);
    case Packet::KEY:
        qWarning("FuselingClient::data(): wrong direction!");
        return;
    case Packet::LOGINRESPONSE:
        return processLoginResponse(packet);
    case Packet::MESSAGE:
        return processMessage(packet);
    case Packet::PLAYERKILLED:
        return processPlayerKilled(packet);
    case Packet::STARTGAMERESPONSE:
        return processStartGameResponse(packet);
    case Packet::STOPGAMERESPONSE:
        return processStopGameResponse(packet);
    default:
        return;
    }
}

void HeadlessClient::processGameEvent(Packet *packet)
{
    const auto *event = static_cast<GameEventPacket *>(packet);
    // Extras collected by other players arrive too; only the own one shakes this player's
    // joystick, more weakly and briefly than a death does.
    if (event->getEvent() == GameEventPacket::ExtraCollected && event->getPlayerId() == m_playerId)
        emit rumble(0.2f, 500);
}

// Joins of the players already in the game come before the own one; every
// join after it may start a round, which waits for everybody to be ready.
void HeadlessClient::processJoinGameResponse(Packet *packet)
{
    const auto *join = static_cast<JoinGameResponsePacket *>(packet);
    if (!join->isAccepted()) {
        // A refused own join is reported through the same signal as a broken connection; refusals
        // of other players do not matter here.
        if (join->getPlayerId() == m_playerId)
            emit socketError();
        return;
    }
    const int player = join->getPlayerId();
    // The claims get the id, whether it is already listed and how many players are listed. A join
    // they turn down changes nothing and gets no reply.
    if (!m_claims.admitsJoin(player, m_players.contains(player), int(m_players.size())))
        return;
    m_players.insert(player);
    if (player == m_playerId)
        m_gameId = join->getGameId();
    // With own id 3 joining after players 1 and 2, the joins of 1 and 2 are only listed; the join
    // of 3 sets the game id and sends a report, and a later join of 4 sends another.
    if (m_gameId != -1)
        reportReady();
}

// A player who left frees a place for the next one to join.
void HeadlessClient::processLeaveGameResponse(Packet *packet)
{
    const int player = static_cast<LeaveGameResponsePacket *>(packet)->getPlayerId();
    // The own leave makes the whole list stale, not just one entry.
    if (player == m_playerId)
        m_players.clear();
    else
        m_players.remove(player);
}

void HeadlessClient::reportReady()
{
    PlayerSynchronizePacket packet(0);
    sendPacket(&packet);
}

void HeadlessClient::processLoginResponse(Packet *packet)
{
    // Stored before the signal: its listener joins the game, and the join responses are matched
    // against this id.
    m_playerId = static_cast<LoginResponsePacket *>(packet)->getPlayerId();
    emit loginResponse(true);
}

void HeadlessClient::processMessage(Packet *packet)
{
    const auto *message = static_cast<MessagePacket *>(packet);
    emit messageReceived(message->getSender(), message->getText(), message->isFinished());
}

void HeadlessClient::processPlayerKilled(Packet *packet)
{
    if (static_cast<PlayerKilledPacket *>(packet)->getPlayerId() == m_playerId)
        emit rumble(0.5f, 2000);
}

void HeadlessClient::processStartGameResponse(Packet *packet)
{
    qDebug("FuselingClient::data: game %d started", static_cast<StartGameResponsePacket *>(packet)->getGameId());
    m_chatMode = false;
    GameStateMachine::instance()->setState(Constants::GameRunning);
    // Unblocked before sendKeys, so the block is already off when the keys go out at the start of
    // the round.
    m_keysBlocked = false;
    emit gameStarted();
    sendKeys();
}

// Ends the round but keeps the game id and the players. The flag for all rounds finished is only
// logged, so the last round is handled like the others.
void HeadlessClient::processStopGameResponse(Packet *packet)
{
    const auto *stop = static_cast<StopGameResponsePacket *>(packet);
    qDebug("FuselingClient::data: game %d stopped, all rounds finished: %d", stop->getGameId(),
           int(stop->isAllRoundsFinished()));
    GameStateMachine::instance()->setState(Constants::GameStopped);
    m_keysBlocked = true;
}
