#include "server/protocol/CreateGameData.h"

#include <QDataStream>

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
