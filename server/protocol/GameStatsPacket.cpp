#include "server/protocol/GameStatsPacket.h"

#include <QDataStream>
#include <QDebug>

namespace {

// A player id and its two records of five counters each.
constexpr int EntrySize = 4 + 2 * 5 * 4;

}

GameStatsPacket::GameStatsPacket()
    : Packet(GAMESTATS, QStringLiteral("GameStats"))
{
}

GameStatsPacket::GameStatsPacket(const QList<int> &playerIds, const QList<PlayerStats> &roundStats,
                                 const QList<PlayerStats> &totalStats)
    : Packet(GAMESTATS, QStringLiteral("GameStats"))
    , m_playerIds(playerIds)
    , m_roundStats(roundStats)
    , m_totalStats(totalStats)
{
}

void GameStatsPacket::debug() const
{
    qDebug("GameStatsPacket:debug: ");
}

void GameStatsPacket::writeBody(QDataStream &out) const
{
    // The round list sets the count; a shorter list is padded so that the
    // three sections always hold the announced number of entries.
    const qint32 n = qint32(m_roundStats.size());
    out << n;
    for (qint32 i = 0; i < n; ++i)
        out << qint32(m_playerIds.value(i));
    for (qint32 i = 0; i < n; ++i)
        out << m_roundStats.at(i);
    for (qint32 i = 0; i < n; ++i)
        out << m_totalStats.value(i);
}

void GameStatsPacket::readBody(QDataStream &in)
{
    qint32 count = 0;
    in >> count;
    const qint64 n = boundedCount(in, count, EntrySize);
    m_playerIds.clear();
    m_roundStats.clear();
    m_totalStats.clear();
    m_playerIds.reserve(n);
    m_roundStats.reserve(n);
    m_totalStats.reserve(n);
    for (qint64 i = 0; i < n; ++i) {
        qint32 id = 0;
        in >> id;
        m_playerIds.append(id);
    }
    for (qint64 i = 0; i < n; ++i) {
        PlayerStats stats;
        in >> stats;
        m_roundStats.append(stats);
    }
    for (qint64 i = 0; i < n; ++i) {
        PlayerStats stats;
        in >> stats;
        m_totalStats.append(stats);
    }
}
