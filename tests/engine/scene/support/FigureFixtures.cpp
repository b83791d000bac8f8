/*
 * Builds the jointed figure once in figure() and lets walk() and bend() replace the tracks of a
 * single joint before handing over the file. Everything else, the skin included, is the same in
 * both.
 */
#include "FigureFixtures.h"

#include <cmath>

namespace FigureFixtures {

namespace {
struct Figure
{
    std::unique_ptr<kmh::SceneFile> file = std::make_unique<kmh::SceneFile>();
    // These point to nodes owned by file, and stay valid when the unique_ptr is moved out.
    kmh::Node *hip;
    kmh::Node *knee;
    kmh::Node *foot;
};

Figure figure(const char *kneeName)
{
    Figure f;
    f.hip = &f.file->addNode(2, "hip");
    f.hip->positions = {{0, Vector(0, 0, 0)}};
    f.knee = &f.hip->addChild(2, kneeName);
    f.knee->positions = {{0, Vector(0, 0, 1)}};
    f.foot = &f.knee->addChild(2, "foot");
    f.foot->positions = {{0, Vector(0, 0, 1)}};
    kmh::Node &mesh = f.file->addNode(1, "fuseling");
    kmh::Geometry skin;
    skin.positions = {Vector(0, 0, 1.5f), Vector(0, 0, 0.5f), Vector(1, 1, 1), Vector(0, 0, 2.5f)};
    skin.faces = {0, 1, 3};
    skin.bones = {{f.hip, {{1, 0.5f}}}, {f.knee, {{0, 1}, {1, 0.5f}}}, {f.foot, {{3, 1}}}};
    mesh.geometries = {skin};
    return f;
}
}

std::unique_ptr<kmh::SceneFile> walk()
{
    Figure f = figure("knee");
    f.hip->positions = {{0, Vector(0, 0, 0)}, {100, Vector(1, 0, 0)}};
    // A member is not moved implicitly on return, and a unique_ptr cannot be copied.
    return std::move(f.file);
}

std::unique_ptr<kmh::SceneFile> bend(const char *kneeName, int turnedAt)
{
    Figure f = figure(kneeName);
    f.knee->rotations = {{0, Quat(0, 0, 0, 1)}, {turnedAt, kmh::turn(Vector(1, 0, 0), float(M_PI) * 0.5f)}};
    return std::move(f.file);
}

} // namespace FigureFixtures
