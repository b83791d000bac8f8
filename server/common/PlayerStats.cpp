/*
 * Counts a player's results up one at a time, except survival time, which grows by a number of
 * seconds, and moves the five counters through a data stream.
 */
#include "server/common/PlayerStats.h"

#include <QDataStream>

void PlayerStats::incrementWins()
{
    ++m_wins;
}

void PlayerStats::incrementKills()
{
    ++m_kills;
}

void PlayerStats::incrementDeaths()
{
    ++m_deaths;
}

void PlayerStats::incrementExtras()
{
    ++m_extras;
}

void PlayerStats::addSurvivalSeconds(qint32 seconds)
{
    m_survivalSeconds += seconds;
}

void PlayerStats::clear()
{
    *this = PlayerStats();
}

QDataStream &operator<<(QDataStream &out, const PlayerStats &stats)
{
    return out << stats.m_wins << stats.m_kills << stats.m_deaths << stats.m_survivalSeconds << stats.m_extras;
}

// Reads in the order written above; reordering one operator alone would swap counters.
QDataStream &operator>>(QDataStream &in, PlayerStats &stats)
{
    return in >> stats.m_wins >> stats.m_kills >> stats.m_deaths >> stats.m_survivalSeconds >> stats.m_extras;
}
