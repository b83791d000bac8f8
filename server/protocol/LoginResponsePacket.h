/*
 * Declares the reply to a login request, which gives the client its player id, nick and fuse time
 * along with a flag.
 */
#ifndef FUSELING_LOGINRESPONSEPACKET_H
#define FUSELING_LOGINRESPONSEPACKET_H

#include "server/protocol/Packet.h"

class LoginResponsePacket : public Packet
{
public:
    LoginResponsePacket();
    LoginResponsePacket(bool flag, qint32 playerId, const QString &nick, qint32 fuseTime);

    void debug() const override;

    bool getFlag() const { return m_flag; }
    qint32 getPlayerId() const { return m_playerId; }
    QString getNick() const { return m_nick; }
    qint32 getFuseTime() const { return m_fuseTime; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    bool m_flag = false;
    /* debug() reports -1 as a denied login, so a default packet counts as denied. */
    qint32 m_playerId = -1;
    QString m_nick;
    qint32 m_fuseTime = 0;
};

#endif
