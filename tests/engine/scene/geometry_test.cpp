/*
 * Checks how Geometry is read from a chunk, box mapped, copied and numbered. Most tests fill a
 * GeometryRecord, turn it into chunk bytes and let readGeometry parse them, so unusual input, such
 * as false counts or indices past the vertices, can be made by changing a field. The last two
 * tests build Geometry objects directly to check what a copy shares and that serials do not repeat
 * across threads.
 */
#include "ChunkBytes.h"
#include "MemoryStream.h"

#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

struct WeightRecord
{
    int vertex;
    float weight;
};

struct BoneRecord
{
    int node;
    std::vector<WeightRecord> weights;
};

// The parts of a Geometry chunk; counts may be overridden to lie.
struct GeometryRecord
{
    int material = 0;
    std::vector<Vector> positions;
    std::vector<Vector> normals;
    std::vector<float> uvs; // u, v, w of channel 1
    std::vector<int> faces;
    std::vector<BoneRecord> bones;
    // Since -2 is the marker, it cannot itself be used as a false count; other negative values,
    // such as -5, are written as they are.
    int positionCount = -2; // -2: the real count
    int faceCount = -2;

    // An overridden count changes only the number written; the real elements still follow it, so
    // count and data disagree.
    QByteArray bytes() const
    {
        return chunkBytes(100, "Geometry", [&](Stream *s) {
            s->writeInt(material);
            s->writeInt(positionCount == -2 ? int(positions.size()) : positionCount);
            for (const Vector &p : positions)
                p.write(s);
            s->writeInt(int(normals.size()));
            for (const Vector &n : normals)
                n.write(s);
            s->writeInt(0);
            s->writeInt(uvs.empty() ? 0 : 1);
            if (!uvs.empty()) {
                s->writeInt(1);
                s->writeInt(int(uvs.size() / 3));
                for (float f : uvs)
                    s->writeFloat(f);
            }
            s->writeInt(faceCount == -2 ? int(faces.size()) : faceCount);
            // Indices are stored in 16 bits: 60000 is written as -5536, the same bits, and read
            // back as 60000.
            for (int f : faces)
                s->writeShort(short(f));
            s->writeInt(int(bones.size()));
            for (const BoneRecord &b : bones) {
                s->writeInt(b.node);
                Matrix().write(s);
                s->writeInt(int(b.weights.size()));
                for (const WeightRecord &w : b.weights) {
                    s->writeShort(short(w.vertex));
                    s->writeFloat(w.weight);
                }
            }
        });
    }
};

// The bytes in after follow the chunk, and left receives how many bytes stay unread, which shows
// whether reading stopped at the chunk's end.
Geometry readGeometry(const GeometryRecord &record, QByteArray after = QByteArray(), int *left = nullptr)
{
    Geometry g(nullptr);
    MemoryStream in(record.bytes() + after);
    g.read(&in);
    if (left)
        *left = in.remaining();
    return g;
}

TEST(Geometry, MissingNormalsAreComputedAndLeanTowardTheLargerTriangle)
{
    GeometryRecord r;
    // Two triangles sharing vertex 0: a small one facing +z, a large one facing +x.
    r.positions = {Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 3, 0), Vector(0, 0, 3),
        Vector(9, 9, 9)};
    // The edge cross products at vertex 0 are (0, 0, 1) and (9, 0, 0), so their sum leans toward
    // x; adding unit normals would give equal x and z.
    r.faces = {0, 1, 2, 0, 3, 4};
    Geometry g = readGeometry(r);
    ASSERT_EQ(g.normals().count(), 6);
    const Vector n0 = g.normals()[0];
    EXPECT_NEAR(n0.length(), 1, 1e-5f);
    EXPECT_GT(n0.x, n0.z);
    EXPECT_GT(n0.z, 0);
    EXPECT_NEAR(g.normals()[1].z, 1, 1e-6f);
    EXPECT_NEAR(g.normals()[3].x, 1, 1e-6f);
    // A vertex in no triangle keeps a zero normal.
    EXPECT_EQ(g.normals()[5].length(), 0);
}

