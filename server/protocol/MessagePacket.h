/*
 * Declares a text message from a sender to a receiver, with a flag for being finished.
 */
#ifndef FUSELING_MESSAGEPACKET_H
#define FUSELING_MESSAGEPACKET_H

#include "server/protocol/Packet.h"

class MessagePacket : public Packet
{
public:
    MessagePacket();
    /* Mind that finished precedes receiver: bool and qint8 convert into each other silently, so
       swapped arguments still compile. */
    MessagePacket(qint8 sender, const QString &text, bool finished, qint8 receiver);

    void debug() const override;

    qint8 getSender() const { return m_sender; }
    QString getText() const { return m_text; }
    qint8 getReceiver() const { return m_receiver; }
    bool isFinished() const { return m_finished; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint8 m_sender = 0;
    QString m_text;
    qint8 m_receiver = -1;
    bool m_finished = true;
};

#endif
