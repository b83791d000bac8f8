#ifndef FUSELING_ERRORPACKET_H
#define FUSELING_ERRORPACKET_H

#include "server/protocol/Packet.h"

class ErrorPacket : public Packet
{
public:
    // The one code sent: the player was removed for failing to synchronise.
    enum Code { SyncAborted = 1 };

    ErrorPacket();
    ErrorPacket(qint32 errorCode, const QString &message);

    void debug() const override;

    qint32 getErrorCode() const { return m_errorCode; }
    QString getMessage() const { return m_message; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_errorCode = 0;
    QString m_message;
};

#endif