TEST(Geometry, TextureCoordinatesAreFlippedAndTheirThirdValueDropped)
{
    GeometryRecord r;
    r.positions = {Vector(0, 0, 0)};
    r.normals = {Vector(0, 0, 1)};
    r.uvs = {0.25f, 0.25f, 7};
    Geometry g = readGeometry(r);
    UV *uv = g.uvChannel(1);
    ASSERT_NE(uv, nullptr);
    EXPECT_FLOAT_EQ(uv[0].u, 0.25f);
    EXPECT_FLOAT_EQ(uv[0].v, 0.75f);
    EXPECT_EQ(g.uvChannel(2), nullptr);
}

TEST(Geometry, BoxMappingPicksTheFaceOfTheDominantAxis)
{
    const Vector boxMin(-0.5f, -0.5f, 0), boxMax(0.5f, 0.5f, 1);
    const struct
    {
        const char *what;
        std::vector<Vector> triangle;
        int vertex;
        float u, v;
    } cases[] = {
        {"facing +z at the top", {Vector(0.5f, -0.5f, 1), Vector(0.5f, 0.5f, 1), Vector(-0.5f, 0.5f, 1)}, 0,
            2.0f / 3.0f, 0},
        {"normal (1, 1, 0) counts as x", {Vector(0.5f, -0.5f, 0), Vector(-0.5f, 0.5f, 0), Vector(0.5f, -0.5f, 1)},
            0, 1.0f / 3.0f + 0.0f / 3, 0.75f + 1.0f / 4},
        {"facing -y", {Vector(0.5f, -0.5f, 0), Vector(0.5f, -0.5f, 1), Vector(-0.5f, -0.5f, 0)}, 0,
            2.0f / 3.0f + 1.0f / 3, 0.25f + 1.0f / 4},
    };
    // Expected values are a tile's corner plus a part of a tile one third wide and one quarter
    // high. Facing -y, the tile starts at (2/3, 1/4) and vertex 0 lies at its far corner: u = 2/3
    // + 1/3 = 1 and v = 1/4 + 1/4 = 1/2.
    for (const auto &c : cases) {
        GeometryRecord r;
        r.positions = c.triangle;
        r.normals = c.triangle;
        r.uvs = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        r.faces = {0, 1, 2};
        Geometry g = readGeometry(r);
        g.boxMap(boxMin, boxMax, Matrix(), Matrix());
        const UV uv = g.uvChannel(1)[c.vertex];
        EXPECT_NEAR(uv.u, c.u, 1e-6f) << c.what;
        EXPECT_NEAR(uv.v, c.v, 1e-6f) << c.what;
    }
}

TEST(Geometry, BoneChecksReportButKeepEveryWeight)
{
    const struct
    {
        const char *what;
        std::vector<WeightRecord> weights;
        const char *message;
    } cases[] = {
        {"four weights on vertex 5", {{5, 0.5f}, {5, 0.5f}, {5, 0.5f}, {5, 0.5f}}, "vertex 5 has 4 weights \n"},
        {"two weak weights of ten",
            {{0, 0.01f}, {1, 0.01f}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}},
            "2 / 10 weights below threshold \n"},
        {"a vertex past the checked range", {{20000, 1}, {20000, 1}, {20000, 1}, {20000, 1}}, ""},
    };
    // The checks go by the vertex number in each weight, so numbers beyond the record's one
    // position still lead to a message, while 20000 lies past what they cover and stays silent.
    for (const auto &c : cases) {
        GeometryRecord r;
        r.positions = {Vector(0, 0, 0)};
        r.normals = {Vector(0, 0, 1)};
        r.bones = {{2, c.weights}};
        testing::internal::CaptureStdout();
        Geometry g = readGeometry(r);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.what;
        ASSERT_EQ(g.boneCount(), 1);
        EXPECT_EQ(g.bone(0).weights.count(), int(c.weights.size())) << c.what;
        EXPECT_EQ(g.bone(0).nodeIndex, 2);
    }
}

