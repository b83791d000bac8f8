#pragma once

#include "engine/core/Vector.h"

class Material;

// The halo of one invulnerable player: its blurred figure in two 256 x 256
// textures, the figure's screen rectangle and the fade.
struct InvincibilityEntry
{
    Material *material = nullptr;
    int width = 256;
    int height = 256;
    unsigned textures[2] = {0, 0};
    unsigned frameBuffers[2] = {0, 0};
    Vector rectMin{0, 0, 0};
    Vector rectMax{0, 0, 0};
    float fade = 0.0f;
    bool ending = false;
};
