/*
 * Defines the answer to a request for a new game: a copy of the game's information, taken on
 * construction or filled by readBody, and handed out as another copy.
 */
#ifndef FUSELING_CREATEGAMERESPONSEPACKET_H
#define FUSELING_CREATEGAMERESPONSEPACKET_H

#include "server/protocol/GameInformation.h"
#include "server/protocol/Packet.h"

class CreateGameResponsePacket : public Packet
{
public:
    CreateGameResponsePacket();
    explicit CreateGameResponsePacket(const GameInformation &info);

    void debug() const override;

    GameInformation getGameInformation() const { return m_info; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    GameInformation m_info;
};

#endif
