/*
 * Builds and streams the list of games as an update flag, a count and one GameInformation record
 * per game.
 */
#include "server/protocol/ListGamesResponsePacket.h"

#include <QDataStream>
#include <QDebug>

namespace {

// Twelve fields: ten 32-bit numbers and two string lengths, before any character.
constexpr int MinimumRecordSize = 48;

}

ListGamesResponsePacket::ListGamesResponsePacket()
    : Packet(LISTGAMESRESPONSE, QStringLiteral("ListGameResponse"))
{
}

ListGamesResponsePacket::ListGamesResponsePacket(const QList<GameInformation> &games, bool update)
    : Packet(LISTGAMESRESPONSE, QStringLiteral("ListGameResponse"))
    , m_update(update)
    , m_games(games)
{
}

void ListGamesResponsePacket::debug() const
{
    qDebug("ListGamesResponsePacket:debug: number of games sent: %d, update: %d", int(m_games.size()), m_update);
}

void ListGamesResponsePacket::writeBody(QDataStream &out) const
{
    out << m_update << quint32(m_games.size());
    for (const GameInformation &info : m_games)
        out << info;
}

void ListGamesResponsePacket::readBody(QDataStream &in)
{
    quint32 count = 0;
    in >> m_update >> count;
    m_games.clear();
    // The count comes from the stream, so room is reserved for no more records than the remaining
    // bytes could hold: a count of 1000 with 100 bytes left reserves 2.
    m_games.reserve(boundedCount(in, count, MinimumRecordSize));
    // Checked again before each record, as names and levels make records longer than the minimum.
    for (quint32 i = 0; i < count && bytesLeft(in) >= MinimumRecordSize; ++i) {
        GameInformation info;
        in >> info;
        m_games.append(info);
    }
}
