// Feeds arbitrary bytes to the frame reader, whole and in pieces, and checks
// that both readings agree, that every frame is consumed exactly, and that a
// packet read back from its own frame frames to the same bytes again.
#include "server/protocol/FrameReader.h"
#include "server/protocol/Packet.h"

#include <QByteArray>
#include <QDataStream>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void silent(QtMsgType, const QMessageLogContext &, const QString &)
{
}

void require(bool condition)
{
    if (!condition)
        abort();
}

int countFrames(const QByteArray &input)
{
    int frames = 0;
    qsizetype at = 0;
    while (at + 2 <= input.size()) {
        const qsizetype length = qFromBigEndian<quint16>(input.constData() + at);
        if (at + 2 + length > input.size())
            break;
        ++frames;
        at += 2 + length;
    }
    return frames;
}

// What one frame turned into: its type and its bytes framed again, or -1.
struct Outcome
{
    int type;
    QByteArray reframed;

    bool operator==(const Outcome &other) const { return type == other.type && reframed == other.reframed; }
};

Outcome outcomeOf(Packet *raw)
{
    std::unique_ptr<Packet> packet(raw);
    if (!packet)
        return {-1, QByteArray()};
    packet->debug();
    packet->serialize();
    return {packet->getType(), *packet};
}

void drain(FrameReader &reader, std::vector<Outcome> &outcomes)
{
    while (reader.hasFrame())
        outcomes.push_back(outcomeOf(reader.takePacket()));
}

void checkReframingIsStable(const Outcome &outcome)
{
    if (outcome.reframed.isEmpty())
        return;
    FrameReader reader;
    reader.append(outcome.reframed);
    require(reader.hasFrame());
    const Outcome again = outcomeOf(reader.takePacket());
    require(again == outcome);
    require(reader.bytesAvailable() == 0);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler(silent);
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;

    // The first byte chooses how the rest is cut into arrivals.
    const qsizetype piece = 1 + data[0];
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);

    FrameReader whole;
    std::vector<Outcome> wholeOutcomes;
    whole.append(input);
    drain(whole, wholeOutcomes);

    FrameReader split;
    std::vector<Outcome> splitOutcomes;
    for (qsizetype at = 0; at < input.size(); at += piece) {
        split.append(input.mid(at, piece));
        drain(split, splitOutcomes);
    }

    require(int(wholeOutcomes.size()) == countFrames(input));
    require(wholeOutcomes == splitOutcomes);
    require(whole.bytesAvailable() == split.bytesAvailable());
    for (const Outcome &outcome : wholeOutcomes)
        checkReframingIsStable(outcome);
    return 0;
}
