/*
 * Converts the five extra flags to and from a bit mask and streams the whole set of game
 * parameters. The mask is only for callers: in the stream each flag travels as its own bool,
 * between the player limit and the dimension.
 */
#include "server/protocol/CreateGameData.h"

#include <QDataStream>

int CreateGameData::getExtras() const
{
    return (m_extraBombEnabled ? Constants::ExtraBomb : 0) | (m_extraFlameEnabled ? Constants::ExtraFlame : 0)
        | (m_extraSpeedupEnabled ? Constants::ExtraSpeedup : 0) | (m_extraKickEnabled ? Constants::ExtraKick : 0)
        | (m_extraSkullsEnabled ? Constants::ExtraSkull : 0);
}

// Replaces all five flags: a mask of 5 turns bomb and speedup on and the other three off. Bits
// outside the five are dropped, so getExtras would not return them.
void CreateGameData::setExtras(int extras)
{
    m_extraBombEnabled = extras & Constants::ExtraBomb;
    m_extraFlameEnabled = extras & Constants::ExtraFlame;
    m_extraSpeedupEnabled = extras & Constants::ExtraSpeedup;
    m_extraKickEnabled = extras & Constants::ExtraKick;
    m_extraSkullsEnabled = extras & Constants::ExtraSkull;
}

QDataStream &operator<<(QDataStream &out, const CreateGameData &data)
{
    return out << data.m_name << data.m_level << data.m_rounds << data.m_duration << data.m_maxPlayers
               << data.m_extraBombEnabled << data.m_extraFlameEnabled << data.m_extraSpeedupEnabled
               << data.m_extraKickEnabled << data.m_extraSkullsEnabled << data.m_dimension;
}

QDataStream &operator>>(QDataStream &in, CreateGameData &data)
{
    return in >> data.m_name >> data.m_level >> data.m_rounds >> data.m_duration >> data.m_maxPlayers
              >> data.m_extraBombEnabled >> data.m_extraFlameEnabled >> data.m_extraSpeedupEnabled
              >> data.m_extraKickEnabled >> data.m_extraSkullsEnabled >> data.m_dimension;
}
