// Seeds for the recording fuzz target: a short demo game and a few spoilt copies.
#include "server/common/Constants.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/DetonationPacket.h"
#include "server/protocol/GameInformation.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/world/MapItem.h"

#include <QDir>
#include <QFile>
#include <QTime>

#include <cstdio>

namespace {

// Takes ownership of the packet. The time is set before serializing so that the frame carries it,
// and the bytes are copied out before the packet is deleted.
QByteArray frame(Packet *packet, int ms)
{
    packet->setTime(QTime(12, 0).addMSecs(ms));
    packet->serialize();
    QByteArray bytes = *packet;
    delete packet;
    return bytes;
}

// Frames are appended in rising time order, from noon to eight seconds later, so that the
// recording holds one game from login to stop.
QByteArray game()
{
    QByteArray bytes;
    bytes += frame(new LoginResponsePacket(true, 0, "coder", 3000), 0);
    bytes += frame(new ListGamesResponsePacket(
                       {GameInformation(1, 2, 4, "demo", "level-castle", 0, Constants::DimensionSmall, 31, 45, 0, 0, 2)},
                       false),
                   5);
    bytes += frame(new JoinGameResponsePacket(true, 1, 0, "coder", Constants::ColorWhite), 10);
    bytes += frame(new JoinGameResponsePacket(true, 1, 1, "bot", Constants::ColorBlack), 20);
    MapItem bomb(MapItem::Bomb, 1, true, true, 3, 1);
    // The move packets below name this id, so they refer to the bomb created here.
    bomb.setUniqueId(9);
    bytes += frame(new MapItemCreatedPacket(&bomb, 0), 900);
    // Six packets, one a second: left = 5 falls at 1000 ms and left = 0 at 1000 + 5 * 1000 = 6000
    // ms, the same moment as the start of the game.
    for (int left = 5; left >= 0; --left)
        bytes += frame(new CountdownPacket(qint8(left)), 1000 + (5 - left) * 1000);
    bytes += frame(new StartGameResponsePacket(1, true), 6000);
    bytes += frame(new PositionPacket(0, 8, 1.5f, 1.5f, 0.0f, 0.1f, 0.0f, 0.0f, 1.0f), 6100);
    bytes += frame(new MapItemMovePacket(9, 0.2f, Constants::DirectionRight, 3, 1), 6200);
    bytes += frame(new MapItemMovePacket(9, 0.0f, -1, 5, 1), 6500);
    bytes += frame(new DetonationPacket(5, 1, 1, 1, 2, 2, 2.0f), 7000);
    bytes += frame(new StopGameResponsePacket(1, true), 8000);
    return bytes;
}

// Replaces an existing file. A file that cannot be opened, or a write that takes fewer bytes than
// given, counts as failure.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

}

int main(int argc, char **argv)
{
    // Exit code 2 means wrong usage, 1 a seed that was not written, 0 success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS\n", argv[0]);
        return 2;
    }
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(corpus);
    const QByteArray whole = game();
    QByteArray unknown = whole;
    // Writing through the index detaches this copy from the shared data, so the whole recording
    // keeps its own byte.
    unknown[2] = char(99);
    // The first failed write stops the rest. The cut copy keeps half the bytes and three more: of
    // 800 bytes it would hold 403.
    const bool ok = write(corpus + "/game", whole) && write(corpus + "/cut", whole.left(whole.size() / 2 + 3))
                    && write(corpus + "/unknown", unknown);
    return ok ? 0 : 1;
}