TEST(Geometry, ListCountsTheChunkCannotHoldLeaveTheRestEmptyAndSkipIt)
{
    GeometryRecord base;
    base.positions = {Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0)};
    base.normals = base.positions;
    base.faces = {0, 1, 2};
    const struct
    {
        const char *what;
        int positionCount;
        int faceCount;
        int positions;
        int faces;
    } cases[] = {
        {"negative positions", -5, -2, 0, 0},
        {"more positions than bytes", 1000000, -2, 0, 0},
        {"huge face count", -2, INT_MAX, 3, 0},
        {"faces a little too many", -2, 40, 3, 0},
    };
    // With a face count of 40 the indices would need 80 bytes, but only 10 are left in the chunk:
    // 6 of real faces and the 4-byte bone count. INT_MAX indices of two bytes each exceed an int,
    // so a byte size computed in int would overflow.
    for (const auto &c : cases) {
        GeometryRecord r = base;
        r.positionCount = c.positionCount;
        r.faceCount = c.faceCount;
        int left = 0;
        // The filler gives an overrun something to read, so going past the chunk shows as fewer
        // than 100000 bytes left.
        Geometry g = readGeometry(r, QByteArray(100000, '\x01'), &left);
        EXPECT_EQ(g.vertexCount(), c.positions) << c.what;
        EXPECT_EQ(g.faces().count(), c.faces) << c.what;
        EXPECT_EQ(left, 100000) << c.what;
    }
}

TEST(Geometry, FacesAndWeightsOutsideTheVerticesAreIgnored)
{
    GeometryRecord r;
    r.positions = {Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0)};
    r.faces = {0, 1, 2, 0, 1, 60000};
    r.uvs = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    Geometry g = readGeometry(r);
    EXPECT_EQ(g.faces()[5], 60000);
    EXPECT_NEAR(g.normals()[0].z, 1, 1e-6f);
    g.boxMap(Vector(-1, -1, -1), Vector(1, 1, 1), Matrix(), Matrix());
    // Vertex 2 lies at the box's maximum in y and halfway in x. On the +z tile u falls from 2/3 to
    // 1/3 as y grows, giving 1/3, and v is half of a quarter, 0.125.
    EXPECT_NEAR(g.uvChannel(1)[2].u, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(g.uvChannel(1)[2].v, 0.125f, 1e-6f);
}

TEST(Geometry, CopiesShareListsAndAssignCopiesThem)
{
    Geometry source(nullptr);
    source.positions().append(Vector(1, 2, 3));
    source.faces().append(0);
    // The index 2 differs from both results below, so a value carried over would show: the copy
    // has -1 and the assigned geometry 0.
    source.setMaterialIndex(2);
    Geometry shared(source);
    EXPECT_EQ(shared.serial(), source.serial());
    EXPECT_EQ(shared.materialIndex(), -1);
    EXPECT_EQ(shared.positions().data(), source.positions().data());

    Geometry deep(nullptr);
    deep.assign(source);
    EXPECT_NE(deep.serial(), source.serial());
    EXPECT_NE(deep.positions().data(), source.positions().data());
    EXPECT_EQ(deep.positions()[0].y, 2);
    EXPECT_EQ(deep.faces().count(), 1);
    EXPECT_EQ(deep.materialIndex(), 0);
}

TEST(Geometry, SerialsStayUniqueWhenTwoThreadsMakeGeometries)
{
    const int perThread = 2000;
    std::vector<int> a, b;
    auto make = [&](std::vector<int> &out) {
        // Each temporary dies at once, so this also fails if a serial is reused after its owner is
        // gone. Each thread fills its own vector, which therefore needs no lock.
        for (int i = 0; i < perThread; ++i)
            out.push_back(Geometry(nullptr).serial());
    };
    std::thread first(make, std::ref(a));
    std::thread second(make, std::ref(b));
    first.join();
    second.join();
    std::set<int> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    EXPECT_EQ(int(all.size()), 2 * perThread);
}

} // namespace
