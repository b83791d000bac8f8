/*
 * Writes two pictures and a small scene file into a temporary directory, loads the scene, and adds
 * in code the materials and meshes that the file does not hold. The helpers at the top fill
 * geometries for the writer, with vertex lists kept in step by addVertex(). build() depends on its
 * order: pictures, scene, shadow camera, then the block materials that take that camera. The
 * constructor registers the search paths that loading needs and the destructor removes them.
 * SceneDrawable keeps the time given to animate() and renders the graph at that time in paint().
 */
#include "MiniArena.h"

#include "GLTestWindow.h"
#include "MaterialFixtures.h"

#include "engine/core/FileStream.h"
#include "engine/materials/BlockMaterial.h"
#include "engine/materials/DisplacementMaterial.h"
#include "engine/materials/EnvironmentMaterial.h"
#include "engine/materials/ExtraMapping.h"
#include "engine/materials/ShadowBillboard.h"
#include "engine/materials/TextureMaterial.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "tools/imagewriter/TgaWriter.h"
#include "tools/scenewriter/SceneFile.h"
#include "tools/scenewriter/Writer.h"

#include <algorithm>
#include <cmath>

namespace {

using MaterialFixtures::Shape;

// Appends to the position, normal and uv lists together, so one index fits all three. The first
// vertex creates uv channel 0, and later ones reuse it.
void addVertex(kmh::Geometry &g, const Vector &p, const Vector &n, float u, float v)
{
    g.positions.push_back(p);
    g.normals.push_back(n);
    if (g.uvChannels.empty())
        g.uvChannels.push_back(kmh::UVChannel());
    g.uvChannels[0].uvs.push_back(UV(u, v));
}

// A quad facing up from (x0, y0) to (x1, y1); uv (0, 0) at its top-left (x0, y1).
kmh::Geometry quad(float x0, float y0, float x1, float y1, float z, const kmh::Material *material)
{
    kmh::Geometry g;
    g.material = material;
    const Vector up(0, 0, 1);
    addVertex(g, Vector(x0, y1, z), up, 0, 0);
    addVertex(g, Vector(x0, y0, z), up, 0, 1);
    addVertex(g, Vector(x1, y0, z), up, 1, 1);
    addVertex(g, Vector(x1, y1, z), up, 1, 0);
    // The corners run top-left, bottom-left, bottom-right, top-right, which is counter-clockwise
    // seen from +z. Both triangles keep that direction and share the diagonal from 0 to 2.
    g.faces = {0, 1, 2, 0, 2, 3};
    return g;
}

// An axis-aligned box, faces outwards; uv filled by box mapping later.
kmh::Geometry box(const Vector &lo, const Vector &hi)
{
    // Corners are not shared between faces, because each face needs its own flat normal: 6 faces
    // give 24 vertices and 36 indices.
    kmh::Geometry g;
    const float x[2] = {lo.x, hi.x}, y[2] = {lo.y, hi.y}, z[2] = {lo.z, hi.z};
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            Vector n(0, 0, 0);
            (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = side ? 1.0f : -1.0f;
            // Taken before the face's four corners are added, so the indices start at 0 for the
            // first face, 4 for the second and 20 for the last.
            const unsigned short base = static_cast<unsigned short>(g.positions.size());
            // Corners around the face, counter-clockwise seen from outside.
            const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto &c : order) {
                // On the low side the two in-plane coordinates change places, which reverses the
                // winding so that the face still points outwards. For axis z the high side visits
                // (0,0), (1,0), (1,1), (0,1) and the low side (0,0), (0,1), (1,1), (1,0).
                const int a = side ? c[0] : c[1], b = side ? c[1] : c[0];
                Vector p;
                if (axis == 0)
                    p = Vector(x[side], y[a], z[b]);
                else if (axis == 1)
                    p = Vector(x[b], y[side], z[a]);
                else
                    p = Vector(x[a], y[b], z[side]);
                addVertex(g, p, n, 0, 0);
            }
            for (int k : {0, 1, 2, 0, 2, 3})
                g.faces.push_back(static_cast<unsigned short>(base + k));
        }
    }
    return g;
}

