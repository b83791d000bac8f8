/*
 * Builds the two scenes in memory as named nodes with geometry. For the sphere, sites spreads the
 * points, cells finds the corners around each, shellPiece makes a piece in world coordinates and
 * placeMesh moves it into its node's own. The socket scene is made of surfaces swept around an
 * axis or a curve. The scenes are tied together by the cell numbers: the cover takes its name from
 * topCell, which searches the same sites that number the sphere's pieces, so the order of the
 * sites must stay the same for both.
 */
#include "tools/ambienceassets/FragmentMeshes.h"

#include "engine/core/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace FragmentMeshes {

namespace {

constexpr float Pi = 3.14159265f;
constexpr float OuterRadius = 1.0f;
constexpr float ShellRadius = 0.9f;
// Cells shrink a little toward their site, so thin seams show the inner glow.
constexpr float SeamFactor = 0.97f;

// Steps down the sphere in equal heights while turning by the golden angle, about 137.5 degrees,
// which spreads the points evenly. The half step keeps both poles free: y runs from 0.979 to
// -0.979, so r never becomes 0.
std::vector<Vector> sites()
{
    std::vector<Vector> points;
    const float golden = Pi * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < Cells; ++i) {
        const float y = 1.0f - (i + 0.5f) * 2.0f / Cells;
        const float r = std::sqrt(1.0f - y * y);
        points.push_back(Vector(std::cos(golden * i) * r, y, std::sin(golden * i) * r));
    }
    return points;
}

// The corners of each site's cell: the outward normals of the hull faces that
// touch the site, in turning order about the site.
std::vector<std::vector<Vector>> cells(const std::vector<Vector> &points)
{
    const int n = int(points.size());
    std::vector<std::vector<Vector>> corners(static_cast<size_t>(n));
    // Tries each of the 17296 triples of 48 points against all other points, which is affordable
    // at this size but grows with the fourth power of the count. For points on a sphere, the
    // normal of a hull face points to the spot equally far from its three sites, which is a
    // Voronoi corner.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                Vector normal = (points[j] - points[i]).cross(points[k] - points[i]);
                // The origin lies inside the hull, so an outward normal has a positive product
                // with a point of its face.
                if (normal.dot(points[i]) < 0)
                    normal = -normal;
                // A face belongs to the hull when no other point lies beyond its plane; the small
                // tolerance absorbs rounding.
                bool hull = true;
                for (int l = 0; l < n && hull; ++l)
                    hull = l == i || l == j || l == k || normal.dot(points[l] - points[i]) < 1e-6f;
                if (!hull)
                    continue;
                for (int s : {i, j, k})
                    corners[size_t(s)].push_back(normal.normalized());
            }
    for (int i = 0; i < n; ++i) {
        const Vector d = points[size_t(i)];
        // Two axes across the site's direction, to measure angles in. The helper axis changes near
        // the poles, where the cross product with y would shrink to nothing.
        const Vector e1 = (std::abs(d.y) < 0.9f ? Vector(0, 1, 0) : Vector(1, 0, 0)).cross(d).normalized();
        const Vector e2 = d.cross(e1);
        // shellPiece joins each corner to the next one, so without this order its triangles would
        // cross.
        std::sort(corners[size_t(i)].begin(), corners[size_t(i)].end(), [&](const Vector &a, const Vector &b) {
            return std::atan2(a.dot(e2), a.dot(e1)) < std::atan2(b.dot(e2), b.dot(e1));
        });
    }
    return corners;
}

// Longitude and latitude of a point, with v = 0 at the top. A negative nearU leaves u as it is.
// Otherwise u is moved by whole turns until it is within half a turn of nearU: near 0.98, a raw
// 0.03 becomes 1.03, and the piece does not smear the whole texture across itself.
UV sphereUv(const Vector &p, float nearU)
{
    const Vector d = p.normalized();
    float u = std::atan2(d.z, d.x) / (2 * Pi) + 0.5f;
    // Keep a piece on one side of the seam; the texture repeats.
    if (nearU >= 0) {
        while (u - nearU > 0.5f)
            u -= 1.0f;
        while (nearU - u > 0.5f)
            u += 1.0f;
    }
    // Rounding can push d.y just past 1, where acos would give no number.
    return UV(u, std::acos(std::max(-1.0f, std::min(1.0f, d.y))) / Pi);
}

// Collects vertices whose position, normal and UV lists must grow together, since one index serves
// all three. The constructor makes the UV channel that add writes to. Faces hold 16 bit indices,
// so a mesh must stay within 65536 vertices.
struct Builder
{
    kmh::Geometry geometry;
    float centreU = -1;

    int add(const Vector &position, const Vector &normal)
    {
        geometry.positions.push_back(position);
        geometry.normals.push_back(normal);
        geometry.uvChannels[0].uvs.push_back(sphereUv(position, centreU));
        return int(geometry.positions.size()) - 1;
    }
    void triangle(int a, int b, int c)
    {
        for (int v : {a, b, c})
            geometry.faces.push_back(std::uint16_t(v));
    }
    Builder() { geometry.uvChannels.push_back(kmh::UVChannel{1, {}}); }
};

