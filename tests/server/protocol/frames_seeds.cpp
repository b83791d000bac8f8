// Writes the seed corpus of the protocol fuzz target: one valid frame of each
// type, one stream of all of them mixed with junk frames, and a chat line
// whose frame has the largest length the 16-bit field can announce.
#include "server/protocol/Packet.h"
#include "tests/server/protocol/support/SamplePackets.h"
#include "tests/server/protocol/support/WireBytes.h"

#include <QDir>
#include <QFile>
#include <QTime>

#include <cstdio>

namespace {

bool writeSeed(const QDir &dir, const QString &name, const QByteArray &frames)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The leading byte is the fuzz target's piece size for split reading.
    file.write(QByteArray(1, '\x06') + frames);
    return true;
}

}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-directory\n", argv[0]);
        return 2;
    }
    QDir dir;
    if (!dir.mkpath(QString::fromLocal8Bit(argv[1])) || !dir.cd(QString::fromLocal8Bit(argv[1])))
        return 1;

    QByteArray all;
    for (const SamplePacket &sample : samplePackets()) {
        std::unique_ptr<Packet> packet = sample.make();
        if (!packet->serialize() || !writeSeed(dir, QStringLiteral("seed-%1").arg(QLatin1String(sample.label)), *packet))
            return 1;
        all += *packet;
        all += WireBytes::frame(sample.type % 3 == 0 ? 37 : 0, QTime(12, 0), "junk");
    }
    // Sender, text, finished flag and receiver around the longest text that fits.
    const int textLength = (Packet::MaxContentSize - Packet::HeaderSize - 7) / 2;
    const QByteArray longest = WireBytes().i8(1).string(QString(textLength, 'x')).boolean(true).i8(-1).bytes();
    if (!writeSeed(dir, QStringLiteral("seed-longest"), WireBytes::frame(Packet::MESSAGE, QTime(12, 0), longest)))
        return 1;
    return writeSeed(dir, QStringLiteral("seed-stream"), all + QByteArray::fromHex("000300")) ? 0 : 1;
}
