#ifndef FUSELING_TESTS_SAMPLEPACKETS_H
#define FUSELING_TESTS_SAMPLEPACKETS_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <ostream>

class Packet;

// One packet of each type, built with values that differ from the defaults,
// with its body as the wire format spells it and a check of every field.
struct SamplePacket
{
    int type;
    const char *label;
    QString name;
    std::function<std::unique_ptr<Packet>()> make;
    QByteArray body;
    std::function<void(const Packet &)> check;
};

const QList<SamplePacket> &samplePackets();

inline void PrintTo(const SamplePacket &sample, std::ostream *out)
{
    *out << sample.label;
}

#endif
