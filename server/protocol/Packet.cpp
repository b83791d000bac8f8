/*
 * Turns packets into frames and frames back into packets. A frame is a 16-bit big-endian length, a
 * type byte, the time and the body that the subclass writes. On the way in, deserialize() picks
 * the class by the type byte through create() and lets its readBody() fill the rest. The helpers
 * for counts keep the list packets within the bytes that are really there.
 */
#include "server/protocol/Packet.h"

#include "server/common/Constants.h"
#include "server/protocol/GameInformation.h"
#include "server/protocol/BombPacket.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/CreateGameRequestPacket.h"
#include "server/protocol/CreateGameResponsePacket.h"
#include "server/protocol/DetonationPacket.h"
#include "server/protocol/ErrorPacket.h"
#include "server/protocol/ExtraMapItemCreatedPacket.h"
#include "server/protocol/ExtraShakePacket.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/GameStatsPacket.h"
#include "server/protocol/JoinGameRequestPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/LeaveGameRequestPacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesRequestPacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapCreateRequestPacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemDestroyedPacket.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/PlayerInfectedPacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/protocol/PlayerModifiedPacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameRequestPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StoneDropPacket.h"
#include "server/protocol/StopGameRequestPacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/protocol/TimePacket.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>
#include <QMetaType>
#include <QtDebug>

#include <algorithm>

namespace {

// Reading the time of day consults the time zone each time.
thread_local int holds = 0;
// Valid while holds is above zero. Both are per thread, so a hold affects packets made on its own
// thread.
thread_local QTime heldTime;

}

// Packets made while a hold lives share one time. Holds may nest: the outermost reads the clock,
// and an inner one finds holds at 1 and keeps that time.
Packet::TimeHold::TimeHold()
{
    if (holds++ == 0)
        heldTime = QTime::currentTime();
}

// The clock is read again for new packets once the count is back at zero.
Packet::TimeHold::~TimeHold()
{
    --holds;
}

Packet::Packet(int type, const QString &name)
    : m_type(type)
    , m_name(name)
    , m_time(holds > 0 ? heldTime : QTime::currentTime())
{
}

Packet::~Packet() = default;

int Packet::getType() const
{
    return m_type;
}

QString Packet::getName() const
{
    return m_name;
}

QTime Packet::getTime() const
{
    return m_time;
}

// The time is written by appendTo(), so a change counts for frames made afterwards.
void Packet::setTime(const QTime &time)
{
    m_time = time;
}

// Makes the packet's own bytes hold exactly one frame. Clearing first matters because appendTo()
// adds at the end, where a second call would otherwise put a second frame. On failure the bytes
// are left empty.
bool Packet::serialize()
{
    clear();
    QBuffer frame(this);
    frame.open(QIODevice::WriteOnly);
    return appendTo(frame);
}

// Adds one frame behind those already in the buffer, which must be open for writing. Returns
// false, with the buffer as it was, if the content is too large.
bool Packet::appendTo(QBuffer &frames) const
{
    QDataStream out(&frames);
    out.setVersion(StreamVersion);
    frames.seek(frames.size());
    const qint64 start = frames.pos();
    // The zero holds the place of the length, which is not known until the body is written.
    out << qint16(0) << qint8(m_type) << m_time;
    writeBody(out);
    // The two length bytes do not count. A KeyPacket has 1 byte of type, 4 of time and 2 of body,
    // so it announces 7 in a frame of 9.
    const qint64 content = frames.pos() - start - 2;
    if (content > MaxContentSize) {
        qWarning("Packet::serialize: %s packet of %lld bytes does not fit a frame, not sent",
                 qPrintable(m_name), static_cast<long long>(content));
        // Cuts off just this frame; earlier ones stay. The position must go back too, since it
        // would lie beyond the new end.
        frames.buffer().truncate(start);
        frames.seek(start);
        return false;
    }
    // Written straight into the bytes, which leaves the position at the end for the next frame.
    // The field holds at most 65535, so MaxContentSize must not exceed that.
    qToBigEndian<quint16>(quint16(content), frames.buffer().data() + start);
    return true;
}

