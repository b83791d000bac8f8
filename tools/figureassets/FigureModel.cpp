/*
 * Builds the figure's mesh by appending closed ellipsoids and open tubes to one shared geometry.
 * Each shape notes the index of its first vertex, lays down a lattice of rings and lets grid
 * stitch it into triangles, so shapes can be added in any order. Joint weights gather in a map
 * beside the geometry while vertices are added. finish turns that map into bones and moves
 * everything out, so it comes last and a Builder yields one mesh.
 */
#include "tools/figureassets/FigureModel.h"

#include "tools/figureassets/FigureAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

using namespace FigureRig;
using FigureAtlas::Part;

namespace {

constexpr float Pi = 3.14159265f;

// The joints a vertex follows, with their weights.
using Influence = std::vector<std::pair<int, float>>;

class Builder
{
public:
    void ellipsoid(Part part, const Vector &centre, const Vector &radii, int rings, int segments, int joint);
    // A tube from a to b; t runs 0 at a to 1 at b and picks the joints.
    void tube(Part part, const Vector &a, const Vector &b, float radius, int rings, int segments,
              const std::function<Influence(float)> &influence);
    kmh::Geometry finish(const FigureModel::Joints &joints);

private:
    void vertex(Part part, const Vector &p, const Vector &n, float s, float t, const Influence &influence);
    void grid(int first, int rings, int segments);

    kmh::Geometry m_geometry;
    // Vertex weights gathered by joint index. A joint that no vertex follows gets no entry and so
    // no bone, as happens with Root and Pelvis.
    std::map<int, std::vector<kmh::Weight>> m_weights;
};

// Divides by the length, so v must not be the zero vector.
Vector normalised(const Vector &v)
{
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return Vector(v.x / l, v.y / l, v.z / l);
}

Vector cross(const Vector &a, const Vector &b)
{
    return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void Builder::vertex(Part part, const Vector &p, const Vector &n, float s, float t, const Influence &influence)
{
    // Taken before the push, so it is this vertex's own index; the weights below refer to it.
    const int index = int(m_geometry.positions.size());
    m_geometry.positions.push_back(p);
    m_geometry.normals.push_back(n);
    // The single UV channel appears with the first vertex and then grows in step with positions
    // and normals.
    if (m_geometry.uvChannels.empty())
        m_geometry.uvChannels.push_back(kmh::UVChannel());
    m_geometry.uvChannels[0].uvs.push_back(FigureAtlas::map(part, s, t));
    for (const auto &entry : influence)
        m_weights[entry.first].push_back({index, entry.second});
}

// Quads of a (rings + 1) x (segments + 1) vertex grid, outwards counter-clockwise.
void Builder::grid(int first, int rings, int segments)
{
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // A ring holds segments + 1 vertices because the first and last share a place but need
            // s 0 and s 1. With 8 segments and first 0, the first quad has a = 0 and b = 9, giving
            // triangles 0, 9, 1 and 1, 9, 10. Indices are stored in 16 bits; the whole figure has
            // 1042 vertices.
            const int a = first + r * (segments + 1) + s, b = a + segments + 1;
            for (int k : {a, b, a + 1, a + 1, b, b + 1})
                m_geometry.faces.push_back(static_cast<std::uint16_t>(k));
        }
    }
}

void Builder::ellipsoid(Part part, const Vector &centre, const Vector &radii, int rings, int segments, int joint)
{
    const int first = int(m_geometry.positions.size());
    for (int r = 0; r <= rings; ++r) {
        // Rings run from the +z pole down to the -z pole, so t grows downwards as it does on the
        // limbs.
        const float theta = Pi * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            // s = 0.5 looks down -y, the figure's front.
            const float phi = -Pi * 0.5f + 2 * Pi * (float(s) / float(segments) - 0.5f);
            const Vector d(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
            const Vector p(centre.x + d.x * radii.x, centre.y + d.y * radii.y, centre.z + d.z * radii.z);
            // On a stretched ellipsoid the normal is not d: dividing by the radii tilts it towards
            // the short axis. For the foot, d = (0.6, 0, 0.8) gives about (0.41, 0, 0.91).
            const Vector n = normalised(Vector(d.x / radii.x, d.y / radii.y, d.z / radii.z));
            vertex(part, p, n, float(s) / float(segments), float(r) / float(rings), {{joint, 1.0f}});
        }
    }
    grid(first, rings, segments);
}

