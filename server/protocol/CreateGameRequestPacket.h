/*
 * Defines the message with which a client asks for a new game, its whole content held in one
 * CreateGameData.
 */
#ifndef FUSELING_CREATEGAMEREQUESTPACKET_H
#define FUSELING_CREATEGAMEREQUESTPACKET_H

#include "server/protocol/CreateGameData.h"
#include "server/protocol/Packet.h"

class CreateGameRequestPacket : public Packet
{
public:
    CreateGameRequestPacket();
    // The extras as a mask of Constants::ExtraType bits; the duration in seconds.
    CreateGameRequestPacket(
        const QString &name, const QString &level, int rounds, int duration, int maxPlayers, int extras, int dimension);

    void debug() const override;

    // Returns a copy, so changing the result leaves the packet as it was.
    CreateGameData getData() const { return m_data; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    CreateGameData m_data;
};

#endif