// A shell piece over one cell in world coordinates: the curved outer face as a
// fan of two rings and flat side walls down to the shell radius.
kmh::Geometry shellPiece(const Vector &site, const std::vector<Vector> &corners)
{
    Builder b;
    // Set before the first add, because each vertex takes its u relative to it.
    b.centreU = sphereUv(site, -1).u;
    const int m = int(corners.size());
    std::vector<Vector> rim(static_cast<size_t>(m));
    // Each corner moves 3 percent toward the site and back onto the sphere. Neighbouring pieces
    // both draw back, which opens the seam between them.
    for (int j = 0; j < m; ++j)
        rim[size_t(j)] = (site + (corners[size_t(j)] - site) * SeamFactor).normalized();
    const int centre = b.add(site * OuterRadius, site);
    std::vector<int> middle, outer;
    for (int j = 0; j < m; ++j) {
        // The middle ring lies halfway to the rim but is pushed out to the sphere, so the piece
        // bulges and does not become a flat fan.
        const Vector half = (site + rim[size_t(j)]).normalized();
        middle.push_back(b.add(half * OuterRadius, half));
    }
    for (int j = 0; j < m; ++j)
        outer.push_back(b.add(rim[size_t(j)] * OuterRadius, rim[size_t(j)]));
    // One triangle from the centre and two for the strip outside it, for each corner; k wraps to
    // close the ring. A cell with six corners gets 18 triangles here and 12 in its walls.
    for (int j = 0; j < m; ++j) {
        const int k = (j + 1) % m;
        b.triangle(centre, middle[size_t(j)], middle[size_t(k)]);
        b.triangle(middle[size_t(j)], outer[size_t(j)], outer[size_t(k)]);
        b.triangle(middle[size_t(j)], outer[size_t(k)], middle[size_t(k)]);
    }
    // The walls get four vertices of their own per side, since sharing the rim's would bend the
    // light around the edge between the curved face and the wall.
    for (int j = 0; j < m; ++j) {
        const Vector &a = rim[size_t(j)], &c = rim[size_t((j + 1) % m)];
        const Vector wall = a.cross(c).normalized();
        const int a0 = b.add(a * OuterRadius, wall), c0 = b.add(c * OuterRadius, wall);
        const int a1 = b.add(a * ShellRadius, wall), c1 = b.add(c * ShellRadius, wall);
        b.triangle(a0, a1, c1);
        b.triangle(a0, c1, c0);
    }
    return b.geometry;
}

// A node turned so that its z axis points along the site, placed at the cell's
// centre; the geometry goes into the node's own coordinates.
void placeMesh(kmh::Node &node, kmh::Geometry geometry, const Vector &centre, const Vector &axis)
{
    const Vector z(0, 0, 1);
    const Vector about = z.cross(axis);
    const float angle = std::acos(std::max(-1.0f, std::min(1.0f, z.dot(axis))));
    // With the axis along z the cross product is too short to be normalized, so the node keeps the
    // unit rotation.
    node.rotations[0].rotation = about.length() > 1e-5f ? kmh::turn(about.normalized(), angle) : Quat(0, 0, 0, 1);
    node.positions.push_back(kmh::PositionKey{0, centre});
    // The node's rotation and position must be set by now: the inverse is taken from them, so that
    // the node's transform brings the points back to where they were built. Normals take the
    // rotation alone, as a direction must not be shifted.
    const Matrix inverse = node.worldMatrix(0).affineInverse();
    const Matrix turnBack = inverse.rotationPart();
    for (Vector &p : geometry.positions)
        p = inverse.transform(p);
    for (Vector &n : geometry.normals)
        n = turnBack.transform(n).normalized();
    node.geometries.push_back(std::move(geometry));
}

