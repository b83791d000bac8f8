/*
 * Sums the finished rounds of the tallies it is given. The public add skips unfinished rounds and
 * credits the owner's killer by nick, which only the tally can look up; the private add does the
 * sums and collects the death times for the median.
 */
#include "MatchTotals.h"

#include <algorithm>

void MatchTotals::add(const MatchOwner &tally)
{
    for (const MatchOwner::Round &round : tally.rounds()) {
        if (!round.finished)
            continue;
        add(round);
        if (round.ownerKilled)
            ++ownerKillers[tally.nickOf(round.ownerKillerId)];
    }
}

void MatchTotals::add(const MatchOwner::Round &round)
{
    // played does not count this round yet, so 0 means the first one; taking the minimum with the
    // initial 0 would never leave 0.
    fewestPlayers = played == 0 ? round.players : std::min(fewestPlayers, round.players);
    mostPlayers = std::max(mostPlayers, round.players);
    ++played;
    won += round.won();
    drawn += round.drawn();
    timedOut += round.timedOut;
    bombs += round.bombs;
    stones += round.stonesDestroyed;
    extras += round.extrasCollected;
    deathsByOwnBomb += round.deathsByOwnBomb;
    deathsByOtherBomb += round.deathsByOtherBomb;
    if (round.ownerKilled) {
        ++ownerKilled;
        ownerDeathTimes.push_back(round.ownerDeathTime);
    }
}

qint64 MatchTotals::medianOwnerDeathTime() const
{
    if (ownerDeathTimes.empty())
        return 0;
    std::vector<qint64> times = ownerDeathTimes;
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    // An even count averages the middle two: 1000, 3000, 4000 and 9000 give 3500.
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}
