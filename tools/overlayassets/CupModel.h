#pragma once

#include "tools/scenewriter/SceneFile.h"

#include <memory>

// The results screen's scene: the trophy "Cup" (a golden body with two
// handles on a dark plinth, its foot at its origin) standing at (200, 0, 50),
// and a camera on the +y side looking along -y, so that the cup stands left
// of the middle and the winner's figure, which the screen puts near
// x -345, right of it.
namespace CupModel {

enum MaterialType { Gold = 513, Plinth = 515 };

// Texture names of the two materials, in their slot order.
extern const char *const GoldTextures[2];
extern const char *const PlinthTextures[3];

std::unique_ptr<kmh::SceneFile> build();

} // namespace CupModel
