/*
 * Holds a time in seconds that changes only through setNow and advanceMs.
 */
#include "FakeClock.h"

FakeClock::FakeClock(float seconds)
    : m_now(seconds)
{
}

float FakeClock::now() const
{
    return m_now;
}

void FakeClock::setNow(float seconds)
{
    m_now = seconds;
}

void FakeClock::advanceMs(float ms)
{
    m_now += ms * 0.001f;
}
