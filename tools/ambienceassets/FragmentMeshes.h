#pragma once

#include "tools/scenewriter/SceneFile.h"

#include <memory>

// The logo bomb's scenes: a unit sphere cut into the Voronoi cells of Fibonacci
// points, each cell a thin shell piece with its own node (rotation and centre),
// plus the glowing inner sphere; and the socket, the fuze and the cover that
// hides the top cell under the socket.
namespace FragmentMeshes {

constexpr int Cells = 48;
constexpr float InnerSphereRadius = 0.95f;

std::unique_ptr<kmh::SceneFile> voronoiSphere();
std::unique_ptr<kmh::SceneFile> fuzeSocket();
// The name of cell i ("cell00" ...); no name holds "_".
std::string cellName(int i);
// The cell whose site lies nearest the top (+y), the one the socket covers.
int topCell();

} // namespace FragmentMeshes
