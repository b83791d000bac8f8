/*
 * Builds the scene files of a level from plain boxes and keyframes and writes them to a directory.
 * Each builder returns its own SceneFile, filled through addMesh, addCamera and
 * addTextureMaterial; box makes the geometry out of six addQuad calls. writeLevel builds all the
 * scenes first and then hands them to a Writer one after the other. Lengths are in cells, with the
 * field's north-west corner at the origin, and key times are in the units of the constants in the
 * header.
 */
#include "tools/levelgen/LevelScenes.h"

#include "tools/scenewriter/Writer.h"

#include <cmath>

namespace LevelScenes {

namespace {

const float Pi = 3.14159265358979f;
const float FieldWidth = 13.0f;
const float FieldHeight = 11.0f;
const float CameraHeight = 17.0f;
const float FieldOfView = 60.0f * Pi / 180.0f;
// Low enough for a camera in the south to see the figures on the last row.
const float WallHeight = 0.4f;
// The orthographic shadow camera spans 2.8 / (tan(fov / 2) x 0.75) to each side
// and 9/16 of that up and down: at 40 degrees 10.3 by 5.8, the whole field.
const float ShadowFieldOfView = 40.0f * Pi / 180.0f;

// One face as two counter-clockwise triangles seen from outside.
void addQuad(kmh::Geometry &g, const Vector &a, const Vector &b, const Vector &c, const Vector &d, const Vector &n)
{
    // The new corners start at the present vertex count, so it must be read before they are added.
    // Indices are 16 bits wide, which limits a geometry to 65536 vertices.
    const auto base = std::uint16_t(g.positions.size());
    g.positions.insert(g.positions.end(), {a, b, c, d});
    g.normals.insert(g.normals.end(), {n, n, n, n});
    // The first quad creates the single UV channel and later quads extend it, which keeps one UV
    // per position.
    if (g.uvChannels.empty())
        g.uvChannels.push_back({1, {}});
    auto &uvs = g.uvChannels[0].uvs;
    uvs.insert(uvs.end(), {UV(0, 0), UV(1, 0), UV(1, 1), UV(0, 1)});
    // With base 4 the two triangles are 4, 5, 6 and 4, 6, 7. Corners must therefore come in order
    // around the face, not crosswise.
    g.faces.insert(g.faces.end(), {base, std::uint16_t(base + 1), std::uint16_t(base + 2), base,
                                   std::uint16_t(base + 2), std::uint16_t(base + 3)});
}

// Corners are not shared between sides, because each side needs its own normal and the full 0 to 1
// texture square: a box has 24 vertices and 36 indices. lo must be below hi on each axis, or the
// faces turn inside out.
kmh::Geometry box(const Vector &lo, const Vector &hi, const kmh::Material *material)
{
    kmh::Geometry g;
    g.material = material;
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    addQuad(g, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1});
    addQuad(g, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0}, {0, 0, -1});
    addQuad(g, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0});
    addQuad(g, {x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {0, 1, 0});
    addQuad(g, {x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {-1, 0, 0});
    addQuad(g, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0});
    return g;
}

kmh::Node &addMesh(kmh::SceneFile &file, const std::string &name, kmh::Geometry geometry)
{
    kmh::Node &node = file.addNode(1, name);
    node.geometries.push_back(std::move(geometry));
    return node;
}

kmh::Node &addCamera(kmh::SceneFile &file, const std::string &name)
{
    kmh::Node &camera = file.addNode(4, name);
    // A single key holds the angle, in radians, for the whole scene.
    camera.fov = {{0, FieldOfView}};
    return camera;
}

// A camera over the field looking straight down, moving along x over the rail.
void addRail(kmh::SceneFile &file, const std::string &name, float y)
{
    kmh::Node &rail = addCamera(file, name);
    // The rail runs two cells, from x 5.5 to 7.5, around the field's middle at 6.5. It has no
    // rotation keys, so the camera keeps looking down.
    rail.positions = {{0, Vector(FieldWidth * 0.5f - 1.0f, y, CameraHeight)},
                      {RailEnd, Vector(FieldWidth * 0.5f + 1.0f, y, CameraHeight)}};
}

