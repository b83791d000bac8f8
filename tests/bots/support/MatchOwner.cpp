/*
 * Tallies the rounds of a match from the packets that pass through the client's keep hook. handle
 * opens a Round at the start response, adds to the last one while running is set, and closes it at
 * the stop response. The nicks gathered from accepted joins seed the set of living players, so
 * joins have to be seen before the round starts.
 */
#include "MatchOwner.h"

#include "tests/common/ScriptedClient.h"

#include "server/protocol/GameEventPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemDestroyedPacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/protocol/TimePacket.h"
#include "server/world/MapItem.h"

MatchOwner::MatchOwner(ScriptedClient &client)
    : client(client)
{
    // The hook captures this, so the MatchOwner has to live as long as the client goes on reading.
    client.keep = [this](Packet *packet) { return handle(packet); };
}

const QList<MatchOwner::Round> &MatchOwner::rounds() const
{
    return played;
}

bool MatchOwner::isMatchOver() const
{
    return matchOver;
}

int MatchOwner::finishedRounds() const
{
    int count = 0;
    for (const Round &round : played)
        count += round.finished;
    return count;
}

// The result goes back to the client through keep: true for the login, create, join, start and
// stop responses, false for the rest, whether a round is running or not.
bool MatchOwner::handle(Packet *packet)
{
    switch (packet->getType()) {
    case Packet::JOINGAMERESPONSE: {
        auto *join = static_cast<JoinGameResponsePacket *>(packet);
        if (join->isAccepted())
            nicks.insert(join->getPlayerId(), join->getNick());
        return true;
    }
    case Packet::STARTGAMERESPONSE:
        played.append(Round());
        // Nothing is ever removed from nicks, so each round begins with everyone who has joined so
        // far counted as alive.
        alive = QSet<int>(nicks.keyBegin(), nicks.keyEnd());
        played.last().players = alive.size();
        roundStart = packet->getTime();
        running = true;
        return true;
    case Packet::STOPGAMERESPONSE:
        // A stop without a running round must not touch the tally: played may be empty, or its
        // last round already closed.
        if (running) {
            Round &round = played.last();
            round.finished = true;
            round.survivors = alive.size();
            round.milliseconds = sinceStart(packet);
        }
        running = false;
        matchOver = static_cast<StopGameResponsePacket *>(packet)->isAllRoundsFinished();
        return true;
    case Packet::LOGINRESPONSE:
    case Packet::CREATEGAMERESPONSE:
        return true;
    default:
        break;
    }
    if (!running)
        return false;
    // There is a last round here, because running is set only after one has been appended.
    Round &round = played.last();
    switch (packet->getType()) {
    case Packet::MAPITEMCREATED: {
        auto *created = static_cast<MapItemCreatedPacket *>(packet);
        if (created->getItemType() == MapItem::Bomb && created->getOwner() >= 0)
            ++round.bombs;
        break;
    }
    case Packet::MAPITEMDESTROYED:
        if (static_cast<MapItemDestroyedPacket *>(packet)->getItemType() == MapItem::Stone)
            ++round.stonesDestroyed;
        break;
    case Packet::GAMEEVENT: {
        auto *event = static_cast<GameEventPacket *>(packet);
        if (event->getEvent() == GameEventPacket::ExtraCollected && event->getPlayerId() >= 0)
            ++round.extrasCollected;
        break;
    }
    case Packet::PLAYERKILLED: {
        auto *killed = static_cast<PlayerKilledPacket *>(packet);
        countDeath(round, packet, killed->getPlayerId(), killed->getKillerId());
        break;
    }
    case Packet::TIME:
        // Marks the round even if one player is left, and won() and drawn() are then both false.
        if (static_cast<TimePacket *>(packet)->getSeconds() <= 0)
            round.timedOut = true;
        break;
    default:
        break;
    }
    return false;
}

QString MatchOwner::nickOf(int playerId) const
{
    return nicks.value(playerId, QStringLiteral("player %1").arg(playerId));
}

void MatchOwner::countDeath(Round &round, const Packet *packet, int victim, int killer)
{
    alive.remove(victim);
    // The owner is tested first, so its death stays out of the bots' counts whoever killed it.
    if (victim == client.id()) {
        round.ownerKilled = true;
        round.ownerKillerId = killer;
        round.ownerDeathTime = sinceStart(packet);
    } else if (killer == victim) {
        ++round.deathsByOwnBomb;
        round.selfKillTimes.append(sinceStart(packet));
        // Looks at the time just appended; 14999 ms still counts as early, 15000 does not.
        if (round.selfKillTimes.last() < 15000)
            ++round.earlySelfKills;
    } else {
        ++round.deathsByOtherBomb;
    }
}

qint64 MatchOwner::sinceStart(const Packet *packet) const
{
    // QTime carries no date, so a round that crosses midnight gives a negative difference. From
    // 23:59:50 to 00:00:05 it is -86385000 ms, and adding a day makes it 15000.
    const qint64 ms = roundStart.msecsTo(packet->getTime());
    return ms < 0 ? ms + 24 * 60 * 60 * 1000 : ms;
}
