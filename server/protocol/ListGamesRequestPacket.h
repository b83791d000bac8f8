/*
 * Declares a request for the game list that adds no fields to the type and time of Packet.
 */
#ifndef FUSELING_LISTGAMESREQUESTPACKET_H
#define FUSELING_LISTGAMESREQUESTPACKET_H

#include "server/protocol/Packet.h"

class ListGamesRequestPacket : public Packet
{
public:
    ListGamesRequestPacket();

    void debug() const override;


protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;
};

#endif
