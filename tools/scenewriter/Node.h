#pragma once

#include "engine/core/Matrix.h"
#include "tools/scenewriter/Geometry.h"
#include "tools/scenewriter/Keys.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kmh {

// One node record of a scene file with its children. A node starts with one
// unturned rotation key (an empty rotation track turns a node half round x) and a
// camera with a field-of-view key; clear them to write empty tracks.
class Node
{
public:
    Node(int type, const std::string &name, const Node *parent);

    Node &addChild(int type, const std::string &name);

    // The joint matrix the engine computes at time t: scale, rotation,
    // translation, then the parent's.
    Matrix worldMatrix(float t) const;
    Matrix localMatrix(float t) const;
    // Rotations as the reader rebuilds them from what the writer stores.
    std::vector<Quat> readRotations() const;
    std::vector<Quat> readScaleAxes() const;
    // Meshes, Dummies, cameras and Omnis; other types are written without tracks.
    bool hasTracks() const;

    int type;
    std::string name;
    const Node *parent;
    std::vector<PositionKey> positions;
    std::vector<RotationKey> rotations;
    std::vector<ScaleKey> scales;
    std::vector<int> visible;
    std::vector<ValueKey> values;
    // Camera.
    std::vector<ValueKey> fov;
    // Omni.
    int lightKind = 0;
    float lightValueA = 0;
    float lightValueB = 0;
    std::vector<int> lightIds;
    std::vector<PositionKey> colours;
    // Mesh.
    std::vector<Geometry> geometries;
    // A joint's world matrix in the bind pose, whose inverse its bones store;
    // unset: its world matrix at the file's bind time. Animation files whose
    // first frame is not the rest pose set it.
    std::optional<Matrix> bindMatrix;
    // Other types: bytes no reader looks at.
    std::vector<char> opaque;
    std::vector<std::unique_ptr<Node>> children;
};

} // namespace kmh
