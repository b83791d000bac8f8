/*
 * Supplies the scene files the tests load, turns them into bytes and disk files, and records a
 * graph's state for comparison. minimal() and rich() describe scenes in memory, bytesOf() runs
 * them through the writer and writeBytes() stores the result. stateOf() is taken before and after
 * a load to show whether a failed one changed the graph.
 */
#include "SceneFixtures.h"

#include "engine/scene/Camera.h"
#include "engine/scene/SceneGraph.h"
#include "tools/scenewriter/Writer.h"

#include <QFile>
#include <cmath>

namespace SceneFixtures {

std::unique_ptr<kmh::SceneFile> minimal()
{
    auto file = std::make_unique<kmh::SceneFile>();
    file->namedChunks = false;
    // Clearing the rotations makes sure that this track is empty too, as the exact size of 126
    // bytes requires.
    file->addNode(2, "").rotations.clear();
    return file;
}

// Tests reach the top-level nodes by position (0 root, 1 body, 2 eye, 3 lamp, 4 group) and rely on
// names and key values, so a new node belongs at the end.
std::unique_ptr<kmh::SceneFile> rich()
{
    auto file = std::make_unique<kmh::SceneFile>();
    file->headerText = "rich";
    file->headerValues[0] = 3;
    kmh::Material &stone = file->addMaterial(2, "stone");
    stone.capacity = 1;
    stone.colours[0] = Vector(0.5f, 0.25f, 1);
    stone.parameters[4] = 8;
    stone.intParameter = 7;
    stone.textures = {"stone.tga", "stone-bump.tga"};
    // The test factory makes nothing for type 99, which leaves the geometry that uses it with an
    // index but no material.
    kmh::Material &odd = file->addMaterial(99, "odd");
    odd.textures = {"odd.tga"};

    kmh::Node &root = file->addNode(2, "root");
    // Three quarters of a turn about z between frames 0 and 100.
    root.rotations = {{0, Quat(0, 0, 0, 1)}, {100, kmh::turn(Vector(0, 0, 1), 1.5f * float(M_PI))}};
    kmh::Node &hip = root.addChild(2, "hip");
    hip.positions = {{0, Vector(0, 0, 1)}};
    hip.values = {{0, 0.5f}, {100, 1.5f}};
    kmh::Node &knee = hip.addChild(2, "knee");
    knee.positions = {{0, Vector(0, 0, 1)}, {100, Vector(0, 1, 1)}};
    // The second step goes from 90 to 288 degrees, 198 in all and so more than half a turn, like
    // the track of root.
    knee.rotations = {{0, Quat(0, 0, 0, 1)}, {100, kmh::turn(Vector(1, 0, 0), float(M_PI) * 0.5f)},
        {200, kmh::turn(Vector(1, 0, 0), float(M_PI) * 1.6f)}};
    knee.scales = {{0, Quat(0, 0, 0, 1), Vector(1, 1, 1)}, {100, kmh::turn(Vector(0, 1, 0), 0.5f), Vector(2, 1, 1)}};
    knee.visible = {0, 50};

    kmh::Node &body = file->addNode(1, "body");
    kmh::Geometry skin;
    // The address is taken after odd was added, so addMaterial() must keep earlier references
    // valid.
    skin.material = &stone;
    skin.positions = {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 0, 2), Vector(0, 0, 2)};
    skin.normals = {Vector(0, -1, 0), Vector(0, -1, 0), Vector(0, -1, 0), Vector(0, -1, 0)};
    skin.auxiliary = {Vector(1, 2, 3)};
    // The second channel, like the auxiliary list, has a single entry for four vertices.
    skin.uvChannels = {{1, {UV(0, 0), UV(1, 0), UV(1, 0.75f), UV(0.25f, 0.25f)}}, {2, {UV(0.5f, 0.5f)}}};
    skin.faces = {0, 1, 2, 0, 2, 3};
    // Pairs of vertex and weight: vertex 2 is shared half and half, the others belong to one
    // joint, so the weights of each vertex add up to 1.
    skin.bones = {{&hip, {{0, 1}, {1, 1}, {2, 0.5f}}}, {&knee, {{2, 0.5f}, {3, 1}}}};
    kmh::Geometry plain;
    plain.material = &odd;
    plain.positions = {Vector(0, 0, 0), Vector(2, 0, 0), Vector(0, 1, 0)};
    plain.faces = {0, 1, 2};
    body.geometries = {skin, plain};
    body.positions = {{0, Vector(3, 0, 0)}};

    kmh::Node &eye = file->addNode(4, "eye");
    eye.fov = {{0, 0.8f}, {100, 1.2f}};
    eye.positions = {{0, Vector(0, -10, 2)}};
    eye.rotations = {{0, kmh::turn(Vector(1, 0, 0), float(M_PI) * 0.5f)}};

    kmh::Node &lamp = file->addNode(10, "lamp");
    lamp.lightKind = 1;
    lamp.lightValueA = 2.5f;
    lamp.lightValueB = 0.5f;
    lamp.lightIds = {3, 4};
    lamp.colours = {{0, Vector(1, 0.5f, 0.25f)}, {100, Vector(0, 0, 1)}};
    lamp.positions = {{0, Vector(5, 5, 5)}};

    kmh::Node &group = file->addNode(7, "group");
    group.opaque = {1, 2, 3, 4, 5};
    group.addChild(2, "inside").positions = {{0, Vector(0, 0, -1)}};
    return file;
}

QByteArray bytesOf(const kmh::SceneFile &file)
{
    kmh::Writer writer(file);
    const std::vector<char> bytes = writer.bytes();
    return QByteArray(bytes.data(), int(bytes.size()));
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    // WriteOnly truncates, so a longer file of the same name leaves no tail behind. A short write
    // counts as failure.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

bool GraphState::operator==(const GraphState &o) const
{
    return nodes == o.nodes && materials == o.materials && camera == o.camera && name == o.name
        && firstNodeOfLoad == o.firstNodeOfLoad && firstMaterialOfLoad == o.firstMaterialOfLoad
        && children == o.children;
}

GraphState stateOf(SceneGraph &graph)
{
    // The values follow the order of GraphState's fields. The name is copied, so it outlasts a
    // later load; nodes and materials are only counted.
    return GraphState{graph.nodeCount(), graph.materialCount(), graph.camera(),
        QByteArray(graph.name().data(), graph.name().length()), graph.firstNodeOfLoad(), graph.firstMaterialOfLoad(),
        graph.childCount()};
}

} // namespace SceneFixtures