kmh::Geometry uvSphere(float radius, int rings, int segments)
{
    // Each ring repeats its first vertex at the end, with u = 1 in place of 0, so the texture
    // closes without running backwards. That is why the vertices bypass add, which would derive
    // the same u for both. 24 rings of 32 segments make 25 x 33 = 825 vertices.
    Builder b;
    for (int i = 0; i <= rings; ++i) {
        const float theta = Pi * i / rings;
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * Pi * j / segments;
            const Vector d(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            b.geometry.positions.push_back(d * radius);
            b.geometry.normals.push_back(d);
            b.geometry.uvChannels[0].uvs.push_back(UV(float(j) / segments, float(i) / rings));
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int a = i * (segments + 1) + j, c = a + segments + 1;
            b.triangle(a, c, a + 1);
            b.triangle(a + 1, c, c + 1);
        }
    return b.geometry;
}

// A ring wall about the y axis from y0 to y1, closed at y1 by a disc.
kmh::Geometry cup(float radius, float y0, float y1, int segments)
{
    // Wall vertices come in pairs, the even index at y0 and the odd one at y1, so a step along the
    // ring is 2.
    Builder b;
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2 * Pi * j / segments;
        const Vector out(std::cos(phi), 0, std::sin(phi));
        b.geometry.positions.push_back(Vector(out.x * radius, y0, out.z * radius));
        b.geometry.normals.push_back(out);
        b.geometry.uvChannels[0].uvs.push_back(UV(float(j) / segments, 1));
        b.geometry.positions.push_back(Vector(out.x * radius, y1, out.z * radius));
        b.geometry.normals.push_back(out);
        b.geometry.uvChannels[0].uvs.push_back(UV(float(j) / segments, 0));
    }
    for (int j = 0; j < segments; ++j) {
        const int a = 2 * j;
        b.triangle(a, a + 1, a + 3);
        b.triangle(a, a + 3, a + 2);
    }
    // The disc has its own ring, because its normals point up and the wall's point outward. Its
    // centre's index is read before it is added: with 32 segments the wall fills 0 to 65, the
    // centre is 66 and the ring starts at 67.
    const int top = int(b.geometry.positions.size());
    b.geometry.positions.push_back(Vector(0, y1, 0));
    b.geometry.normals.push_back(Vector(0, 1, 0));
    b.geometry.uvChannels[0].uvs.push_back(UV(0.5f, 0.5f));
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2 * Pi * j / segments;
        b.geometry.positions.push_back(Vector(std::cos(phi) * radius, y1, std::sin(phi) * radius));
        b.geometry.normals.push_back(Vector(0, 1, 0));
        b.geometry.uvChannels[0].uvs.push_back(UV(0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)));
    }
    for (int j = 0; j < segments; ++j)
        b.triangle(top, top + 2 + j, top + 1 + j);
    return b.geometry;
}

// A tube along a curve rising from the socket and bending to one side.
kmh::Geometry fuzeTube()
{
    Builder b;
    const int steps = 16, sides = 8;
    const float radius = 0.045f;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / steps;
        // Runs from (0, 1.05) to (0.25, 1.45), starting a little below the socket's disc at 1.08
        // so that no gap shows. The vector after it is this curve's derivative.
        const Vector centre(0.25f * t * t, 1.05f + 0.4f * t, 0);
        const Vector along = Vector(0.5f * t, 0.4f, 0).normalized();
        // The curve stays in the xy plane, so z is at right angles to it all along and the rings
        // do not twist against each other.
        const Vector side1(0, 0, 1), side2 = along.cross(side1);
        for (int j = 0; j <= sides; ++j) {
            const float phi = 2 * Pi * j / sides;
            const Vector n = side1 * std::cos(phi) + side2 * std::sin(phi);
            b.geometry.positions.push_back(centre + n * radius);
            b.geometry.normals.push_back(n);
            b.geometry.uvChannels[0].uvs.push_back(UV(float(j) / sides, t));
        }
    }
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < sides; ++j) {
            const int a = i * (sides + 1) + j, c = a + sides + 1;
            b.triangle(a, a + 1, c);
            b.triangle(a + 1, c + 1, c);
        }
    return b.geometry;
}

} // namespace

std::string cellName(int i)
{
    // Room for any 32 bit int: four letters, at most eleven characters and the terminator.
    char name[16];
    std::snprintf(name, sizeof(name), "cell%02d", i);
    return name;
}

// Heights fall as the index grows, so this gives 0 for the present sites; the search keeps it
// right if their order changes.
int topCell()
{
    const std::vector<Vector> points = sites();
    return int(std::max_element(points.begin(), points.end(), [](const Vector &a, const Vector &b) {
        return a.y < b.y;
    }) - points.begin());
}

std::unique_ptr<kmh::SceneFile> voronoiSphere()
{
    auto file = std::make_unique<kmh::SceneFile>();
    file->headerText = "voronoisphere";
    const std::vector<Vector> points = sites();
    const std::vector<std::vector<Vector>> corners = cells(points);
    for (int i = 0; i < Cells; ++i) {
        kmh::Node &node = file->addNode(1, cellName(i));
        placeMesh(node, shellPiece(points[size_t(i)], corners[size_t(i)]), points[size_t(i)] * OuterRadius,
                  points[size_t(i)]);
    }
    // Its radius of 0.95 lies between the shell's 0.9 and 1, so it closes the seams from within.
    // It is centred on the origin and needs no placeMesh.
    file->addNode(1, "inner_sphere").geometries.push_back(uvSphere(InnerSphereRadius, 24, 32));
    return file;
}

std::unique_ptr<kmh::SceneFile> fuzeSocket()
{
    auto file = std::make_unique<kmh::SceneFile>();
    file->headerText = "fuze_socket";
    file->addNode(1, "bomb_socket").geometries.push_back(cup(0.36f, 0.88f, 1.08f, 32));
    file->addNode(1, "bomb_fuze").geometries.push_back(fuzeTube());
    // Named after the cell it belongs to, at present "cell00_cover". It is wider than the socket,
    // 0.4 against 0.36, and shows as a low step around it.
    file->addNode(1, cellName(topCell()) + "_cover").geometries.push_back(cup(0.4f, 0.9f, 0.96f, 24));
    return file;
}

} // namespace FragmentMeshes