kmh::Material &addTextureMaterial(kmh::SceneFile &file, const std::string &name)
{
    kmh::Material &material = file.addMaterial(2, name);
    material.textures = {name};
    return material;
}

} // namespace

std::unique_ptr<kmh::SceneFile> arena(const std::string &level)
{
    auto file = std::make_unique<kmh::SceneFile>();
    file->headerText = level;
    kmh::Material &floor = addTextureMaterial(*file, "floor");
    kmh::Material &wall = addTextureMaterial(*file, "wall");
    // The floor reaches one cell beyond the field on each side, to carry the walls. Its top lies
    // at z 0, the height at which the blocks and the bomb stand.
    addMesh(*file, "Floor", box({-1.0f, -FieldHeight - 1.0f, -0.2f}, {FieldWidth + 1.0f, 1.0f, 0.0f}, &floor));
    const float h = WallHeight;
    // The west and east walls take the corners, from y -12 to 1. The north and south walls fit
    // between them, from x 0 to 13, so that no two boxes overlap.
    kmh::Node &walls = addMesh(*file, "Walls", box({-1.0f, -FieldHeight - 1.0f, 0}, {0, 1.0f, h}, &wall));
    walls.geometries.push_back(box({FieldWidth, -FieldHeight - 1.0f, 0}, {FieldWidth + 1.0f, 1.0f, h}, &wall));
    walls.geometries.push_back(box({0, 0, 0}, {FieldWidth, 1.0f, h}, &wall));
    walls.geometries.push_back(box({0, -FieldHeight - 1.0f, 0}, {FieldWidth, -FieldHeight, h}, &wall));

    // The intro flies in from the south, tilted towards the field's centre, and
    // ends where the rails start.
    kmh::Node &intro = addCamera(*file, "Camera001");
    const Vector start(FieldWidth * 0.5f, -FieldHeight - 12.0f, 9.0f);
    intro.positions = {{0, start}, {IntroEnd, Vector(FieldWidth * 0.5f, -FieldHeight * 0.5f, CameraHeight)}};
    // At zero the camera looks straight down, so the angle is measured from the vertical. From y
    // -23 and z 9 to the centre at y -5.5 it is atan2(17.5, 9), about 63 degrees. The last key
    // brings it back to zero.
    const float tilt = std::atan2(-FieldHeight * 0.5f - start.y, start.z);
    intro.rotations = {{0, kmh::turn(Vector(1, 0, 0), tilt)}, {IntroEnd, Quat(0, 0, 0, 1)}};
    addRail(*file, "Upper", -FieldHeight * 0.5f + 1.0f);
    addRail(*file, "Lower", -FieldHeight * 0.5f - 1.0f);
    kmh::Node &shadow = addCamera(*file, "Shadow Cam");
    shadow.positions = {{0, Vector(FieldWidth * 0.5f, -FieldHeight * 0.5f, 30.0f)}};
    // Replaces the key that addCamera set.
    shadow.fov = {{0, ShadowFieldOfView}};
    return file;
}

std::unique_ptr<kmh::SceneFile> block()
{
    auto file = std::make_unique<kmh::SceneFile>();
    addMesh(*file, "Block", box({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1.0f}, nullptr));
    return file;
}

std::unique_ptr<kmh::SceneFile> bomb()
{
    auto file = std::make_unique<kmh::SceneFile>();
    kmh::Geometry body = box({-0.3f, -0.3f, 0}, {0.3f, 0.3f, 0.6f}, nullptr);
    // The fuse starts at z 0.6, exactly on top of the body, and belongs to the same node, so both
    // move together.
    kmh::Geometry fuse = box({-0.05f, -0.05f, 0.6f}, {0.05f, 0.05f, 0.8f}, nullptr);
    kmh::Node &node = addMesh(*file, "lunte", body);
    node.geometries.push_back(fuse);
    return file;
}