kmh::Geometry sphere(const Vector &centre, float radius, const kmh::Material *material)
{
    kmh::Geometry g;
    g.material = material;
    const int rings = 12, segments = 20;
    // Both loops include their end value, giving 13 rows of 21 vertices, 273 in all. The last
    // vertex of a row lies where the first does but has u = 1 instead of 0, so the texture closes
    // without running backwards over the final segment.
    for (int r = 0; r <= rings; ++r) {
        const float theta = 3.14159265f * r / rings;
        for (int s = 0; s <= segments; ++s) {
            const float phi = 6.2831853f * s / segments;
            const Vector n(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
            addVertex(g, Vector(centre.x + n.x * radius, centre.y + n.y * radius, centre.z + n.z * radius), n,
                      float(s) / segments, float(r) / rings);
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // A row is segments + 1 vertices long, so b lies directly below a. For r = 0 and s =
            // 0, a is 0 and b is 21, and the triangles are 0, 21, 1 and 1, 21, 22,
            // counter-clockwise from outside.
            const int a = r * (segments + 1) + s, b = a + segments + 1;
            for (int k : {a, b, a + 1, a + 1, b, b + 1})
                g.faces.push_back(static_cast<unsigned short>(k));
        }
    }
    return g;
}

kmh::Node &cameraNode(kmh::SceneFile &file, const char *name, const Vector &at, float fov)
{
    // Position and field of view get a single key each, so the camera has nothing to move between.
    kmh::Node &camera = file.addNode(4, name);
    camera.positions = {kmh::PositionKey{0, at}};
    camera.fov = {kmh::ValueKey{0, fov}};
    return camera;
}

} // namespace

Material *ArenaMaterialFactory::createMaterial(SceneGraph *graph, int materialType)
{
    // These are the three types writeScene() gives its materials. A new type in the scene needs a
    // case here, as any other value returns null.
    switch (materialType) {
    case 0x002:
        return new TextureMaterial(graph);
    case 0x200:
        return new EnvironmentMaterial(graph);
    case 0x802:
        return new DisplacementMaterial(graph);
    }
    return nullptr;
}

MiniArena::MiniArena()
    : m_shadowCamera(nullptr)
    , m_blockMaterial(nullptr)
    , m_stoneMaterial(nullptr)
    , m_shadows(nullptr)
    , m_extra(nullptr)
    , m_blobObject(nullptr)
{
    // The search paths belong to FileStream and not to this object, so what is added here has to
    // be removed in the destructor or later tests would find files through it.
    FileStream::addSearchPath(String(m_dir.path().toUtf8().constData()));
    FileStream::addSearchPath(FUSELING_DATA_DIR "/game");
    FileStream::addSearchPath(FUSELING_DATA_DIR "/effects/spherefragments/images");
    addShaderSearchPath();
}

MiniArena::~MiniArena()
{
    FileStream::removeSearchPath(String(m_dir.path().toUtf8().constData()));
    FileStream::removeSearchPath(FUSELING_DATA_DIR "/game");
    FileStream::removeSearchPath(FUSELING_DATA_DIR "/effects/spherefragments/images");
    FileStream::removeSearchPath(FUSELING_DATA_DIR "/shaders");
}

bool MiniArena::writeChecker(const QString &path)
{
    // 8 x 8 grey and white squares, the top-left one red.
    std::vector<uint32_t> pixels(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[size_t(y * 8 + x)] = (x + y) % 2 ? 0xff909090u : 0xffe0e0e0u;
    // Replaces the light square at (0, 0). The checker alone looks the same after a half turn,
    // while the red corner shows whether the picture is turned or mirrored.
    pixels[0] = 0xffff0000u;
    return TgaWriter(8, 8, pixels).save(path.toStdString());
}

bool MiniArena::writeBlob(const QString &path)
{
    // Dark off the middle and white round it, narrower across than along.
    constexpr int Size = 64;
    std::vector<uint32_t> pixels(Size * Size);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const float u = (float(x) + 0.5f) / Size, v = (float(y) + 0.5f) / Size;
            // The larger of the two scaled distances gives a rectangular outline. It reaches 1 at
            // u = 0.15 and 0.65 and at v = 0.4 and 0.7, and as its centre is off the middle, a
            // flipped picture can be told from a right one.
            const float d = std::max(std::fabs(u - 0.4f) / 0.25f, std::fabs(v - 0.55f) / 0.15f);
            const float t = std::clamp((d - 0.5f) * 2.0f, 0.0f, 1.0f);
            // Smoothstep from 0.4 to full white: d up to 0.5 gives level 102, d of 1 or more gives
            // 255, and d = 0.75 lies halfway at 0.7 of white.
            const uint32_t level = uint32_t(std::lround(255.0f * (0.4f + 0.6f * t * t * (3.0f - 2.0f * t))));
            pixels[size_t(y * Size + x)] = 0xff000000u | level << 16 | level << 8 | level;
        }
    }
    TgaWriter writer(Size, Size, pixels);
    // Alpha is 0xff in every pixel, so a 24-bit file loses nothing.
    writer.setDepth(24);
    return writer.save(path.toStdString());
}

