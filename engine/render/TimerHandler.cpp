#include "engine/render/TimerHandler.h"

#include "engine/render/FrameTimer.h"

#include <QList>
#include <QMutexLocker>
#include <QPointer>

TimerHandler *TimerHandler::instance()
{
    static TimerHandler *handler = new TimerHandler;
    return handler;
}

void TimerHandler::add(FrameTimer *timer)
{
    if (!timer)
        return;
    QMutexLocker lock(&m_mutex);
    m_timers.insert(timer);
}

void TimerHandler::remove(FrameTimer *timer)
{
    QMutexLocker lock(&m_mutex);
    m_timers.remove(timer);
}

bool TimerHandler::contains(FrameTimer *timer)
{
    QMutexLocker lock(&m_mutex);
    return m_timers.contains(timer);
}

void TimerHandler::update()
{
    // Guarded pointers, so that a timer deleted by a slot is never polled again,
    // even when a new timer takes its address.
    QList<QPointer<FrameTimer>> snapshot;
    {
        QMutexLocker lock(&m_mutex);
        snapshot.reserve(m_timers.size());
        for (FrameTimer *timer : std::as_const(m_timers))
            snapshot.append(timer);
    }
    for (const QPointer<FrameTimer> &timer : std::as_const(snapshot)) {
        if (!timer || !contains(timer))
            continue;
        if (timer->poll() && timer->autoDelete())
            delete timer.data();
    }
}
