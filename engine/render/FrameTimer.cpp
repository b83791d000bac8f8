/*
 * Measures time in seconds of GlobalTime and fires timeout() from poll(), which has to be called
 * for a timer to go off. Each change between idle and active goes through setActive, which
 * registers the timer with TimerHandler or removes it, so m_active mirrors the registration.
 * Starting sets m_start, and poll() fires once m_start + m_interval has been reached. Time stamps
 * use m_start alone and stay inactive.
 */
#include "engine/render/FrameTimer.h"

#include "engine/render/GlobalTime.h"
#include "engine/render/TimerHandler.h"

#include <QPointer>

FrameTimer::FrameTimer()
    : m_active(false)
    , m_singleShot(false)
    , m_start(0.0f)
    , m_interval(0.0f)
    , m_autoDelete(false)
{
}

FrameTimer::FrameTimer(const FrameTimer &other)
    : FrameTimer()
{
    // The delegated constructor has set m_active to false, so an active source makes setActive
    // register this copy as a timer of its own.
    copyState(other);
}

FrameTimer::~FrameTimer()
{
    if (m_active)
        TimerHandler::instance()->remove(this);
}

FrameTimer &FrameTimer::operator=(const FrameTimer &other)
{
    if (&other != this)
        copyState(other);
    return *this;
}

void FrameTimer::copyState(const FrameTimer &other)
{
    // m_autoDelete is left out: a copy of a self-deleting timer still belongs to whoever made it.
    m_singleShot = other.m_singleShot;
    m_start = other.m_start;
    m_interval = other.m_interval;
    // Becoming inactive unregisters too, or the handler would keep a dangling pointer.
    setActive(other.m_active);
}

void FrameTimer::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        TimerHandler::instance()->add(this);
    else
        TimerHandler::instance()->remove(this);
}

void FrameTimer::start()
{
    m_start = GlobalTime::currentTime();
    setActive(true);
}

void FrameTimer::start(float ms)
{
    setInterval(ms);
    start();
}

void FrameTimer::stop()
{
    setActive(false);
}

void FrameTimer::setInterval(float ms)
{
    // 250 ms is kept as 0.25 s.
    m_interval = ms * 0.001f;
}

void FrameTimer::setSingleShot(bool singleShot)
{
    m_singleShot = singleShot;
}

bool FrameTimer::isActive() const
{
    return m_active;
}

bool FrameTimer::isSingleShot() const
{
    return m_singleShot;
}

bool FrameTimer::autoDelete() const
{
    return m_autoDelete;
}

float FrameTimer::elapsed() const
{
    if (!m_active)
        return 0.0f;
    return (GlobalTime::currentTime() - m_start) * 1000.0f;
}

FrameTimer FrameTimer::current()
{
    FrameTimer stamp;
    stamp.m_start = GlobalTime::currentTime();
    return stamp;
}

FrameTimer FrameTimer::operator+(float ms) const
{
    FrameTimer stamp;
    stamp.m_start = m_start + ms * 0.001f;
    return stamp;
}

float FrameTimer::msecsTo(const FrameTimer &other) const
{
    return (other.m_start - m_start) * 1000.0f;
}

void FrameTimer::singleShot(float ms, QObject *receiver, const char *slot)
{
    FrameTimer *timer = new FrameTimer;
    timer->setSingleShot(true);
    timer->m_autoDelete = true;
    connect(timer, SIGNAL(timeout()), receiver, slot);
    timer->start(ms);
}

bool FrameTimer::poll()
{
    if (!m_active || m_interval <= 0.0f)
        return false;
    const float t = GlobalTime::currentTime();
    // With a start of 2.0 and an interval of 0.5, a poll at 2.6 fires and the next is due at 3.1,
    // not 3.0: lateness is not caught up.
    if (m_start + m_interval > t)
        return false;
    // The state changes before the signal, so a slot that restarts the timer keeps it running.
    if (m_singleShot)
        setActive(false);
    else
        m_start = t;
    // A slot may delete this timer. The pointer is then null, and the return line reads no member
    // of the dead object.
    QPointer<FrameTimer> self(this);
    emit timeout();
    return self && m_singleShot && !m_active;
}
