#pragma once

#include "engine/core/Vector.h"

// One spark streaming from the logo bomb's fuse.
struct LogoSparkle
{
    Vector position{0.0f, 0.0f, 0.0f};
    Vector velocity{0.0f, 0.0f, 0.0f};
    float size = 0.0f;
    float speedFactor = 1.0f;
    float age = 0.0f;
    // In frame units.
    float spawnTime = 0.0f;
};
