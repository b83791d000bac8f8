#include "server/protocol/GameInformation.h"

#include "server/common/Constants.h"

#include <QDataStream>

GameInformation::GameInformation(int id, int players, int maxPlayers, const QString &name, const QString &level,
                                 int owner, int dimension, int extras, int duration, int roundsStarted,
                                 int roundsPlayed, int rounds)
    : m_id(id)
    , m_players(players)
    , m_maxPlayers(maxPlayers)
    , m_name(name)
    , m_level(level)
    , m_owner(owner)
    , m_dimension(dimension)
    , m_extras(extras)
    , m_duration(duration)
    , m_roundsStarted(roundsStarted)
    , m_roundsPlayed(roundsPlayed)
    , m_rounds(rounds)
{
}

float GameInformation::getWidthScale() const
{
    switch (m_dimension) {
    case Constants::DimensionMedium:
        return 19.0f / 13.0f;
    case Constants::DimensionLarge:
        return 25.0f / 13.0f;
    default:
        return 1.0f;
    }
}

float GameInformation::getHeightScale() const
{
    switch (m_dimension) {
    case Constants::DimensionMedium:
        return 17.0f / 11.0f;
    case Constants::DimensionLarge:
        return 21.0f / 11.0f;
    default:
        return 1.0f;
    }
}

QDataStream &operator<<(QDataStream &out, const GameInformation &info)
{
    return out << info.m_id << info.m_players << info.m_maxPlayers << info.m_name << info.m_level << info.m_owner
               << info.m_dimension << info.m_extras << info.m_duration << info.m_roundsStarted
               << info.m_roundsPlayed << info.m_rounds;
}

QDataStream &operator>>(QDataStream &in, GameInformation &info)
{
    return in >> info.m_id >> info.m_players >> info.m_maxPlayers >> info.m_name >> info.m_level >> info.m_owner
              >> info.m_dimension >> info.m_extras >> info.m_duration >> info.m_roundsStarted
              >> info.m_roundsPlayed >> info.m_rounds;
}