std::unique_ptr<kmh::SceneFile> extra()
{
    auto file = std::make_unique<kmh::SceneFile>();
    addMesh(*file, "Extra", box({-0.4f, -0.4f, 0.3f}, {0.4f, 0.4f, 0.4f}, nullptr));
    return file;
}

std::unique_ptr<kmh::SceneFile> skull()
{
    auto file = std::make_unique<kmh::SceneFile>();
    kmh::Node &head = addMesh(*file, "skull", box({-0.3f, -0.25f, -0.3f}, {0.3f, 0.25f, 0.3f}, nullptr));
    const Vector up(0, 0, 1);
    // The turn is split into thirds because a full turn is the same orientation as none: keys at
    // the two ends alone would not show any movement between them. Steps of 120 degrees also leave
    // no doubt about the direction.
    head.rotations = {{0, Quat(0, 0, 0, 1)}, {6400, kmh::turn(up, 2.0f * Pi / 3.0f)},
                      {12800, kmh::turn(up, 4.0f * Pi / 3.0f)}, {19200, kmh::turn(up, 2.0f * Pi)}};
    return file;
}

// Spreads the pieces evenly around a circle: four of them fly out at 0, 90, 180 and 270 degrees.
// With no pieces the loop does not run and the file has no nodes.
std::unique_ptr<kmh::SceneFile> debris(int pieces)
{
    auto file = std::make_unique<kmh::SceneFile>();
    for (int i = 0; i < pieces; ++i) {
        const float angle = 2.0f * Pi * float(i) / float(pieces);
        const Vector out(std::cos(angle), std::sin(angle), 0);
        kmh::Node &piece = addMesh(*file, "piece" + std::to_string(i),
                                   box({-0.15f, -0.15f, -0.15f}, {0.15f, 0.15f, 0.15f}, nullptr));
        const Vector start(out.x * 0.2f, out.y * 0.2f, 0.5f);
        const Vector top(out.x * 0.35f, out.y * 0.35f, 0.9f);
        // Half a piece is 0.15 high, so at this height it rests on the floor. Piece 0 ends at x
        // 0.3 and reaches to 0.45, still inside the cell.
        const Vector landed(out.x * 0.3f, out.y * 0.3f, 0.15f);
        // The piece's top ends at -0.25, fully under the floor.
        const Vector sunk(out.x * 0.3f, out.y * 0.3f, -0.4f);
        // Sinking takes the last 300 units. The landed position is keyed twice, at 1400 and 3600,
        // to hold the piece still in between.
        const int rest = DebrisSunk - 300;
        piece.positions = {{0, start}, {DebrisLanded / 2, top}, {DebrisLanded, landed}, {rest, landed}, {DebrisSunk, sunk}};
        // The axis lies flat and at right angles to the flight, so the piece tumbles along its
        // path. A half turn leaves it flat on the floor again, which the landing height relies on.
        const Quat fallen = kmh::turn(Vector(out.y, -out.x, 0), Pi);
        piece.rotations = {{0, Quat(0, 0, 0, 1)}, {DebrisLanded, fallen}, {DebrisSunk, fallen}};
    }
    return file;
}

bool writeLevel(const std::string &dir, const std::string &level)
{
    struct Entry
    {
        const char *name;
        std::unique_ptr<kmh::SceneFile> file;
    };
    // The level's name goes into the arena's header text; the other scenes are the same for each
    // level.
    Entry entries[] = {
        {"level.kmh", arena(level)},
        {"block.kmh", block()},
        {"bomb.kmh", bomb()},
        {"extra.kmh", extra()},
        {"skull.kmh", skull()},
        {"block-destruct0.kmh", debris(3)},
        {"block-destruct1.kmh", debris(4)},
        {"block-destruct2.kmh", debris(6)},
        {"block-destruct.kmh", debris(8)},
    };
    for (Entry &entry : entries) {
        kmh::Writer writer(*entry.file);
        // Stops at the first file that fails and leaves those already written in place. The
        // directory must exist by now.
        if (!writer.writeFile(dir + "/" + entry.name))
            return false;
    }
    return true;
}

} // namespace LevelScenes
