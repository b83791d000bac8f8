/*
 * Declares the reply that carries the game list, as a copy of the records given to the constructor
 * or read from the stream.
 */
#ifndef FUSELING_LISTGAMESRESPONSEPACKET_H
#define FUSELING_LISTGAMESRESPONSEPACKET_H

#include "server/protocol/GameInformation.h"
#include "server/protocol/Packet.h"

#include <QList>

class ListGamesResponsePacket : public Packet
{
public:
    ListGamesResponsePacket();
    ListGamesResponsePacket(const QList<GameInformation> &games, bool update);

    void debug() const override;

    QList<GameInformation> getGames() const { return m_games; }
    bool isUpdate() const { return m_update; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    /* Passed along for the receiver to judge; the packet itself treats both cases alike. */
    bool m_update = false;
    QList<GameInformation> m_games;
};

#endif
