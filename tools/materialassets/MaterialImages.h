#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pictures the materials draw with, computed from formulas so that every
// run writes the same bytes. Pixels are 0xAARRGGBB, top row first.
namespace MaterialImages {

struct Picture
{
    int width;
    int height;
    std::vector<uint32_t> pixels;
};

// Lighting by normal: (u, v) is the normal's (x, y), bright towards the light.
Picture diffuseLevel();
// Environment reflections looked up by the reflection's (x, y).
Picture specularLevel(bool warm);
// The box unwrap of a block (3 x 4 cross): stone walls or wooden crates.
Picture unwrap(bool stone);
// The level's shadow as seen from the shadow camera, and the blob shadows.
Picture shadowCookie();
Picture blobShadow(int size, float radius);
Picture bombDiffuse();
// The main-menu bomb's sphere, metal socket and fuze.
Picture bombSphere();
Picture metalFire();
Picture fuze();

// One layer of the block shadow document (252 x 508, the block unwrap's
// layout): "none" or a neighbour "back 3", "left 3", "right 3", "front 3".
Picture blockShadowLayer(const std::string &name);

} // namespace MaterialImages
