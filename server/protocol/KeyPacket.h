/*
 * Pairs a player id with a key value, one signed byte each. Both stay zero in a default packet
 * until readBody() fills them.
 */
#ifndef FUSELING_KEYPACKET_H
#define FUSELING_KEYPACKET_H

#include "server/protocol/Packet.h"

class KeyPacket : public Packet
{
public:
    KeyPacket();
    KeyPacket(qint8 playerId, qint8 keys);

    void debug() const override;

    qint8 getPlayerId() const { return m_playerId; }
    qint8 getKeys() const { return m_keys; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint8 m_playerId = 0;
    qint8 m_keys = 0;
};

#endif
