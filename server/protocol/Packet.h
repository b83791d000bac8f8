#ifndef FUSELING_PACKET_H
#define FUSELING_PACKET_H

#include <QByteArray>
#include <QString>
#include <QTime>

class QBuffer;
class QDataStream;

// One message of the protocol. The inherited bytes hold the frame made by the
// last serialize(): a 16-bit length, the type code, the time stamp, the body.
class Packet : public QByteArray
{
public:
    enum Type {
        INVALID = 0,
        BOMB = 1,
        COUNTDOWN = 2,
        CREATEGAMEREQUEST = 3,
        CREATEGAMERESPONSE = 4,
        DETONATION = 5,
        ERROR = 6,
        EXTRAMAPITEMCREATED = 7,
        GAMEEVENT = 8,
        GAMESTATS = 9,
        JOINGAMEREQUEST = 10,
        JOINGAMERESPONSE = 11,
        KEY = 12,
        LEAVEGAMEREQUEST = 13,
        LEAVEGAMERESPONSE = 14,
        LISTGAMESREQUEST = 15,
        LISTGAMESRESPONSE = 16,
        LOGINREQUEST = 17,
        LOGINRESPONSE = 18,
        MAPCREATEREQUEST = 19,
        MAPITEMCREATED = 20,
        MAPITEMDESTROYED = 21,
        MAPITEMREMOVED = 22,
        MESSAGE = 23,
        MAPITEMMOVE = 24,
        PLAYERKILLED = 25,
        PLAYERMODIFIED = 26,
        POSITION = 27,
        STARTGAMEREQUEST = 28,
        STARTGAMERESPONSE = 29,
        STOPGAMEREQUEST = 30,
        STOPGAMERESPONSE = 31,
        TIME = 32,
        STONEDROP = 33,
        EXTRASHAKE = 34,
        PLAYERSYNCHRONIZE = 35,
        PLAYERINFECTED = 36
    };

    // The data stream version every frame is written and read with.
    static constexpr int StreamVersion = 12;
    // Type code and time stamp: the least a frame's length can announce.
    static constexpr int HeaderSize = 5;
    static constexpr int MaxContentSize = 0xffff;

    // While one lasts, packets made on its thread take the time of day it
    // read instead of reading the clock each: once per tick or per batch
    // received. Nested holds keep the outermost time.
    class TimeHold
    {
    public:
        TimeHold();
        ~TimeHold();

        TimeHold(const TimeHold &) = delete;
        TimeHold &operator=(const TimeHold &) = delete;
    };

    Packet(int type, const QString &name);
    virtual ~Packet();

    virtual void debug() const = 0;

    int getType() const;
    QString getName() const;
    QTime getTime() const;
    void setTime(const QTime &time);

    // Makes the bytes hold the frame. A frame whose content would not fit the
    // 16-bit length is refused: the bytes stay empty and false is returned,
    // so writing them sends nothing and no receiver falls out of step.
    bool serialize();
    // Appends the same frame at the end of frames, which must be open for
    // writing; a refused frame leaves nothing there.
    bool appendTo(QBuffer &frames) const;

    // Builds the packet of one frame's content (type, stamp, body), or null
    // for an unknown type code. The caller owns the packet.
    static Packet *deserialize(QDataStream &in);

    // The values that travel through queued connections; safe to call often.
    static void registerMetaTypes();

protected:
    virtual void writeBody(QDataStream &out) const = 0;
    virtual void readBody(QDataStream &in) = 0;

    // What a counted list may hold at most, given the bytes left in its frame,
    // so that a lying count never reserves more than the frame can carry.
    static qint64 boundedCount(QDataStream &in, qint64 count, int elementSize);
    static qint64 bytesLeft(QDataStream &in);

private:
    static Packet *create(int type);

    int m_type;
    QString m_name;
    QTime m_time;
};

#endif
