#pragma once

#include "tools/scenewriter/SceneFile.h"

#include <memory>
#include <string>

// The scene files of a level directory, written with the scene writer. The arena
// spans x 0..13 and y -11..0 with z up; item meshes sit in the unit cell.
namespace LevelScenes {

// Scene times of the intro flight and of the rails the camera follows.
constexpr int IntroEnd = 20800;
constexpr int RailEnd = 16000;
// The debris pieces land on the floor at the first frame and are sunk below it
// at the second, before the game scene drops them at 4000.
constexpr int DebrisLanded = 1400;
constexpr int DebrisSunk = 3900;

// "level.kmh": floor, walls, "Camera001", "Upper", "Lower" and "Shadow Cam".
std::unique_ptr<kmh::SceneFile> arena(const std::string &level);
// "Block": a unit box standing on z 0.
std::unique_ptr<kmh::SceneFile> block();
// "lunte": the bomb.
std::unique_ptr<kmh::SceneFile> bomb();
// "Extra": a flat tile floating above the floor.
std::unique_ptr<kmh::SceneFile> extra();
// "skull": a turning head, one turn in 19200 units.
std::unique_ptr<kmh::SceneFile> skull();
// Debris of a stone: pieces in the unit cell that fly apart, fall onto the floor,
// lie there while the flames die down and then sink through it; more pieces for
// a stronger blast.
std::unique_ptr<kmh::SceneFile> debris(int pieces);

// Writes every scene file of a level into dir ("castle", "mansion", "space").
bool writeLevel(const std::string &dir, const std::string &level);

} // namespace LevelScenes
