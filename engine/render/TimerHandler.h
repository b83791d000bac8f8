#pragma once

#include "engine/core/Singleton.h"

#include <QMutex>
#include <QSet>

class FrameTimer;

// The set of active frame timers and the tick that polls them once a frame.
// The mutex guards the set only; timeouts are emitted outside it.
class TimerHandler : public Singleton<TimerHandler>
{
public:
    // Created on first use; lives until the process ends.
    static TimerHandler *instance();

    void add(FrameTimer *timer);
    void remove(FrameTimer *timer);
    bool contains(FrameTimer *timer);
    // Polls the timers registered when the tick began; timers stopped or
    // deleted meanwhile are skipped, timers started meanwhile wait a tick.
    void update();

private:
    TimerHandler() = default;

    QMutex m_mutex;
    QSet<FrameTimer *> m_timers;
};
