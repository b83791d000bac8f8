#ifndef FUSELING_TESTS_MATCHTOTALS_H
#define FUSELING_TESTS_MATCHTOTALS_H

#include "MatchOwner.h"

#include <QMap>
#include <QString>
#include <QtGlobal>

#include <vector>

// The sums of the finished rounds of one or more matches, with the standing
// owner's deaths apart from the computer players'.
class MatchTotals
{
public:
    void add(const MatchOwner &tally);

    // Median milliseconds from a round's start to the owner's death; 0 when it never died.
    qint64 medianOwnerDeathTime() const;

    int played = 0;
    int won = 0;
    int drawn = 0;
    int timedOut = 0;
    int fewestPlayers = 0;
    int mostPlayers = 0;
    int bombs = 0;
    int stones = 0;
    int extras = 0;
    int deathsByOwnBomb = 0;
    int deathsByOtherBomb = 0;
    int ownerKilled = 0;
    // Rounds in which each player, by nick, killed the owner.
    QMap<QString, int> ownerKillers;

private:
    void add(const MatchOwner::Round &round);

    std::vector<qint64> ownerDeathTimes;
};

#endif
