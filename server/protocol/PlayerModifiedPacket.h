/*
 * Declares the message whose one value is a player color.
 */
#ifndef FUSELING_PLAYERMODIFIEDPACKET_H
#define FUSELING_PLAYERMODIFIEDPACKET_H

#include "server/protocol/Packet.h"

class PlayerModifiedPacket : public Packet
{
public:
    PlayerModifiedPacket();
    /* Explicit, so that a bare integer never turns into a packet unnoticed. */
    explicit PlayerModifiedPacket(qint32 color);

    void debug() const override;

    qint32 getColor() const { return m_color; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_color = 0;
};

#endif
