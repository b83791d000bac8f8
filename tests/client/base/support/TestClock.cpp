/*
 * Sets the time before polling the timers, so they see it.
 */
#include "TestClock.h"

#include "engine/render/TimerHandler.h"

void TestClock::frameAt(float seconds)
{
    m_now = seconds;
    TimerHandler::instance()->update();
}
