#pragma once

#include <cstdint>
#include <vector>

// The pictures of the arena's effects, as 0xAARRGGBB words, top row first.
namespace EffectImages {

struct Picture
{
    int width;
    int height;
    std::vector<uint32_t> pixels;
};

// Clear through red and orange to white, left to right.
Picture detonationPalette();
// A swirl about the centre in red and green (0.5 is still), an upward push in blue.
Picture flowField();
// Soft round dot, white, fading to clear at its rim.
Picture softDot(int size);
// Smooth tiling noise in red and green.
Picture displacement();
// Glowing disc, white or red.
Picture extraSphere(bool red);
// Four strips across u, one per side of the beam, brightest at the bottom row.
Picture extraFrustum();
// A band along u with clear edges across v.
Picture ribbon();
// Two stars side by side in the top half.
Picture starTalers();

} // namespace EffectImages