// Expects the stream at the type byte, with the length already taken off and the version set to
// StreamVersion. The caller owns the result, which is null for an unknown type; the rest of that
// content is then left unread.
Packet *Packet::deserialize(QDataStream &in)
{
    qint8 type = INVALID;
    in >> type;
    Packet *packet = create(type);
    if (!packet) {
        qWarning("unknown packet received");
        return nullptr;
    }
    in >> packet->m_time;
    packet->readBody(in);
    return packet;
}

void Packet::registerMetaTypes()
{
    // A static initializer runs once even with several threads, so repeated calls cost nothing.
    static const bool registered = [] {
        qRegisterMetaType<QList<GameInformation>>("QList<GameInformation>");
        qRegisterMetaType<Constants::Color>("Constants::Color");
        qRegisterMetaType<Constants::ExtraType>("Constants::ExtraType");
        return true;
    }();
    Q_UNUSED(registered)
}

// Limits an announced count to what the remaining bytes can hold, and a negative one to zero. With
// 100 bytes left and the 44-byte entries of GameStatsPacket, a count of 500 becomes 2. The 64-bit
// parameter keeps large quint32 counts from turning negative.
qint64 Packet::boundedCount(QDataStream &in, qint64 count, int elementSize)
{
    return std::clamp<qint64>(count, 0, bytesLeft(in) / elementSize);
}

qint64 Packet::bytesLeft(QDataStream &in)
{
    // A stream without a device counts as empty, so boundedCount() gives zero for it.
    return in.device() ? in.device()->bytesAvailable() : 0;
}

// Makes an empty packet for readBody() to fill. A new packet class needs a case here to be
// received, and its type must fit the qint8 in which appendTo() sends it.
Packet *Packet::create(int type)
{
    switch (type) {
    case BOMB: return new BombPacket;
    case COUNTDOWN: return new CountdownPacket;
    case CREATEGAMEREQUEST: return new CreateGameRequestPacket;
    case CREATEGAMERESPONSE: return new CreateGameResponsePacket;
    case DETONATION: return new DetonationPacket;
    case ERROR: return new ErrorPacket;
    case EXTRAMAPITEMCREATED: return new ExtraMapItemCreatedPacket;
    case GAMEEVENT: return new GameEventPacket;
    case GAMESTATS: return new GameStatsPacket;
    case JOINGAMEREQUEST: return new JoinGameRequestPacket;
    case JOINGAMERESPONSE: return new JoinGameResponsePacket;
    case KEY: return new KeyPacket;
    case LEAVEGAMEREQUEST: return new LeaveGameRequestPacket;
    case LEAVEGAMERESPONSE: return new LeaveGameResponsePacket;
    case LISTGAMESREQUEST: return new ListGamesRequestPacket;
    case LISTGAMESRESPONSE: return new ListGamesResponsePacket;
    case LOGINREQUEST: return new LoginRequestPacket;
    case LOGINRESPONSE: return new LoginResponsePacket;
    case MAPCREATEREQUEST: return new MapCreateRequestPacket;
    case MAPITEMCREATED: return new MapItemCreatedPacket;
    case MAPITEMDESTROYED: return new MapItemDestroyedPacket;
    case MAPITEMREMOVED: return new MapItemRemovedPacket;
    case MESSAGE: return new MessagePacket;
    case MAPITEMMOVE: return new MapItemMovePacket;
    case PLAYERKILLED: return new PlayerKilledPacket;
    case PLAYERMODIFIED: return new PlayerModifiedPacket;
    case POSITION: return new PositionPacket;
    case STARTGAMEREQUEST: return new StartGameRequestPacket;
    case STARTGAMERESPONSE: return new StartGameResponsePacket;
    case STOPGAMEREQUEST: return new StopGameRequestPacket;
    case STOPGAMERESPONSE: return new StopGameResponsePacket;
    case TIME: return new TimePacket;
    case STONEDROP: return new StoneDropPacket;
    case EXTRASHAKE: return new ExtraShakePacket;
    case PLAYERSYNCHRONIZE: return new PlayerSynchronizePacket;
    case PLAYERINFECTED: return new PlayerInfectedPacket;
    default: return nullptr;
    }
}
