#ifndef FUSELING_TESTS_REPLAYRECORDER_H
#define FUSELING_TESTS_REPLAYRECORDER_H

#include "FakeClock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTime>

class Packet;

// What a replay hands over and when, on a fake frame clock that the test
// advances frame by frame. Leaves the process-wide playback idle and empty.
class ReplayRecorder : public QObject
{
    Q_OBJECT

public:
    struct HandOver
    {
        int type;
        int atMs;
    };

    // Listens to the replay's hand-overs (and deletes them) unless told to leave them to a client.
    explicit ReplayRecorder(bool takePackets = true);
    ~ReplayRecorder() override;

    // The millisecond of the last frame. Frames fall half a millisecond
    // after it, so that no float rounding of the clock moves them across a
    // millisecond that a test checks.
    int nowMs() const;
    // Back to millisecond 0, exactly.
    void restartClock();
    // Frames every stepMs until the clock shows untilMs.
    void runUntil(int untilMs, int stepMs = 20);

    QList<HandOver> handOvers;
    // When finished() came, -1 while it has not.
    int finishedAtMs = -1;
    int finishedCount = 0;
    FakeClock clock;

private:
    int m_frameMs = 0;
};

// A packet stamped with that time of day.
Packet *stamped(Packet *packet, const QTime &time);
// The frames of the packets one after another, as a recording holds them; deletes the packets.
QByteArray recording(const QList<Packet *> &packets);
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

#endif
