#pragma once

#include "engine/render/GlobalTime.h"

// A frame clock the test sets by hand; the process-wide clock while it lives.
class FakeClock : public GlobalTime
{
public:
    explicit FakeClock(float seconds = 0.0f);

    float now() const override;
    void setNow(float seconds);
    void advanceMs(float ms);

private:
    float m_now;
};
