/*
 * Checks which clock reading a new packet carries while Packet::TimeHold objects are alive: nested
 * holds, another thread, and one hold after another. Short sleeps move the clock on, so that a
 * fresh reading can be told from a held one.
 */
#include "server/protocol/KeyPacket.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QTime>

#include <thread>

namespace {

constexpr int DayMs = 24 * 60 * 60 * 1000;

// Milliseconds from one stamp to a later one, across midnight too.
int after(const QTime &from, const QTime &to)
{
    // From 23:59:59.995 to 00:00:00.005 msecsTo() gives -86399990; adding a day gives 10. Without
    // a midnight between, the modulo removes the added day again.
    return (from.msecsTo(to) + DayMs) % DayMs;
}

QTime stampOfNewPacket()
{
    return KeyPacket(1, 4).getTime();
}

TEST(PacketTime, PacketsMadeWhileATimeIsHeldCarryTheReadingOfTheOutermostHold)
{
    QTime held;
    QTime otherThread;
    {
        const Packet::TimeHold tick;
        held = stampOfNewPacket();
        QThread::msleep(5);
        {
            const Packet::TimeHold batch;
            EXPECT_EQ(stampOfNewPacket(), held) << "an inner hold keeps the outer reading";
        }
        QThread::msleep(5);
        EXPECT_EQ(stampOfNewPacket(), held) << "the end of an inner hold keeps it too";
        // Joining at once keeps the hold alive during the other thread's reading and makes the
        // result ready to read afterwards.
        std::thread([&otherThread] { otherThread = stampOfNewPacket(); }).join();
    }
    // The limit of 10 is the sum of the two 5 ms sleeps since the held reading.
    EXPECT_GE(after(held, otherThread), 10) << "another thread reads its own clock";
    EXPECT_GE(after(held, stampOfNewPacket()), 10) << "without a hold the clock is read again";
}

TEST(PacketTime, EveryHoldReadsTheClockAfresh)
{
    QTime first;
    {
        const Packet::TimeHold tick;
        first = stampOfNewPacket();
    }
    QThread::msleep(5);
    const Packet::TimeHold next;
    EXPECT_GE(after(first, stampOfNewPacket()), 5);
}

}
