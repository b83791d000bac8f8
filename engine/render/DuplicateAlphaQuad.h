#pragma once

#include "engine/core/Quat.h"

// Draws a texture's alpha in all four channels, times a colour, as a screen
// quad whose corners ignore the GL matrices. Needs "data/shaders" among the
// search paths.
class DuplicateAlphaQuad
{
public:
    DuplicateAlphaQuad();

    void draw(int texture, const Quat &color);

    int program() const { return m_program; }

private:
    int m_program;
    int m_color;
};
