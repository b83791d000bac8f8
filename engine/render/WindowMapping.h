#pragma once

#include <GL/gl.h>

// Projection x model-view and the viewport as GL has them when made: how many
// window pixels a unit of a plane covers, the bound on how far a texture on it
// is minified.
class WindowMapping
{
public:
    WindowMapping();

    // Whether x and y reach the window without a perspective divide.
    bool affineInXY() const;
    // Whether the point of the plane at height z lies in front of the eye.
    bool inFront(float x, float y, float z) const;
    // The fewest window pixels a unit of the plane at height z covers at
    // (x, y), in any direction; 0 where the point has no place on the screen.
    float pixelsPerUnit(float x, float y, float z) const;

private:
    void clipOf(float x, float y, float z, float out[4]) const;

    GLfloat m_clip[16];
    GLint m_viewport[4];
};
