/*
 * Carries player statistics as lists matched by index: entry i of each list belongs to the same
 * player. The constructor fills them for sending and readBody() replaces all three on receipt.
 */
#ifndef FUSELING_GAMESTATSPACKET_H
#define FUSELING_GAMESTATSPACKET_H

#include "server/common/PlayerStats.h"
#include "server/protocol/Packet.h"

#include <QList>

// Three parallel lists: player ids, their round records and their match records.
class GameStatsPacket : public Packet
{
public:
    GameStatsPacket();
    GameStatsPacket(const QList<int> &playerIds, const QList<PlayerStats> &roundStats,
                    const QList<PlayerStats> &totalStats);

    void debug() const override;

    QList<int> getPlayerIds() const { return m_playerIds; }
    QList<PlayerStats> getRoundStats() const { return m_roundStats; }
    QList<PlayerStats> getTotalStats() const { return m_totalStats; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    QList<int> m_playerIds;
    // Its size is the count that writeBody() announces, so surplus ids or totals are not sent.
    QList<PlayerStats> m_roundStats;
    QList<PlayerStats> m_totalStats;
};

#endif
