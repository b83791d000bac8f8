#pragma once

#include <cstdint>
#include <vector>

// The ambience's pictures as 0xAARRGGBB words, top row first: snow, sky, the
// planet's maps, the lens-flare atlas and the logo bomb's maps.
namespace AmbienceImages {

struct Picture
{
    int width;
    int height;
    std::vector<uint32_t> pixels;
};

// White dot, opaque in the middle, clear at the rim.
Picture snowflake();
// Scattered stars of a few sizes and tints on black; tiles sideways.
Picture starfield();
// The planet's maps share one seeded height: continents above the sea level.
Picture earthHeight(int width, int height);
Picture earthColour(int width, int height);
// Bright over the sea, dark over land.
Picture earthSpecular(int width, int height);
// White cloud bands whose alpha is their density.
Picture earthClouds(int width, int height);
// 4 x 4 cells of 128 pixels: glows, rings, a hexagon and streaks; the lower left
// 2 x 2 cells hold a large rayed sun, the lower right a wide halo.
Picture flareAtlas();
// Smooth noise, each channel 0 to 255 over the picture.
Picture order();

} // namespace AmbienceImages
