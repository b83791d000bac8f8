#pragma once

#include <cstdint>
#include <vector>

// The figure's textures on its texture layout, 0xAARRGGBB, top row first,
// FigureAtlas::Size square.
namespace FigureImages {

// Player colours 1 to 10: white, black, red, green, blue, silver, gold,
// purple, cyan, orange. White, black and silver carry a faint tint of their
// own, so that every figure has a hue.
std::vector<uint32_t> colour(int playerColour);
// Baked occlusion: darker where parts meet and underneath.
std::vector<uint32_t> ambient();
// The invisible figure's gradient: grey rising with the height of the point
// on the standing figure.
std::vector<uint32_t> mask();

} // namespace FigureImages
