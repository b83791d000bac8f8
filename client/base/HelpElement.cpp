#include "client/base/HelpElement.h"

#include <algorithm>

HelpElement::HelpElement(const QString &page, const QString &message, int severity, int location,
                         int delay)
    : m_page(page)
    , m_message(message)
    , m_severity(severity)
    , m_location(location)
    , m_shown(false)
    , m_timedOut(false)
    , m_delay(delay)
    , m_delayElapsed(false)
    , m_delayStarted(false)
{
    connect(&m_timeoutTimer, &FrameTimer::timeout, this, &HelpElement::timeout);
}

// Without a delay there is nothing to wait for; a frame timer of no interval
// would never fire and stay registered for good.
void HelpElement::start()
{
    if (m_delayStarted || !hasDelay())
        return;
    FrameTimer::singleShot(m_delay, this, SLOT(delayTimeout()));
    m_delayStarted = true;
}

void HelpElement::delayTimeout()
{
    m_delayElapsed = true;
    m_delayStarted = false;
}

void HelpElement::show()
{
    const int lifetime = std::max(fadeInTime() + displayTime() + fadeOutTime(), minimumTime());
    m_timeoutTimer.start(lifetime);
    m_shown = true;
}

void HelpElement::timeout()
{
    m_timedOut = true;
}