bool MiniArena::writeScene(const QString &path)
{
    kmh::SceneFile file;
    // The geometries below store the addresses of these materials, so the references must stay
    // good while further materials are added and until the file is written.
    kmh::Material &floor = file.addMaterial(0x002, "floor");
    floor.textures = {"arena-checker"};
    kmh::Material &chrome = file.addMaterial(0x200, "chrome");
    chrome.textures = {"specular_level"};
    kmh::Material &water = file.addMaterial(0x802, "water");
    water.textures = {"arena-checker"};
    file.addNode(1, "Floor").geometries.push_back(quad(0, -Rows, Columns, 0, 0, &floor));
    file.addNode(1, "Chrome").geometries.push_back(sphere(Vector(cellX(7), cellY(3), 0.5f), 0.45f, &chrome));
    file.addNode(1, "Water").geometries.push_back(quad(8, -1, 9, 0, 0.01f, &water));
    // Block, Socket, Fuze and BombSphere are models around the origin without a material. They
    // serve as sources to be copied into place, as addBlocks() does with Block.
    file.addNode(1, "Block").geometries.push_back(box(Vector(-0.5f, -0.5f, 0), Vector(0.5f, 0.5f, 1)));
    file.addNode(1, "Socket").geometries.push_back(box(Vector(-0.6f, -0.3f, -0.2f), Vector(0.6f, 0.3f, 0.2f)));
    file.addNode(1, "Fuze").geometries.push_back(box(Vector(-0.1f, -0.1f, 0.0f), Vector(0.1f, 0.9f, 0.1f)));
    file.addNode(1, "BombSphere").geometries.push_back(sphere(Vector(0, 0, 0), 0.7f, nullptr));
    // Straight down over the field's middle; half the field's height plus a margin in view.
    cameraNode(file, "Camera", Vector(Columns * 0.5f, -Rows * 0.5f, 10), 2 * std::atan(0.4f));
    cameraNode(file, "Shadow Cam", Vector(Columns * 0.5f, -Rows * 0.5f, 20), 2 * std::atan(0.7f / 0.75f));
    return kmh::Writer(file).writeFile(path.toStdString());
}

bool MiniArena::build()
{
    const QString scene = m_dir.path() + "/arena.kmh";
    // The pictures must be on disk before the scene is loaded, because its floor and water
    // materials name the checker. The first failed write ends the build.
    if (!writeChecker(m_dir.path() + "/arena-checker.tga") || !writeBlob(m_dir.path() + "/arena-blob.tga")
        || !writeScene(scene))
        return false;
    if (!m_graph.load(String(scene.toUtf8().constData()), &m_factory))
        return false;
    // The file supplies the camera's place, and the projection is set after loading. From z = 20
    // the floor is 20 away and the block tops 19, well inside the range 1 to 100. addBlocks()
    // hands this camera to its materials, so it must be found first.
    m_shadowCamera = static_cast<Camera *>(m_graph.findNode("Shadow Cam"));
    m_shadowCamera->setPerspective(false);
    m_shadowCamera->setNear(1);
    m_shadowCamera->setFar(100);
    addBlocks();

    m_extra = new ExtraMapping(&m_graph, "no such image");
    // Frozen: a mesh without tracks would be turned half round x.
    Mesh *extra = new Mesh(&m_graph);
    extra->setFrozen(true);
    Shape square;
    // Cell (5, 3) covers x 5 to 6 and y -4 to -3, and the square leaves a margin of 0.1 on each
    // side. At z = 0.02 it lies just above the floor, so the two do not compete for the same
    // depth.
    square.positions = {Vector(5.1f, -3.1f, 0.02f), Vector(5.1f, -3.9f, 0.02f), Vector(5.9f, -3.9f, 0.02f),
                        Vector(5.9f, -3.1f, 0.02f)};
    square.uvs = {UV(0, 0), UV(0, 1), UV(1, 1), UV(1, 0)};
    square.faces = {0, 1, 2, 0, 2, 3};
    MaterialFixtures::addGeometry(extra, square);
    m_extra->addMesh(extra);

    m_shadows = new ShadowBillboard(&m_graph, "arena-blob");
    m_blobObject = new Mesh(&m_graph);
    Matrix at;
    at.makeTranslation(cellX(2), cellY(3), 0.5f);
    m_blobObject->setTransformation(at);
    m_blobObject->setFrozen(true);
    MaterialFixtures::addGeometry(m_blobObject, Shape());
    // The object is added to the shadow material alone, so in this arena it contributes a shadow
    // and no surface of its own.
    m_shadows->addMesh(m_blobObject);
    return true;
}

