#pragma once

#include "engine/core/Vector.h"

#include <string>
#include <vector>

namespace kmh {

// One material chunk: its type is the chunk id, its name the chunk name.
struct Material
{
    int type = 2;
    std::string name;
    int capacity = 0;
    Vector colours[3] = {Vector(0, 0, 0), Vector(0, 0, 0), Vector(0, 0, 0)};
    float parameters[5] = {0, 0, 0, 0, 0};
    int intParameter = 0;
    std::vector<std::string> textures;
};

} // namespace kmh
