/*
 * Declares the message that holds a single process number.
 */
#ifndef FUSELING_PLAYERSYNCHRONIZEPACKET_H
#define FUSELING_PLAYERSYNCHRONIZEPACKET_H

#include "server/protocol/Packet.h"

class PlayerSynchronizePacket : public Packet
{
public:
    PlayerSynchronizePacket();
    explicit PlayerSynchronizePacket(quint8 process);

    void debug() const override;

    quint8 getProcess() const { return m_process; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    /* A packet built without a value sends 1, not 0; readBody() overwrites it on receipt. */
    quint8 m_process = 1;
};

#endif
