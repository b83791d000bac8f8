/*
 * Checks how a material reads and writes its chunk and how it keeps track of the geometries it
 * draws. The chunk tests take bytes from the scene writer and read them through a BoundedChunk
 * over a MemoryStream; some put extra bytes behind the chunk to show that reading stops at its
 * end. The geometry tests follow geometries from waiting, through bind, to the list of buffers,
 * and out again.
 */
#include "MemoryStream.h"
#include "SceneFixtures.h"
#include "TestMaterial.h"

#include "engine/scene/BoundedChunk.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/TextureSlot.h"
#include "tools/scenewriter/ByteStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

// The material chunk the scene writer writes for one material.
QByteArray writtenChunk(const kmh::Material &material)
{
    kmh::SceneFile file;
    // addMaterial makes the entry and returns it; the assignment then fills in the colours,
    // parameters and textures as well.
    file.addMaterial(material.type, material.name) = material;
    const QByteArray whole = SceneFixtures::bytesOf(file);
    // Header chunk (9 + 5 + 13), materials chunk header (4 + 10 + 4) and its count.
    const int start = 26 + 18 + 4;
    return whole.mid(start, whole.size() - start - 4);
}

kmh::Material stone()
{
    kmh::Material m;
    m.type = 514;
    m.name = "stone";
    m.colours[1] = Vector(1, 2, 3);
    m.parameters[0] = 0.5f;
    m.intParameter = -4;
    m.textures = {"a.tga", "b.tga"};
    return m;
}

TEST(Material, ReadsItsChunkAndWritesTheSameBytes)
{
    const QByteArray chunk = writtenChunk(stone());
    MemoryStream in(chunk);
    BoundedChunk body(&in);
    EXPECT_EQ(body.id(), 514);
    TestMaterial material(nullptr, body.id());
    material.read(&body);
    // The name stands in the chunk's header, not in its content, so it is handed over separately;
    // write needs it to give the same bytes back.
    material.setName(body.name());
    body.skipRest();
    EXPECT_EQ(in.remaining(), 0);
    ASSERT_EQ(material.textureSlotCount(), 2);
    EXPECT_STREQ(material.textureSlot(1)->name().data(), "b.tga");
    EXPECT_EQ(material.textureSlot(2), nullptr);
    EXPECT_EQ(material.textureSlot(-1), nullptr);
    EXPECT_EQ(material.colour(1).z, 3);
    EXPECT_EQ(material.parameter(0), 0.5f);
    EXPECT_EQ(material.intParameter(), -4);

    kmh::ByteStream out;
    material.write(&out);
    EXPECT_EQ(QByteArray(out.bytes().data(), int(out.bytes().size())).toHex(), chunk.toHex());
}

TEST(Material, ASlotCountOfZeroReadsElevenFields)
{
    kmh::Material m = stone();
    m.textures.clear();
    const QByteArray chunk = writtenChunk(m);
    // The 5 behind the chunk is a marker: if the material read too much or too little, readInt
    // below would not find it.
    MemoryStream in(chunk + QByteArray("\x05\x00\x00\x00", 4));
    BoundedChunk body(&in);
    TestMaterial material(nullptr, body.id());
    material.read(&body);
    EXPECT_EQ(material.textureSlotCount(), 0);
    EXPECT_EQ(body.remaining(), 0);
    body.skipRest();
    EXPECT_EQ(in.readInt(), 5);
}

TEST(Material, CountsTheChunkCannotHoldAreRefused)
{
    const struct
    {
        const char *what;
        int offset; // into the chunk payload
        int value;
        // The slots expected after reading. A senseless reserve does no harm and both slots are
        // read; a slot count the chunk cannot hold gives none at all, even where two of three
        // names are there.
        int slotCount;
    } cases[] = {
        {"huge reserve", 0, INT_MAX, 2},
        {"negative reserve", 0, -7, 2},
        {"huge slot count", 64, INT_MAX, 0},
        {"one slot too many", 64, 3, 0},
    };
    for (const auto &c : cases) {
        QByteArray chunk = writtenChunk(stone());
        const int payload = 4 + 6 + 4;
        std::memcpy(chunk.data() + payload + c.offset, &c.value, 4);
        // A material that read past its chunk would eat into these 4096 bytes, and the count of
        // what remains would show it.
        MemoryStream in(chunk + QByteArray(4096, '\x01'));
        BoundedChunk body(&in);
        TestMaterial material(nullptr, body.id());
        material.read(&body);
        body.skipRest();
        EXPECT_EQ(material.textureSlotCount(), c.slotCount) << c.what;
        EXPECT_EQ(in.remaining(), 4096) << c.what;
    }
}

// The material belongs to no graph, while the meshes are created under one. The fixture holds
// plain pointers to them and does not delete them.
struct MaterialGeometry : testing::Test
{
    MaterialGeometry()
        : material(nullptr, 2)
    {
        mesh = new Mesh(&graph);
        for (int i = 0; i < 2; ++i)
            mesh->addGeometry(new Geometry(mesh));
        other = new Mesh(&graph);
        other->addGeometry(new Geometry(other));
    }

    SceneGraph graph;
    TestMaterial material;
    Mesh *mesh;
    Mesh *other;
};

TEST_F(MaterialGeometry, TheFirstBindMakesTheProgramAndEveryBindUploadsWhatWaitsLastFirst)
{
    material.addMesh(mesh);
    material.addGeometry(other->geometry(0));
    material.addGeometry(other->geometry(0));
    material.bind();
    material.bind();
    EXPECT_EQ(material.shadersCreated, 1);
    // Waiting were mesh 0, mesh 1 and twice other 0, and they are taken from the back. A geometry
    // added twice is uploaded twice and gets two buffers. The second bind finds nothing waiting
    // and adds nothing.
    EXPECT_EQ(material.uploaded,
        (std::vector<Geometry *>{other->geometry(0), other->geometry(0), mesh->geometry(1), mesh->geometry(0)}));
    EXPECT_EQ(material.bufferCount(), 4);
    EXPECT_EQ(material.pendingGeometryCount(), 0);
    EXPECT_EQ(material.geometry(3), mesh->geometry(0));
    EXPECT_EQ(material.geometry(4), nullptr);
}

TEST_F(MaterialGeometry, RemoveMeshDropsItsPendingAndDrawnGeometries)
{
    material.addMesh(mesh);
    material.addMesh(other);
    material.bind();
    // Added after the bind, so it is still waiting while the mesh's first two are already drawn:
    // removeMesh has to clear both lists.
    Geometry *late = new Geometry(mesh);
    mesh->addGeometry(late);
    material.addGeometry(late);
    material.removeMesh(mesh);
    EXPECT_EQ(material.pendingGeometryCount(), 0);
    ASSERT_EQ(material.bufferCount(), 1);
    EXPECT_EQ(material.geometry(0), other->geometry(0));
    material.clearGeometries();
    EXPECT_EQ(material.bufferCount(), 0);
}

TEST(Material, AMaterialRegistersWithItsGraph)
{
    SceneGraph graph;
    TestMaterial *m = new TestMaterial(&graph, 2);
    ASSERT_EQ(graph.materialCount(), 1);
    EXPECT_EQ(graph.material(0), m);
    Vector min(1, 1, 1), max(2, 2, 2);
    m->screenBounds(min, max, Matrix());
    EXPECT_EQ(min.x, 0);
    EXPECT_EQ(max.z, 0);
}

} // namespace
