#pragma once

#include "engine/core/Array.h"
#include "engine/core/Vertex.h"

// A rectangle of the 1920 x 1080 virtual screen (y down) that drawing is
// restricted to through the scissor test, for scrolling lists and images.
class ClipRect
{
public:
    ClipRect(float x0, float y0, float x1, float y1);

    void set(float x0, float y0, float x1, float y1);
    float height() const { return m_y1 - m_y0; }
    bool isEnabled() const { return m_enabled; }

    // Scissors the bound frame buffer, or the window's surface when none is bound.
    void enable();
    void disable();
    // False when every vertex lies beyond one edge, so the caller skips the
    // quads; switches the scissor on when some vertex sticks out.
    bool cull(const Array<Vertex> &quads);

private:
    int outcode(const Vertex &vertex) const;

    float m_x0;
    float m_y0;
    float m_x1;
    float m_y1;
    bool m_enabled;
    const float m_virtualWidth;
    const float m_virtualHeight;
};
