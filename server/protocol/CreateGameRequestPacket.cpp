/*
 * Wraps the parameters of a requested game in a packet. Both constructors fill the same
 * CreateGameData through its setters, and the body is exactly that object's stream form, so a new
 * parameter is streamed there rather than in writeBody and readBody.
 */
#include "server/protocol/CreateGameRequestPacket.h"

#include "server/common/RoundTime.h"

#include <QDataStream>
#include <QDebug>

CreateGameRequestPacket::CreateGameRequestPacket()
    : Packet(CREATEGAMEREQUEST, QStringLiteral("CreateGameReqest"))
{
    // One round of 180 seconds for up to five players; the extras stay off and the field small,
    // from the defaults of CreateGameData. Reading a body replaces all of it.
    m_data.setRounds(1);
    m_data.setDuration(RoundTime::DefaultSeconds);
    m_data.setMaxPlayers(5);
}

CreateGameRequestPacket::CreateGameRequestPacket(
    const QString &name, const QString &level, int rounds, int duration, int maxPlayers, int extras, int dimension)
    : Packet(CREATEGAMEREQUEST, QStringLiteral("CreateGameReqest"))
{
    m_data.setName(name);
    m_data.setLevel(level);
    m_data.setRounds(rounds);
    m_data.setDuration(duration);
    m_data.setMaxPlayers(maxPlayers);
    // Splits the mask into flags: 3 turns on bomb and flame.
    m_data.setExtras(extras);
    m_data.setDimension(dimension);
}

void CreateGameRequestPacket::debug() const
{
    qDebug("CreateGameRequestPacket:debug:\n- name: %s\n- level: %s\n- rounds: %d\n- duration: %d\n"
           "- max players: %d\n- extra bomb enabled: %d\n- extra flame enabled: %d\n"
           "- extra speedup enabled: %d\n- extra kick enabled: %d- extra skulls enabled: %d- dimension: %d",
           qPrintable(m_data.getName()), qPrintable(m_data.getLevel()), m_data.getRounds(), m_data.getDuration(),
           m_data.getMaxPlayers(), m_data.isExtraBombEnabled(), m_data.isExtraFlameEnabled(),
           m_data.isExtraSpeedupEnabled(), m_data.isExtraKickEnabled(), m_data.isExtraSkullsEnabled(),
           m_data.getDimension());
}

void CreateGameRequestPacket::writeBody(QDataStream &out) const
{
    out << m_data;
}

void CreateGameRequestPacket::readBody(QDataStream &in)
{
    in >> m_data;
}
