#pragma once

#include "tools/scenewriter/SceneFile.h"

#include <memory>

// A figure for skeletal animation, written by the scene writer: Dummy joints
// "hip" at the origin, "knee" at (0, 0, 1) under it and "foot" at (0, 0, 1) under
// that, and a top-level mesh "fuseling" skinned to them (bind time 0):
//   vertex 0 (0, 0, 1.5) weighted 1 to the knee
//   vertex 1 (0, 0, 0.5) weighted half to the hip, half to the knee
//   vertex 2 (1, 1, 1)   without weights
//   vertex 3 (0, 0, 2.5) weighted 1 to the foot
namespace FigureFixtures {

// Keys up to frame 100: the hip moves from the origin to (1, 0, 0).
std::unique_ptr<kmh::SceneFile> walk();
// Keys up to frame 400 (or turnedAt): the knee turns from no turn to +90 degrees about x.
std::unique_ptr<kmh::SceneFile> bend(const char *kneeName = "knee", int turnedAt = 400);

} // namespace FigureFixtures
