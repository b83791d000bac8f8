#pragma once

#include "engine/core/Quat.h"
#include "engine/core/Vector.h"

// Draws a texture as a screen quad times a colour, scaled and moved in clip
// space; the caller chooses the blending. Corners ignore the GL matrices, so
// a 3D projection may stay current. Needs "data/shaders" among the search paths.
class BlendQuad
{
public:
    BlendQuad();

    void draw(int texture, const Quat &color, float scale, const Vector &offset);

    int program() const { return m_program; }

private:
    int m_program;
    int m_color;
    int m_scale;
    int m_offset;
};
