#pragma once

// The strength of the mushroom screen filter: it rises from 0 to 1 over one
// second after start and falls back to 0 after stop, on the global clock.
class ShroomFade
{
public:
    ShroomFade();

    void start();
    void stop();
    // Once per painted frame.
    void update();

    bool isActive() const { return m_active; }
    bool isStopping() const { return m_stopping; }
    float value() const { return m_value; }

private:
    float m_lastTime;
    float m_startTime;
    bool m_active;
    float m_value;
    bool m_stopping;
};
