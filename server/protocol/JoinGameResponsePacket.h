/*
 * Declares the reply to a join request: whether it was accepted, for which game and player, and
 * with which nick and colour.
 */
#ifndef FUSELING_JOINGAMERESPONSEPACKET_H
#define FUSELING_JOINGAMERESPONSEPACKET_H

#include "server/protocol/Packet.h"
#include "server/common/Constants.h"

class JoinGameResponsePacket : public Packet
{
public:
    JoinGameResponsePacket();
    JoinGameResponsePacket(bool accepted, qint32 gameId, qint32 playerId, const QString &nick, Constants::Color color);

    void debug() const override;

    bool isAccepted() const { return m_accepted; }
    qint32 getGameId() const { return m_gameId; }
    qint32 getPlayerId() const { return m_playerId; }
    QString getNick() const { return m_nick; }
    Constants::Color getColor() const { return m_color; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    /* Until the constructor or readBody() sets them, the fields read as not accepted, with -1 for
       both ids. */
    bool m_accepted = false;
    qint32 m_gameId = -1;
    qint32 m_playerId = -1;
    QString m_nick;
    Constants::Color m_color = Constants::ColorWhite;
};

#endif
