#ifndef FUSELING_TESTS_MATCHOWNER_H
#define FUSELING_TESTS_MATCHOWNER_H

#include <QList>
#include <QtGlobal>
#include <QSet>
#include <QTime>

class Packet;
class ScriptedClient;

// The owner of a game of computer players: it stands in its corner and
// keeps the tally of every round from the packets all players receive.
class MatchOwner
{
public:
    struct Round
    {
        bool finished = false;
        bool timedOut = false;
        int survivors = 0;
        int bombs = 0;
        int stonesDestroyed = 0;
        int extrasCollected = 0;
        int deathsByOwnBomb = 0;
        int deathsByOtherBomb = 0;
        // Bots killed by their own bomb in the first 15 s of the round.
        int earlySelfKills = 0;
        // When into the round each bot was killed by its own bomb.
        QList<qint64> selfKillTimes;
        qint64 milliseconds = 0;

        bool won() const { return finished && !timedOut && survivors == 1; }
        bool drawn() const { return finished && !timedOut && survivors == 0; }
    };

    // Watches what the client receives from now on; the client keeps nothing.
    explicit MatchOwner(ScriptedClient &client);

    const QList<Round> &rounds() const;
    bool isMatchOver() const;
    int finishedRounds() const;

private:
    bool handle(Packet *packet);
    // By the server's stamps, so that a reader that runs late counts the same.
    qint64 sinceStart(const Packet *packet) const;

    ScriptedClient &client;
    QSet<int> players;
    QSet<int> alive;
    QList<Round> played;
    QTime roundStart;
    bool running = false;
    bool matchOver = false;
};

#endif
