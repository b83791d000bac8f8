/*
 * Keeps the latest values set for one player, without range checks, signals or locking. Position,
 * per-tick motion and the directions byte are stored independently, so setting one leaves the
 * others as they were. Only the disease involves a lifetime.
 */
#include "server/world/PlayerInfo.h"

#include "server/rules/PlayerDisease.h"

PlayerInfo::PlayerInfo() = default;

int PlayerInfo::getId() const
{
    return m_id;
}

void PlayerInfo::setId(int id)
{
    m_id = id;
}

int PlayerInfo::getColor() const
{
    return m_color;
}

void PlayerInfo::setColor(int color)
{
    m_color = color;
}

QString PlayerInfo::getName() const
{
    return m_name;
}

void PlayerInfo::setName(const QString &name)
{
    m_name = name;
}

void PlayerInfo::setPosition(float x, float y, float angle)
{
    m_x = x;
    m_y = y;
    m_angle = angle;
}

float PlayerInfo::getX() const
{
    return m_x;
}

float PlayerInfo::getY() const
{
    return m_y;
}

float PlayerInfo::getAngle() const
{
    return m_angle;
}

// Moves nothing by itself: with x at 2.0 and dx 0.1, getX still returns 2.0 until setPosition is
// called.
void PlayerInfo::setDirection(float dx, float dy, float angleDelta)
{
    m_dx = dx;
    m_dy = dy;
    m_angleDelta = angleDelta;
}

float PlayerInfo::getDirectionX() const
{
    return m_dx;
}

float PlayerInfo::getDirectionY() const
{
    return m_dy;
}

float PlayerInfo::getAngleDelta() const
{
    return m_angleDelta;
}

void PlayerInfo::setDirections(qint8 directions)
{
    m_directions = directions;
}

qint8 PlayerInfo::getDirections() const
{
    return m_directions;
}

void PlayerInfo::setRoundStats(const PlayerStats &stats)
{
    m_roundStats = stats;
}

void PlayerInfo::setTotalStats(const PlayerStats &stats)
{
    m_totalStats = stats;
}

// The reference shows later setRoundStats calls too; copy it to keep a snapshot.
const PlayerStats &PlayerInfo::getRoundStats() const
{
    return m_roundStats;
}

const PlayerStats &PlayerInfo::getTotalStats() const
{
    return m_totalStats;
}

void PlayerInfo::setKilled(bool killed)
{
    m_killed = killed;
}

bool PlayerInfo::isKilled() const
{
    return m_killed;
}

void PlayerInfo::setDisease(PlayerDisease *disease)
{
    // The QPointer is null once its object is gone, so an ended disease is not released again.
    // deleteLater lets code still running inside the old one finish first.
    if (m_disease)
        m_disease->deleteLater();
    m_disease = disease;
}

PlayerDisease *PlayerInfo::getDisease() const
{
    return m_disease;
}
