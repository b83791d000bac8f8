#ifndef FUSELING_TESTS_MATCHOWNER_H
#define FUSELING_TESTS_MATCHOWNER_H

#include <QList>
#include <QMap>
#include <QtGlobal>
#include <QSet>
#include <QString>
#include <QTime>

class Packet;
class ScriptedClient;

// The owner of a game of computer players: it plays in every round, stands in
// its corner, lays no bombs, and keeps the tally of every round from the
// packets all players receive.
class MatchOwner
{
public:
    struct Round
    {
        bool finished = false;
        bool timedOut = false;
        // Every player of the round, the owner among them.
        int players = 0;
        int survivors = 0;
        int bombs = 0;
        int stonesDestroyed = 0;
        int extrasCollected = 0;
        // Deaths of the computer players; the owner's is apart.
        int deathsByOwnBomb = 0;
        int deathsByOtherBomb = 0;
        bool ownerKilled = false;
        int ownerKillerId = -1;
        // When into the round the owner was killed.
        qint64 ownerDeathTime = 0;
        // Bots killed by their own bomb in the first 15 s of the round.
        int earlySelfKills = 0;
        // When into the round each bot was killed by its own bomb.
        QList<qint64> selfKillTimes;
        qint64 milliseconds = 0;

        // As a player reads a round: won with one survivor among all its
        // players, the owner among them; drawn with none.
        bool won() const { return finished && !timedOut && survivors == 1; }
        bool drawn() const { return finished && !timedOut && survivors == 0; }
    };

    // Watches what the client receives from now on; the client keeps nothing.
    explicit MatchOwner(ScriptedClient &client);

    const QList<Round> &rounds() const;
    bool isMatchOver() const;
    int finishedRounds() const;
    // The nick the player joined with.
    QString nickOf(int playerId) const;

private:
    bool handle(Packet *packet);
    void countDeath(Round &round, const Packet *packet, int victim, int killer);
    // By the server's stamps, so that a reader that runs late counts the same.
    qint64 sinceStart(const Packet *packet) const;

    ScriptedClient &client;
    QMap<int, QString> nicks;
    QSet<int> alive;
    QList<Round> played;
    QTime roundStart;
    bool running = false;
    bool matchOver = false;
};

#endif
