#pragma once

// Test support of the materials, CMake target engine_materials_support.

#include "engine/core/Vector.h"
#include "engine/core/UV.h"

#include <QByteArray>

#include <string>
#include <vector>

class Geometry;
class Mesh;
class Node;

namespace MaterialFixtures {

struct Shape
{
    std::vector<Vector> positions;
    std::vector<Vector> normals;
    // Channel 1 unless uvChannel says otherwise; empty: no channel.
    std::vector<UV> uvs;
    int uvChannel = 1;
    std::vector<unsigned short> faces;
};

// A geometry of the shape, added to the mesh.
Geometry *addGeometry(Mesh *mesh, const Shape &shape);
// n vertices numbered into their coordinates: position (v, v + 0.25, v + 0.5),
// normal (-v, 1, 0.5), uv (v / 8, 1 - v / 8); faces (0, 1, 2) repeated to make
// faceIndices.
Shape numbered(int n, int faceIndices);

// A material chunk (id = type) with those slot names, as a scene file holds it.
QByteArray materialChunk(int type, const std::vector<std::string> &slotNames);

// floats of a byte buffer.
std::vector<float> floatsOf(const std::vector<unsigned char> &bytes);
std::vector<unsigned short> shortsOf(const std::vector<unsigned char> &bytes);

} // namespace MaterialFixtures
