#pragma once

#include "engine/core/Vector.h"

// One flake of the castle's snow; a new one waits hidden at the origin.
struct SnowFlake
{
    Vector position{0.0f, 0.0f, 0.0f};
    float size = 1.0f;
    float speed = 1.0f;
    bool visible = false;
};
