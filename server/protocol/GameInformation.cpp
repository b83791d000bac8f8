/*
 * Describes a game as a value that travels in a stream, and derives from its dimension how its
 * field's width and height compare with the small one's. The dimension is stored and sent as
 * given; an unknown one is replaced only while a scale is computed.
 */
#include "server/protocol/GameInformation.h"

#include "server/common/Constants.h"
#include "server/world/FieldBounds.h"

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

namespace {

// An unknown dimension is taken for the small field, the one all scales start from.
FieldBounds knownField(int dimension)
{
    const FieldBounds field = FieldBounds::forDimension(dimension);
    // A width that is not above 0 marks a dimension for which there is no field.
    return field.width() > 0 ? field : FieldBounds::forDimension(Constants::DimensionSmall);
}

}

float GameInformation::getWidthScale() const
{
    // The cast makes this a floating-point division. A small or unknown dimension gives 1.0; a
    // field twice as wide would give 2.0.
    return float(knownField(m_dimension).width()) / knownField(Constants::DimensionSmall).width();
}

float GameInformation::getHeightScale() const
{
    return float(knownField(m_dimension).height()) / knownField(Constants::DimensionSmall).height();
}

// The order is that of the constructor's parameters, and operator>> must keep to it.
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
