#pragma once

#include "engine/render/GlobalTime.h"

// The frame clock while it lives; the test sets its time and paints frames.
class TestClock : public GlobalTime
{
public:
    float now() const override { return m_now; }
    // One painted frame at the given time: the frame timers are polled.
    void frameAt(float seconds);

private:
    float m_now = 0.0f;
};