void MiniArena::addBlocks()
{
    Mesh *source = this->source("Block");
    // The box given here is the block's own extent. Mapping comes before the copies are made, so
    // that they start from a source with its uvs in place.
    source->applyBoxMapping(Vector(-0.5f, -0.5f, 0), Vector(0.5f, 0.5f, 1), Matrix());
    m_blockMaterial = new BlockMaterial(&m_graph, "block-unwrap", "diffuse_level", "specular_level",
                                        "no such shadow", m_shadowCamera, true);
    m_stoneMaterial = new BlockMaterial(&m_graph, "stone-unwrap", "diffuse_level", "specular_level2",
                                        "shadow-cookie", m_shadowCamera, true);
    // Bit 1 is the neighbour behind (row - 1), bit 7 the one in front (row + 1).
    const int flags[3] = {0, 1 << 1, 1 << 7};
    // Columns 1, 3 and 5 get flags 0, 2 and 128, with an empty cell between neighbours so that one
    // block does not hide the side of the next.
    for (int i = 0; i < 3; ++i) {
        m_blocks.push_back(place(source, cellX(1 + 2 * i), cellY(1), 0, flags[i]));
        m_blockMaterial->addMesh(m_blocks.back());
    }
    // 0x1ff sets bits 0 to 8, so the stone counts as surrounded although the cells around it are
    // empty.
    m_blocks.push_back(place(source, cellX(7), cellY(1), 0, 0x1ff));
    m_stoneMaterial->addMesh(m_blocks.back());
}

Mesh *MiniArena::place(Mesh *source, float x, float y, float z, int flags)
{
    // The copy is made in m_graph and leaves the source where it was, so one source can be placed
    // many times.
    Mesh *mesh = new Mesh(*source, &m_graph);
    Matrix at;
    at.makeTranslation(x, y, z);
    mesh->setTransformation(at);
    mesh->setFrozen(true);
    mesh->setNeighbourFlags(flags);
    return mesh;
}

Mesh *MiniArena::source(const char *name)
{
    // The cast is unchecked: the name must be that of a mesh node, such as "Floor" or "Socket",
    // and not of a camera.
    return static_cast<Mesh *>(m_graph.findNode(String(name)));
}

std::vector<ShadedMaterial *> MiniArena::materials()
{
    std::vector<ShadedMaterial *> all;
    // The cast relies on the factory and build() making nothing but ShadedMaterial types. A plain
    // Material added to this graph would break it.
    for (int i = 0; i < m_graph.materialCount(); ++i)
        all.push_back(static_cast<ShadedMaterial *>(m_graph.material(i)));
    return all;
}

SceneDrawable::SceneDrawable(RenderDevice *device, SceneGraph *graph)
    : Drawable(device, true)
    , m_graph(graph)
    , m_time(0)
{
}

void SceneDrawable::initialize()
{
    if (onInitialize)
        onInitialize();
}

void SceneDrawable::paint()
{
    // Until animate() has been called the time is 0. The hook runs after the graph, so what it
    // draws comes on top of a finished scene.
    m_graph->render(m_time, Matrix());
    if (afterRender)
        afterRender();
}
