#pragma once

#include "engine/core/Quat.h"

#include <cstddef>
#include <vector>

namespace kmh {

// The stored form of absolute rotations: the first as it is, each later one
// relative to what the reader rebuilt for the key before (its product, flipped
// into the previous key's hemisphere, in float as the reader computes it).
class RelativeKeys
{
public:
    static std::vector<Quat> stored(const std::vector<Quat> &absolute);
    static std::vector<Quat> rebuilt(const std::vector<Quat> &stored);
};

} // namespace kmh
