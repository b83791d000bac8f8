#pragma once

#include "tools/scenewriter/SceneFile.h"

#include <QByteArray>
#include <QString>
#include <memory>

class SceneGraph;

// Scene files written by the scene writer for the tests.
namespace SceneFixtures {

// One Dummy, every name empty, every track empty: the smallest file with a node.
std::unique_ptr<kmh::SceneFile> minimal();

// Two geometries (the second without normals) skinned to nested Dummies, a
// camera, an Omni, a type-7 node with a child, two materials (the second of a
// type the test factory refuses) and turns of more than 180 degrees between keys.
std::unique_ptr<kmh::SceneFile> rich();

QByteArray bytesOf(const kmh::SceneFile &file);
bool writeBytes(const QString &path, const QByteArray &bytes);

// What a graph holds, for telling whether a failed load changed it.
struct GraphState
{
    int nodes;
    int materials;
    const void *camera;
    QByteArray name;
    int firstNodeOfLoad;
    int firstMaterialOfLoad;
    int children;

    bool operator==(const GraphState &o) const;
};
GraphState stateOf(SceneGraph &graph);

} // namespace SceneFixtures
