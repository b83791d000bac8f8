/*
 * Keeps a player's results as five numbers that start at zero and can be copied as a value. None
 * of the methods sets a single counter outright.
 */
#ifndef FUSELING_PLAYERSTATS_H
#define FUSELING_PLAYERSTATS_H

#include <QtGlobal>

class QDataStream;

// The five counters of one player, for a round or for a whole match.
class PlayerStats
{
public:
    qint32 getWins() const { return m_wins; }
    qint32 getKills() const { return m_kills; }
    qint32 getDeaths() const { return m_deaths; }
    qint32 getSurvivalSeconds() const { return m_survivalSeconds; }
    qint32 getExtras() const { return m_extras; }

    void incrementWins();
    void incrementKills();
    void incrementDeaths();
    void incrementExtras();
    void addSurvivalSeconds(qint32 seconds);
    void clear();

    // The stream operators are friends because they work directly on the private counters, which
    // have no setters.
    friend QDataStream &operator<<(QDataStream &out, const PlayerStats &stats);
    friend QDataStream &operator>>(QDataStream &in, PlayerStats &stats);

private:
    qint32 m_wins = 0;
    qint32 m_kills = 0;
    qint32 m_deaths = 0;
    qint32 m_survivalSeconds = 0;
    qint32 m_extras = 0;
};

#endif
