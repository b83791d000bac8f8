/*
 * Builds the cup's scene in memory: two materials, a node with the gold body and the plinth, and a
 * camera. lathe() turns a profile round the z axis and addHandle() appends a ring to an existing
 * geometry. Both add their vertices first and then call addGrid(), whose addQuad() reads those
 * positions and normals to orient the triangles. Indices have 16 bits, which limits a geometry to
 * 65536 vertices; the body with both handles has 656 + 2 * 325 = 1306.
 */
#include "tools/overlayassets/CupModel.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace CupModel {

// CupArt names its texture files after these entries and picks the picture by index, so the order
// matters there too.
const char *const GoldTextures[2] = {"cup-gold", "cup-shine"};
const char *const PlinthTextures[3] = {"cup-plinth", "cup-light", "cup-shine"};

namespace {

const float Pi = 3.14159265358979f;
// A turn has 41 vertices, since the first is repeated at the end to carry u 1 beside u 0.
const int Segments = 40;

// (radius, height) from the foot up the outside, over the rim and down inside.
const std::pair<float, float> BodyProfile[] = {
    {0, 24},   {34, 24},  {30, 31},  {12, 40},  {9, 60},   {10, 76},  {18, 86},  {40, 101},
    {52, 126}, {56, 150}, {55, 154}, {51, 152}, {47, 127}, {35, 106}, {16, 97},  {0, 95},
};
// Also (radius, height); it ends at height 24, where the cup's foot begins.
const std::pair<float, float> PlinthProfile[] = {
    {0, 0}, {62, 0}, {62, 4}, {58, 6}, {58, 20}, {50, 22}, {50, 24}, {0, 24},
};

void addVertex(kmh::Geometry &g, const Vector &p, const Vector &n, float u, float v)
{
    // The three lists grow together, as one index addresses all of them. The first UV channel must
    // exist already.
    g.positions.push_back(p);
    g.normals.push_back(n);
    g.uvChannels[0].uvs.push_back(UV(u, v));
}

// Two triangles of a quad, each turned so that it faces along its vertices' normals.
void addQuad(kmh::Geometry &g, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d)
{
    const std::uint16_t triangles[2][3] = {{a, b, c}, {a, c, d}};
    for (const auto &t : triangles) {
        const Vector &p0 = g.positions[t[0]], &p1 = g.positions[t[1]], &p2 = g.positions[t[2]];
        const Vector e1(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z), e2(p2.x - p0.x, p2.y - p0.y, p2.z - p0.z);
        const Vector face(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
        const Vector n(g.normals[t[0]].x + g.normals[t[1]].x + g.normals[t[2]].x,
                       g.normals[t[0]].y + g.normals[t[1]].y + g.normals[t[2]].y,
                       g.normals[t[0]].z + g.normals[t[1]].z + g.normals[t[2]].z);
        // A negative product means the triangle faces against its normals, and swapping its last
        // two corners turns it round. Triangles at the axis, where a ring shrinks to a point, have
        // no area, give zero and stay as they are.
        const bool facing = face.x * n.x + face.y * n.y + face.z * n.z >= 0;
        g.faces.insert(g.faces.end(), {t[0], facing ? t[1] : t[2], facing ? t[2] : t[1]});
    }
}

// A grid of rings x columns vertices, closed around, as quads.
void addGrid(kmh::Geometry &g, std::uint16_t base, int rings, int columns)
{
    for (int j = 0; j + 1 < rings; ++j) {
        for (int i = 0; i < columns; ++i) {
            // A ring takes columns + 1 places. With base 0 and 40 columns the first quad is 0, 1,
            // 42, 41.
            const auto at = [&](int r, int c) { return std::uint16_t(base + r * (columns + 1) + c); };
            addQuad(g, at(j, i), at(j, i + 1), at(j + 1, i + 1), at(j + 1, i));
        }
    }
}

kmh::Geometry lathe(const std::pair<float, float> *profile, int count, const kmh::Material *material)
{
    kmh::Geometry g;
    g.material = material;
    g.uvChannels.push_back({1, {}});
    for (int k = 0; k < count; ++k) {
        // The slope at a point is taken from its two neighbours, or from one at either end. Those
        // two must differ, or the length below is zero, and the profile needs at least two points.
        const int before = k > 0 ? k - 1 : k, after = k + 1 < count ? k + 1 : k;
        const float dr = profile[after].first - profile[before].first;
        const float dz = profile[after].second - profile[before].second;
        const float length = std::sqrt(dr * dr + dz * dz);
        for (int i = 0; i <= Segments; ++i) {
            const float angle = 2.0f * Pi * float(i) / float(Segments);
            const float c = std::cos(angle), s = std::sin(angle), r = profile[k].first;
            // This is the slope (dr, dz) turned by a right angle, so the normal points outward
            // while the profile climbs and toward the axis while it descends. The body's first
            // point has dr 34 and dz 0, which gives (0, 0, -1), straight down.
            const Vector normal(dz / length * c, dz / length * s, -dr / length);
            addVertex(g, Vector(r * c, r * s, profile[k].second), normal, float(i) / float(Segments),
                      float(k) / float(count - 1));
        }
    }
    addGrid(g, 0, count, Segments);
    return g;
}

// A ring in the x-z plane round centre: the handle on one side.
void addHandle(kmh::Geometry &g, const Vector &centre, float major, float minor)
{
    // Taken before new vertices are added, so the faces refer to this handle and not to what the
    // geometry already holds.
    const auto base = std::uint16_t(g.positions.size());
    const int rings = 25, columns = 12;
    for (int j = 0; j < rings; ++j) {
        const float u = 2.0f * Pi * float(j) / float(rings - 1);
        const Vector e(std::cos(u), 0, std::sin(u));
        for (int i = 0; i <= columns; ++i) {
            const float v = 2.0f * Pi * float(i) / float(columns);
            const Vector n(std::cos(v) * e.x, std::sin(v), std::cos(v) * e.z);
            // The distance from the ring's centre to the surface: with major 20 and minor 5 it
            // runs from 15 to 25.
            const float reach = major + minor * std::cos(v);
            addVertex(g, Vector(centre.x + reach * e.x, centre.y + minor * std::sin(v), centre.z + reach * e.z), n,
                      float(i) / float(columns), float(j) / float(rings - 1));
        }
    }
    addGrid(g, base, rings, columns);
}

} // namespace

std::unique_ptr<kmh::SceneFile> build()
{
    auto file = std::make_unique<kmh::SceneFile>();
    // lathe() stores the material's address in the geometry, so the material must stay in place
    // when others are added and live as long as the geometry.
    kmh::Material &gold = file->addMaterial(Gold, "cup-gold");
    gold.textures = {GoldTextures[0], GoldTextures[1]};
    kmh::Material &plinth = file->addMaterial(Plinth, "cup-plinth");
    plinth.textures = {PlinthTextures[0], PlinthTextures[1], PlinthTextures[2]};

    kmh::Node &cup = file->addNode(1, "Cup");
    cup.positions = {{0, Vector(200, 0, 50)}};
    kmh::Geometry body = lathe(BodyProfile, int(std::size(BodyProfile)), &gold);
    // The ring spans x 33 to 83, and the cup's outer wall is about 51 from the axis at height 124,
    // so the handle passes into the wall and does not float beside it.
    addHandle(body, Vector(58, 0, 124), 20, 5);
    addHandle(body, Vector(-58, 0, 124), 20, 5);
    cup.geometries.push_back(std::move(body));
    cup.geometries.push_back(lathe(PlinthProfile, int(std::size(PlinthProfile)), &plinth));

    // Local -z (the view) along world -y, local y (up) along world z.
    kmh::Node &camera = file->addNode(4, "Camera");
    camera.positions = {{0, Vector(-60, 500, 90)}};
    // A half turn about the diagonal between y and z swaps those two axes and reverses x. The
    // view's right is therefore world -x, and the cup, 260 further along x than the camera,
    // appears left of the middle.
    camera.rotations = {{0, kmh::turn(Vector(0, std::sqrt(0.5f), std::sqrt(0.5f)), Pi)}};
    camera.fov = {{0, 1.0f}};
    return file;
}

} // namespace CupModel
