#pragma once

#include <string>

// The TGA files of the arena: per level the floor, the walls and the level's own
// block and stone unwraps and block shadow; shared, the bomb, skull and extra
// textures.
namespace LevelTextures {

// Base colours the pictures can be told apart by, 0xRRGGBB.
unsigned floorColour(const std::string &level);
unsigned blockColour(const std::string &level);
unsigned stoneColour(const std::string &level);

bool writeLevel(const std::string &dir, const std::string &level);
bool writeShared(const std::string &dir);

} // namespace LevelTextures
