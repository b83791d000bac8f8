#ifndef FUSELING_MAPITEMANIMATION_H
#define FUSELING_MAPITEMANIMATION_H

#include "server/common/Constants.h"

#include <QObject>

// The slide and bounce of one moving map item (a kicked bomb): where it is
// relative to its cell, the cell it must end in once stopped, and a damped
// bounce that signals each touch-down. Times count 20 ms server ticks.
class MapItemAnimation : public QObject
{
    Q_OBJECT

public:
    MapItemAnimation(Constants::Direction direction, float speed);

    // Advances the bounce by dt ticks.
    void step(float dt);
    // Bounces again from full height; offsets, direction and speed stay.
    void restart();

    int direction() const;
    void setDirection(int direction);
    float speed() const;
    void setSpeed(float speed);
    float offsetX() const;
    float offsetY() const;
    void setOffset(float x, float y);
    float height() const;
    // The cell to end in; -1 while none was given.
    int targetX() const;
    int targetY() const;
    void setTarget(int x, int y);
    float phase() const;
    float amplitude() const;
    void setAmplitude(float amplitude);

signals:
    void bounce();

private:
    int m_direction;
    float m_speed;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    float m_height = 0.0f;
    float m_previousHeight = 0.0f;
    int m_targetX = -1;
    int m_targetY = -1;
    float m_phase = 0.0f;
    bool m_bounced = false;
    float m_amplitude = 1.0f;
};

#endif
