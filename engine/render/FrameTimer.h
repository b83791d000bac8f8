#pragma once

#include <QObject>

// A timer polled once per painted frame instead of by the event loop: it
// fires in the first frame whose time is at or after its due time, at most
// once a frame. Takes milliseconds, keeps seconds. Also a time stamp on the
// frame clock (current, operator+, msecsTo).
class FrameTimer : public QObject
{
    Q_OBJECT

public:
    FrameTimer();
    // Copies the state as operator= does; the copy has no connections.
    FrameTimer(const FrameTimer &other);
    ~FrameTimer() override;

    FrameTimer &operator=(const FrameTimer &other);

    void start();
    void start(float ms);
    void stop();
    void setInterval(float ms);
    void setSingleShot(bool singleShot);
    bool isActive() const;
    bool isSingleShot() const;
    // Milliseconds since the start while active, else 0.
    float elapsed() const;

    static FrameTimer current();
    FrameTimer operator+(float ms) const;
    float msecsTo(const FrameTimer &other) const;

    static void singleShot(float ms, QObject *receiver, const char *slot);

    // The due check of one tick. True when a single shot fired and stays
    // finished, so that the tick deletes it if it deletes itself.
    bool poll();
    bool autoDelete() const;

signals:
    void timeout();

private:
    void copyState(const FrameTimer &other);
    void setActive(bool active);

    bool m_active;
    bool m_singleShot;
    float m_start;
    float m_interval;
    bool m_autoDelete;
};
