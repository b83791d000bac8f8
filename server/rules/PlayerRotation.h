#ifndef FUSELING_PLAYERROTATION_H
#define FUSELING_PLAYERROTATION_H

// The facing of a player's figure, turned a little toward its target every
// tick. Angles are radians in [0, 2 pi).
class PlayerRotation
{
public:
    // The direction every figure faces at a round start: looking down.
    static constexpr float DefaultDirectionX = 0.0f;
    static constexpr float DefaultDirectionY = -1.0f;

    void setDirection(float x, float y);
    void reset();
    void update();

    float getAngle() const;
    float getDelta() const;

private:
    float angle = 0.0f;
    float previousAngle = 0.0f;
    float targetAngle = 0.0f;
    float delta = 0.0f;
    float directionX = 0.0f;
    float directionY = 0.0f;
};

#endif