void Builder::tube(Part part, const Vector &a, const Vector &b, float radius, int rings, int segments,
                   const std::function<Influence(float)> &influence)
{
    // Needs a and b apart and the axis not parallel to y, or one of the vectors normalised here
    // has no length.
    const Vector axis = normalised(b - a);
    // Around the axis, starting at the figure's back so that s = 0.5 faces -y.
    const Vector side = normalised(cross(axis, Vector(0, 1, 0)));
    const Vector back = cross(side, axis);
    const int first = int(m_geometry.positions.size());
    for (int r = 0; r <= rings; ++r) {
        const float t = float(r) / float(rings);
        const Vector centre = a + (b - a) * t;
        for (int s = 0; s <= segments; ++s) {
            const float angle = 2 * Pi * float(s) / float(segments);
            // For a tube pointing straight down, side is +x and back is +y, so the ring goes from
            // the back over -x to the front, the same way round as an ellipsoid.
            const Vector n = back * std::cos(angle) - side * std::sin(angle);
            vertex(part, centre + n * radius, n, float(s) / float(segments), t, influence(t));
        }
    }
    grid(first, rings, segments);
}

kmh::Geometry Builder::finish(const FigureModel::Joints &joints)
{
    for (auto &entry : m_weights) {
        kmh::Bone bone;
        bone.joint = joints[size_t(entry.first)];
        bone.weights = std::move(entry.second);
        m_geometry.bones.push_back(std::move(bone));
    }
    // A member is not moved implicitly on return; without std::move the whole mesh would be
    // copied.
    return std::move(m_geometry);
}

// Upper joint alone near the top, lower joint alone near the bottom, blended
// over the bend between them.
std::function<Influence(float)> bend(int upper, int lower, float at)
{
    // Captures by value, since the function runs after bend has returned.
    return [=](float t) -> Influence {
        // Rises from 0 at at - 0.15 to 1 at at + 0.15. On the arm at is about 0.513: the ring at t
        // 0.375 gets 0.04 and stays with the shoulder, t 0.5 gets 0.46 and t 0.625 gets 0.87.
        const float w = std::min(std::max((t - (at - 0.15f)) / 0.3f, 0.0f), 1.0f);
        // The reader warns of weights below 0.05: such rings follow one joint.
        if (w < 0.05f)
            return {{upper, 1.0f}};
        if (w > 0.95f)
            return {{lower, 1.0f}};
        return {{upper, 1.0f - w}, {lower, w}};
    };
}

void addLimbs(Builder &builder, float side)
{
    // side is 1 or -1 and also mirrors the x coordinates below.
    const bool left = side > 0;
    const int shoulder = left ? ShoulderL : ShoulderR, elbow = left ? ElbowL : ElbowR;
    const int hip = left ? HipL : HipR, knee = left ? KneeL : KneeR, ankle = left ? AnkleL : AnkleR;
    const Vector wrist(side * 0.096f, 0, 0.09f);
    const Vector s = restPosition(shoulder), e = restPosition(elbow);
    // The elbow sits halfway, so the bend is at t 0.5.
    builder.tube(FigureAtlas::Arm, s, wrist, 0.011f, 8, 6, bend(shoulder, elbow, (e.z - s.z) / (wrist.z - s.z)));
    // The rig has no wrist joint, so the hand moves rigidly with the elbow, like the lower end of
    // the arm.
    builder.ellipsoid(FigureAtlas::Hand, Vector(side * 0.099f, 0, 0.078f), Vector(0.017f, 0.017f, 0.017f), 6, 8,
                      elbow);
    const Vector h = restPosition(hip), a = restPosition(ankle);
    // The tube's ends and its bend come from the rig, so the mesh creases where the knee turns.
    builder.tube(FigureAtlas::Leg, h, a, 0.013f, 8, 6, bend(hip, knee, Thigh / (Thigh + Shin)));
    // The sole touches z 0 and reaches forwards.
    builder.ellipsoid(FigureAtlas::Foot, Vector(side * 0.035f, -0.01f, 0.013f), Vector(0.022f, 0.034f, 0.013f), 6,
                      10, ankle);
}

} // namespace

kmh::Geometry FigureModel::build(const Joints &joints)
{
    Builder builder;
    // Torso, head and fuse are rigid, each following one joint with full weight.
    builder.ellipsoid(FigureAtlas::Torso, Vector(0, 0, 0.145f), Vector(0.072f, 0.07f, 0.072f), 12, 20, Body);
    builder.ellipsoid(FigureAtlas::Head, Vector(0, 0, 0.252f), Vector(0.05f, 0.05f, 0.05f), 10, 18, Head);
    builder.tube(FigureAtlas::Fuse, Vector(0, 0.018f, 0.33f), Vector(0, 0.008f, 0.294f), 0.0065f, 3, 6,
                 [](float) -> Influence { return {{Head, 1.0f}}; });
    addLimbs(builder, 1);
    addLimbs(builder, -1);
    return builder.finish(joints);
}
