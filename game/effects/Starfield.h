#pragma once

#include "engine/render/Texture.h"

// The space level's sky: one quad of the repeating texture "starfield" over
// whatever the matrices make of -1..1, drifting one texture width every 500 s.
class Starfield
{
public:
    Starfield();

    void draw();
    // The texture's sideways offset at a time of the frame clock.
    static float offsetAt(float seconds);

private:
    Texture m_texture;
};
