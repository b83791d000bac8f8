/*
 * Observes the process-wide playback on a fake clock and builds the recordings it plays. The
 * constructor quietens the playback and then listens; runUntil() moves the clock frame by frame
 * and updates the timers, and each hand-over is noted with the current frame's millisecond. The
 * destructor stops the playback again for the next test.
 */
#include "ReplayRecorder.h"

#include "client/GamePlayback.h"
#include "engine/render/TimerHandler.h"
#include "server/protocol/Packet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

// Aborts before connecting, so that nothing left from an earlier test is noted.
ReplayRecorder::ReplayRecorder(bool takePackets)
    : clock(0.0f)
{
    GamePlayback *playback = GamePlayback::instance();
    playback->abort();
    playback->setRecording(false);
    playback->setPlayerId(0);
    connect(playback, &GamePlayback::playBack, this, [this, takePackets](Packet *packet) {
        // The type is read before the packet is deleted.
        handOvers.append({packet->getType(), nowMs()});
        if (takePackets)
            delete packet;
    });
    connect(playback, &GamePlayback::finished, this, [this] {
        ++finishedCount;
        finishedAtMs = nowMs();
    });
}

ReplayRecorder::~ReplayRecorder()
{
    GamePlayback::instance()->abort();
    GamePlayback::instance()->setRecording(false);
    // Steps still scheduled run on a clock that is gone: let them find nothing now.
    clock.setNow(1e6f);
    TimerHandler::instance()->update();
}

int ReplayRecorder::nowMs() const
{
    return m_frameMs;
}

void ReplayRecorder::restartClock()
{
    m_frameMs = 0;
    clock.setNow(0.0f);
}

void ReplayRecorder::runUntil(int untilMs, int stepMs)
{
    // Starts one step after the current frame and never passes untilMs, so it may end short of it:
    // from 0 to 2000 in steps of 30 ends at 1980.
    for (int ms = m_frameMs + stepMs; ms <= untilMs; ms += stepMs) {
        m_frameMs = ms;
        clock.setNow((float(ms) + 0.5f) / 1000.0f);
        TimerHandler::instance()->update();
    }
}

Packet *stamped(Packet *packet, const QTime &time)
{
    packet->setTime(time);
    return packet;
}

QByteArray recording(const QList<Packet *> &packets)
{
    QByteArray bytes;
    for (Packet *packet : packets) {
        packet->serialize();
        bytes += *packet;
        delete packet;
    }
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // In a helper a failed ASSERT leaves only this function, so the calling test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
