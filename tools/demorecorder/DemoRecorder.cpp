/*
 * Drives one hosted game as a chain of client signals: start hosts and logs in, then the handlers
 * create the game, join it, add the bots and start play when the seats are full. Two flags keep
 * repeated signals from repeating a step. Meanwhile packets gather in the queue shared through
 * GamePlayback, and when the second round is shown write restamps and saves them. The outcome goes
 * out through done.
 */
#include "DemoRecorder.h"

#include "client/FuselingClient.h"
#include "client/GamePlayback.h"
#include "server/common/ExtraKinds.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/Packet.h"

#include <QSaveFile>
#include <QTimer>
#include <QtDebug>

namespace {

constexpr int Players = 4;
constexpr int Rounds = 2;
constexpr int RoundSeconds = 45;
// A fixed start makes the stamps independent of the time of day of the run.
const QTime FirstStamp(12, 0);
constexpr int DayMs = 24 * 60 * 60 * 1000;

// The type is tested first because the cast is valid only for a countdown packet.
bool isFirstCountdown(const Packet *packet)
{
    return packet->getType() == Packet::COUNTDOWN
        && static_cast<const CountdownPacket *>(packet)->getSeconds() == CountdownPacket::ShowRound;
}

}

DemoRecorder::DemoRecorder(FuselingClient *client, const QString &output)
    : m_client(client)
    , m_output(output)
{
    connect(client, &FuselingClient::loginResponse, this, &DemoRecorder::loggedIn);
    connect(client, &FuselingClient::createGameResponse, this, &DemoRecorder::created);
    connect(client, &FuselingClient::joinGameResponse, this, &DemoRecorder::joined);
    connect(client, &FuselingClient::playerInfoMapUpdated, this, &DemoRecorder::playersChanged);
    // Queued: the countdown packet is recorded once its handling returns.
    connect(client, &FuselingClient::showGame, this, &DemoRecorder::roundShown, Qt::QueuedConnection);
}

void DemoRecorder::start()
{
    m_clock.start();
    // Switched on ahead of hosting and login, so that recording is already active when the first
    // traffic flows.
    GamePlayback::instance()->setRecording(true);
    m_client->host();
    if (!m_client->isHosting()) {
        emit done(false);
        return;
    }
    m_client->loginRequest(QStringLiteral("127.0.0.1"), QStringLiteral("coder"));
}

void DemoRecorder::loggedIn(bool success)
{
    if (!success || m_created)
        return;
    m_created = true;
    m_client->createGame(QStringLiteral("demo"), QStringLiteral("level-castle"), Rounds, RoundSeconds, Players,
        ExtraKinds::allTypes(), Constants::DimensionSmall);
}

void DemoRecorder::created(bool success, int gameId, bool owner)
{
    if (!success || !owner) {
        qWarning("DemoRecorder::created: the game was refused");
        emit done(false);
        return;
    }
    m_client->joinGame(gameId);
}

void DemoRecorder::joined(bool success)
{
    if (!success)
        return;
    // No level to build here: ready at once.
    m_client->levelLoaded(QStringLiteral("data/level-castle"));
    m_client->setGameMode(FuselingClient::SinglePlayer);
    m_client->initializeBots();
}

void DemoRecorder::playersChanged()
{
    if (m_started || m_client->playerInfos().size() < Players)
        return;
    // Set before the call, so that a player update raised while the game starts cannot start it
    // again.
    m_started = true;
    m_client->startGame(m_client->gameId());
}

void DemoRecorder::roundShown()
{
    if (++m_roundsShown < Rounds)
        return;
    emit done(write());
}

// Up to the second round's first countdown, the stamps moved so that the first is noon.
bool DemoRecorder::write()
{
    const QList<Packet *> &queue = GamePlayback::instance()->queue();
    if (queue.isEmpty())
        return false;
    const QTime first = queue.first()->getTime();
    QSaveFile file(m_output);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    int countdowns = 0;
    int packets = 0;
    int lastMs = 0;
    for (Packet *packet : queue) {
        // Adding a day keeps the offset positive when play crosses midnight: from 23:59:50 to
        // 00:00:05 msecsTo gives -86385000, which becomes 15000 and is stamped 12:00:15.
        lastMs = (first.msecsTo(packet->getTime()) + DayMs) % DayMs;
        packet->setTime(FirstStamp.addMSecs(lastMs));
        // Packets that fail to serialize are left out of the file and of both counts.
        if (!packet->serialize())
            continue;
        file.write(*packet);
        ++packets;
        // Tested after the write, so the second round's first countdown is the last packet in the
        // file.
        if (isFirstCountdown(packet) && ++countdowns == Rounds)
            break;
    }
    // QSaveFile replaces the target only on commit, so a recording that is too short or failed to
    // write leaves an older file untouched.
    if (countdowns < Rounds || !file.commit())
        return false;
    qInfo("DemoRecorder::write: %d packets over %d ms of play, recorded in %lld ms", packets, lastMs,
          static_cast<long long>(m_clock.elapsed()));
    return true;
}
