/*
 * Carries an event number together with its intensity, player, extra type and position.
 */
#include "server/protocol/GameEventPacket.h"

#include <QDataStream>
#include <QDebug>

GameEventPacket::GameEventPacket()
    : Packet(GAMEEVENT, QStringLiteral("GameEvent"))
{
}

GameEventPacket::GameEventPacket(qint32 event, float intensity, qint32 x, qint32 y)
    : Packet(GAMEEVENT, QStringLiteral("GameEvent"))
    , m_event(event)
    , m_intensity(intensity)
    , m_x(x)
    , m_y(y)
{
}

void GameEventPacket::debug() const
{
    qDebug("GameEventPacket: type: %d, intensity: %f", m_event, m_intensity);
}

void GameEventPacket::writeBody(QDataStream &out) const
{
    // All six fields are written whatever the event, so the reader needs no case for its type.
    out << m_event << m_intensity << m_playerId << m_extraType << m_x << m_y;
}

void GameEventPacket::readBody(QDataStream &in)
{
    in >> m_event >> m_intensity >> m_playerId >> m_extraType >> m_x >> m_y;
}
