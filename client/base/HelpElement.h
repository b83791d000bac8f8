#pragma once

#include "engine/render/FrameTimer.h"

#include <QObject>
#include <QString>

// One notice waiting in the help bubbles: when it may appear and when it has
// been shown long enough. Timed in painted frames.
class HelpElement : public QObject
{
    Q_OBJECT

public:
    HelpElement(const QString &page, const QString &message, int severity, int location, int delay);

    QString page() const { return m_page; }
    QString message() const { return m_message; }
    int severity() const { return m_severity; }
    int location() const { return m_location; }

    bool hasDelay() const { return m_delay > 0; }
    bool isReady() const { return !hasDelay() || m_delayElapsed; }
    // Starts the delay once; later calls do nothing while it runs.
    void start();
    bool isDelayStarted() const { return m_delayStarted; }

    void show();
    bool isShown() const { return m_shown; }
    bool isTimedOut() const { return m_timedOut; }
    bool isFinished() const { return isTimedOut(); }

    // Milliseconds, the same for every notice.
    static int minimumTime() { return 2000; }
    static int fadeInTime() { return 1000; }
    static int fadeOutTime() { return 1000; }
    static int displayTime() { return 6000; }
    static int shownTime() { return displayTime(); }

public slots:
    void delayTimeout();
    void timeout();

private:
    QString m_page;
    QString m_message;
    int m_severity;
    int m_location;
    bool m_shown;
    bool m_timedOut;
    FrameTimer m_timeoutTimer;
    int m_delay;
    bool m_delayElapsed;
    bool m_delayStarted;
};
