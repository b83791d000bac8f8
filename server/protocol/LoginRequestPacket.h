/*
 * Declares the login request with the wanted nick and whether the player is a bot. A default
 * packet has an empty nick and is no bot until it is read.
 */
#ifndef FUSELING_LOGINREQUESTPACKET_H
#define FUSELING_LOGINREQUESTPACKET_H

#include "server/protocol/Packet.h"

class LoginRequestPacket : public Packet
{
public:
    LoginRequestPacket();
    LoginRequestPacket(const QString &nick, bool bot);

    void debug() const override;

    QString getNick() const { return m_nick; }
    bool isBot() const { return m_bot; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    QString m_nick;
    bool m_bot = false;
};

#endif
