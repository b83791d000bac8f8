/*
 * Runs the materials against a recording device and checks what reaches it: vertex and index
 * bytes, shader pairs and their locations, and textures. Most tests follow one path, which is to
 * make a material with no graph, queue geometries or images, call upload(), and look up the
 * recorded object by the id the material holds. Before that upload there is nothing to look up.
 * The parameterised suites run one check over a table of materials. The image tests write files of
 * distinct widths, so that a width tells which file landed on which unit, and they share the
 * process-wide TexturePool.
 */
#include "MaterialFixtures.h"
#include "MemoryStream.h"
#include "RecordingDevice.h"

#include "engine/core/FileStream.h"
#include "engine/image/Image.h"
#include "engine/materials/BlockMaterial.h"
#include "engine/materials/BlockShadowAtlas.h"
#include "engine/materials/DestructionMaterial.h"
#include "engine/materials/DisplacementMaterial.h"
#include "engine/materials/EnvironmentAmbientDiffuseMaterial.h"
#include "engine/materials/EnvironmentAmbientMaterial.h"
#include "engine/materials/EnvironmentMaterial.h"
#include "engine/materials/EnvironmentTextureMaterial.h"
#include "engine/materials/ExtraMapping.h"
#include "engine/materials/ShadowBillboard.h"
#include "engine/materials/SkullMaterial.h"
#include "engine/materials/TextureMaterial.h"
#include "engine/render/TexturePool.h"
#include "engine/scene/BoundedChunk.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/GpuBuffers.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "tools/imagewriter/TgaWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace MaterialFixtures;

namespace {

using Factory = std::function<ShadedMaterial *(SceneGraph *)>;

struct Fixture : testing::Test
{
    // Declared before the graph, so it outlives the graph and whatever that releases on
    // destruction.
    RecordingDevice device;
    SceneGraph graph;
    Mesh *mesh = new Mesh(&graph);

    // Bind of the base alone: program, uploads, textures; no GL state.
    static void upload(Material &material) { material.Material::bind(); }
    // Follows a material's entry to its buffer id and from there to the device's record. The entry
    // must have been uploaded, since at() throws for an id the device does not know.
    const RecordingDevice::BufferRecord &vertices(Material &material, int entry)
    {
        return device.buffers.at(material.buffer(entry).buffers->vertexBuffer);
    }
    const RecordingDevice::BufferRecord &indices(Material &material, int entry)
    {
        return device.buffers.at(material.buffer(entry).buffers->indexBuffer);
    }
};

struct LayoutCase
{
    const char *name;
    Factory make;
    // In bytes, with a position of 12 first, then 12 for a normal and 8 for a uv where present: 32
    // with both, 24 without uv, 20 without normal.
    int stride;
    bool normal;
    bool uv;
};

// GoogleTest finds this by its name and prints the case's name in failures, where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class Layouts : public Fixture, public testing::WithParamInterface<LayoutCase>
{
};

TEST_P(Layouts, WritesEachVertexAtTheLayoutsOffsets)
{
    const LayoutCase &c = GetParam();
    // With a null graph the material belongs to the test alone, so the unique_ptr may delete it.
    std::unique_ptr<ShadedMaterial> material(c.make(nullptr));
    EXPECT_EQ(VertexLayout::stride(material->layout()), c.stride);
    material->addGeometry(addGeometry(mesh, numbered(3, 3)));
    upload(*material);
    const std::vector<float> f = floatsOf(vertices(*material, 0).bytes);
    // Guards the pointer arithmetic below: with fewer floats the loop would read past the vector's
    // end.
    ASSERT_EQ(f.size() * 4, size_t(3 * c.stride));
    const int floats = c.stride / 4;
    for (int v = 0; v < 3; ++v) {
        const float *at = &f[size_t(v * floats)];
        EXPECT_EQ(at[0], float(v));
        EXPECT_EQ(at[1], v + 0.25f);
        EXPECT_EQ(at[2], v + 0.5f);
        // Index of the first float after the position. A normal moves the uv from 3 to 6. In the
        // 20-byte layout vertex 2 starts at float 10 and has its uv at 13 and 14, with values 0.25
        // and 0.75.
        int next = 3;
        if (c.normal) {
            EXPECT_EQ(at[3], float(-v));
            EXPECT_EQ(at[4], 1.0f);
            EXPECT_EQ(at[5], 0.5f);
            next = 6;
        }
        if (c.uv) {
            EXPECT_EQ(at[next], v / 8.0f);
            EXPECT_EQ(at[next + 1], 1 - v / 8.0f);
        }
    }
    EXPECT_FALSE(vertices(*material, 0).dynamic);
    EXPECT_EQ(shortsOf(indices(*material, 0).bytes), (std::vector<unsigned short>{0, 1, 2}));
    EXPECT_EQ(material->buffer(0).buffers->indexCount, 3);
}

// Three materials stand for the three layouts. The last argument names the tests after the cases,
// and GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Materials, Layouts,
    testing::Values(LayoutCase{"L32", [](SceneGraph *g) { return new TextureMaterial(g); }, 32, true, true},
                    LayoutCase{"L24", [](SceneGraph *g) { return new EnvironmentMaterial(g); }, 24, true, false},
                    LayoutCase{"L20", [](SceneGraph *g) { return new ExtraMapping(g, nullptr); }, 20, false, true}),
    [](const testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

TEST_F(Fixture, MissingOrShortListsAreWrittenAsZeros)
{
    struct Case
    {
        const char *what;
        int normals;
        int uvs;
        int channel;
    };
    // The last case has one normal and two uvs for three vertices, so vertex 0 has both, vertex 1
    // only a uv and vertex 2 neither. In the first case the uvs are complete but lie in channel 2,
    // which this material does not read.
    const Case cases[] = {{"no channel 1", 3, 3, 2}, {"no uv at all", 3, 0, 1}, {"short normals and uvs", 1, 2, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Shape shape = numbered(3, 3);
        shape.normals.resize(size_t(c.normals));
        shape.uvs.resize(size_t(c.uvs));
        shape.uvChannel = c.channel;
        // A new material per case keeps the case's geometry at entry 0, although the mesh collects
        // the geometries of all three.
        TextureMaterial material(nullptr);
        material.addGeometry(addGeometry(mesh, shape));
        upload(material);
        const std::vector<float> f = floatsOf(vertices(material, 0).bytes);
        ASSERT_EQ(f.size(), 24u);
        for (int v = 0; v < 3; ++v) {
            const bool hasNormal = v < c.normals, hasUV = c.channel == 1 && v < c.uvs;
            EXPECT_EQ(f[size_t(v * 8 + 3)], hasNormal ? float(-v) : 0.0f) << v;
            // This float decides for vertex 0: its normal x is zero whether written or missing,
            // while y is 1 or 0. The second uv value does the same below, since u is 0 there too.
            EXPECT_EQ(f[size_t(v * 8 + 4)], hasNormal ? 1.0f : 0.0f) << v;
            EXPECT_EQ(f[size_t(v * 8 + 6)], hasUV ? v / 8.0f : 0.0f) << v;
            EXPECT_EQ(f[size_t(v * 8 + 7)], hasUV ? 1 - v / 8.0f : 0.0f) << v;
        }
    }
}

TEST_F(Fixture, TrianglesNamingAMissingVertexAreDropped)
{
    Shape shape = numbered(3, 3);
    // With three vertices the highest index is 2. The second triangle names 3, one past the end,
    // and the last names 65535, the largest index a short can hold. The two that remain keep their
    // order and their winding.
    shape.faces = {0, 1, 2, 0, 1, 3, 2, 1, 0, 65535, 0, 1};
    TextureMaterial material(nullptr);
    material.addGeometry(addGeometry(mesh, shape));
    upload(material);
    EXPECT_EQ(material.buffer(0).buffers->indexCount, 6);
    EXPECT_EQ(shortsOf(indices(material, 0).bytes), (std::vector<unsigned short>{0, 1, 2, 2, 1, 0}));
}

TEST_F(Fixture, CopiesOfAGeometryShareOneRecordAndEachKeepsItsEntry)
{
    Geometry *original = addGeometry(mesh, numbered(3, 3));
    Mesh *other = new Mesh(&graph);
    Geometry *copy = new Geometry(*original);
    // Ownership decides what removeMesh(other) drops below: the copy's entry goes and the
    // original's two stay.
    copy->setOwner(other);
    other->addGeometry(copy);
    TextureMaterial material(nullptr);
    material.addGeometry(original);
    material.addGeometry(copy);
    material.addGeometry(original);
    // Compared as a difference, so that only this upload counts. Three entries may add just two
    // buffers, one for vertices and one for indices.
    const size_t buffersBefore = device.buffers.size();
    upload(material);
    ASSERT_EQ(material.bufferCount(), 3);
    EXPECT_EQ(device.buffers.size(), buffersBefore + 2);
    EXPECT_EQ(material.buffer(0).buffers, material.buffer(1).buffers);
    EXPECT_EQ(material.buffer(1).buffers, material.buffer(2).buffers);
    EXPECT_EQ(material.geometry(1), copy);
    EXPECT_EQ(material.gpuBuffers(original->serial()), material.buffer(0).buffers);
    // Removing a mesh drops entries only.
    material.removeMesh(other);
    EXPECT_EQ(material.bufferCount(), 2);
    // The record must survive the removal, since the remaining entries still point to it.
    EXPECT_NE(material.gpuBuffers(original->serial()), nullptr);
}

TEST_F(Fixture, ImagesQueuedBeforeTheFirstBindBecomeTexturesLastQueuedFirst)
{
    TextureMaterial material(nullptr);
    Texture first, second;
    // Width and flags differ between the two images, so a mix-up of texture and image would show
    // in either value.
    material.queueImage(new Image(2, 1), 7, &first);
    material.queueImage(new Image(4, 1), 1, &second);
    EXPECT_EQ(device.textures.size(), 0u);
    upload(material);
    EXPECT_EQ(material.pendingImageCount(), 0);
    ASSERT_EQ(device.textures.size(), 2u);
    // The device's ids grow with each texture, so the smaller id proves that the image queued last
    // was uploaded first.
    EXPECT_LT(second.id(), first.id());
    EXPECT_EQ(device.textures.at(int(first.id())).width, 2);
    EXPECT_EQ(device.textures.at(int(first.id())).flags, 7);
    EXPECT_EQ(device.textures.at(int(second.id())).width, 4);
    EXPECT_EQ(device.textures.at(int(second.id())).flags, 1);
    // The first upload emptied the queue, so a second one must not create the textures again.
    upload(material);
    EXPECT_EQ(device.textures.size(), 2u);
}

// Each material's program, samplers in unit order and further uniforms.
struct ProgramCase
{
    const char *name;
    Factory make;
    int type;
    const char *program;
    // The order matters: a sampler's place in this list is its texture unit, and the tests further
    // down index widths by it.
    std::vector<std::string> samplers;
    std::vector<std::string> uniforms;
};

void PrintTo(const ProgramCase &c, std::ostream *os)
{
    *os << c.name;
}

class Programs : public Fixture, public testing::WithParamInterface<ProgramCase>
{
};

TEST_P(Programs, LoadTheirShaderPairAndLookUpEveryNameOfTheirTable)
{
    const ProgramCase &c = GetParam();
    std::unique_ptr<ShadedMaterial> material(c.make(nullptr));
    EXPECT_EQ(material->type(), c.type);
    upload(*material);
    // A zero program has no record, so the test stops here before the lookup below.
    ASSERT_NE(material->program(), 0);
    const RecordingDevice::ProgramRecord &record = device.programs.at(material->program());
    EXPECT_EQ(record.vertexFile, std::string(c.program) + "-vert.glsl");
    EXPECT_EQ(record.fragmentFile, std::string(c.program) + "-frag.glsl");
    std::vector<std::string> names;
    for (const char *name : material->uniformNames())
        names.push_back(name);
    // The material's table lists its samplers first and the other uniforms after them, so the
    // expected names are joined in that order and compared as one list.
    std::vector<std::string> expected = c.samplers;
    expected.insert(expected.end(), c.uniforms.begin(), c.uniforms.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(material->samplerCount(), int(c.samplers.size()));
    for (const std::string &name : expected) {
        EXPECT_EQ(material->location(name.c_str()), record.locations.at(name)) << name;
        // Equal locations are not enough, because -1 on both sides would pass for a name the
        // shader does not have.
        EXPECT_GE(material->location(name.c_str()), 0) << name;
    }
    // An upload has to leave no program in use behind it.
    EXPECT_EQ(device.currentProgram(), 0);
}

// A short name for an image left out. At namespace scope the lambdas in the tables can use it
// without capturing it.
const char *const none = nullptr;

// The types are in decimal here: 514 is 0x202, 512 is 0x200 and 2050 is 0x802. Texture and Extra
// load the same shader pair and differ in type, so the program alone does not identify a material.
INSTANTIATE_TEST_SUITE_P(
    Materials, Programs,
    testing::Values(
        ProgramCase{"Block",
                    [](SceneGraph *g) { return new BlockMaterial(g, none, none, none, none, nullptr, false); }, 514,
                    "blockmaterial", {"diffusemap", "texturemap", "shadowmap", "ambientmap", "specularmap"},
                    {"camera", "shadowCamera", "uvOffset"}},
        ProgramCase{"Destruction",
                    [](SceneGraph *g) { return new DestructionMaterial(g, none, none, none, none, nullptr); }, 514,
                    "destruction", {"specularmap", "diffusemap", "texturemap", "shadowmap"}, {"shadowCamera"}},
        ProgramCase{"Skull", [](SceneGraph *g) { return new SkullMaterial(g, none, none, none, none, nullptr); },
                    514, "skullmaterial", {"diffusemap", "texturemap", "shadowmap", "specularmap"},
                    {"camera", "shadowCamera", "uvOffset"}},
        ProgramCase{"EnvironmentTexture", [](SceneGraph *g) { return new EnvironmentTextureMaterial(g); }, 514,
                    "environmenttexture", {"specularmap", "diffusemap", "texturemap"}, {"camera"}},
        ProgramCase{"EnvironmentAmbientDiffuse",
                    [](SceneGraph *g) { return new EnvironmentAmbientDiffuseMaterial(g); }, 515,
                    "environmentambientdiffuse", {"ambientmap", "diffusemap", "specularmap"}, {"camera"}},
        ProgramCase{"EnvironmentAmbient", [](SceneGraph *g) { return new EnvironmentAmbientMaterial(g); }, 513,
                    "environmentambient", {"ambientmap", "specularmap"}, {"camera"}},
        ProgramCase{"Environment", [](SceneGraph *g) { return new EnvironmentMaterial(g); }, 512, "environment",
                    {"specularmap"}, {"camera"}},
        ProgramCase{"Displacement", [](SceneGraph *g) { return new DisplacementMaterial(g); }, 2050,
                    "displacementmaterial", {"texturemap", "diffusemap"}, {"time"}},
        ProgramCase{"Texture", [](SceneGraph *g) { return new TextureMaterial(g); }, 2, "texturemapping",
                    {"texturemap"}, {}},
        ProgramCase{"Extra", [](SceneGraph *g) { return new ExtraMapping(g, nullptr); }, -3, "texturemapping",
                    {"texturemap"}, {}},
        ProgramCase{"ShadowBillboard", [](SceneGraph *g) { return new ShadowBillboard(g, nullptr); }, -1,
                    "shadowbillboard", {"texturemap"}, {}}),
    [](const testing::TestParamInfo<ProgramCase> &info) { return std::string(info.param.name); });

// Images on disk whose widths tell them apart: slot n is 2^(n+1) wide,
// "diffuse_level" 16 and the constructor's images 32, 64, 128 and 256.
class NamedImages : public Fixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const std::pair<const char *, int> images[] = {{"s0", 2},   {"s1", 4},   {"s2", 8},
                                                       {"diffuse_level", 16}, {"c0", 32}, {"c1", 64},
                                                       {"c2", 128}, {"c3", 256}};
        for (const auto &image : images) {
            // The pictures are one pixel high and of one colour, so width is all that separates
            // them, and a repeated width would make two files indistinguishable.
            TgaWriter writer(image.second, 1, std::vector<uint32_t>(size_t(image.second), 0xff808080u));
            ASSERT_TRUE(writer.save((dir.path() + "/" + image.first + ".tga").toStdString()));
        }
        // The materials ask for images by bare name, so the directory must be on the search path
        // before a test constructs one.
        FileStream::addSearchPath(String(dir.path().toUtf8().constData()));
        // What earlier tests queued are ids of their devices, which this one's repeat.
        TexturePool::instance()->deletePendingTextures();
    }
    // Runs before dir is destroyed, so the path is off the list by the time the directory is
    // deleted.
    void TearDown() override { FileStream::removeSearchPath(String(dir.path().toUtf8().constData())); }

    // The width of the texture on each unit, 0 for an empty one.
    std::vector<int> unitWidths(ShadedMaterial &material)
    {
        // Meaningful only after upload(), as a texture still in the queue has id 0 and would count
        // as empty. The zero is filtered out first because the device has no record for it.
        std::vector<int> widths;
        for (int unit = 0; unit < material.samplerCount(); ++unit) {
            const unsigned id = material.texture(unit).id();
            widths.push_back(id ? device.textures.at(int(id)).width : 0);
        }
        return widths;
    }

    void read(Material &material, const std::vector<std::string> &slotNames)
    {
        // The chunk is built with the material's own type, so one helper serves the whole table.
        // The stream is declared before the chunk that reads through it and so outlives it.
        MemoryStream in(materialChunk(material.type(), slotNames));
        BoundedChunk body(&in);
        material.read(&body);
    }

    QTemporaryDir dir;
};

struct ReadCase
{
    const char *name;
    Factory make;
    // Widths by unit after reading slotNames s0, s1, s2.
    std::vector<int> widths;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class SlotReads : public NamedImages, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(SlotReads, QueueTheImagesTheirSlotsName)
{
    // Constructed with no image names where the constructor takes them, so apart from defaults the
    // textures come from the slots read next.
    std::unique_ptr<ShadedMaterial> material(GetParam().make(nullptr));
    read(*material, {"s0", "s1", "s2"});
    upload(*material);
    EXPECT_EQ(unitWidths(*material), GetParam().widths);
}

INSTANTIATE_TEST_SUITE_P(
    Materials, SlotReads,
    testing::Values(
        ReadCase{"Block", [](SceneGraph *g) { return new BlockMaterial(g, none, none, none, none, nullptr, false); },
                 {0, 2, 0, 1, 4}},
        ReadCase{"Destruction", [](SceneGraph *g) { return new DestructionMaterial(g, none, none, none, none, nullptr); },
                 {4, 16, 2, 0}},
        ReadCase{"Skull", [](SceneGraph *g) { return new SkullMaterial(g, none, none, none, none, nullptr); },
                 {0, 2, 1, 4}},
        ReadCase{"EnvironmentTexture", [](SceneGraph *g) { return new EnvironmentTextureMaterial(g); }, {4, 16, 2}},
        ReadCase{"EnvironmentAmbientDiffuse", [](SceneGraph *g) { return new EnvironmentAmbientDiffuseMaterial(g); },
                 {2, 4, 8}},
        ReadCase{"EnvironmentAmbient", [](SceneGraph *g) { return new EnvironmentAmbientMaterial(g); }, {2, 4}},
        ReadCase{"Environment", [](SceneGraph *g) { return new EnvironmentMaterial(g); }, {2}},
        ReadCase{"Displacement", [](SceneGraph *g) { return new DisplacementMaterial(g); }, {2, 16}},
        ReadCase{"Texture", [](SceneGraph *g) { return new TextureMaterial(g); }, {2}},
        ReadCase{"Extra", [](SceneGraph *g) { return new ExtraMapping(g, nullptr); }, {2}},
        ReadCase{"ShadowBillboard", [](SceneGraph *g) { return new ShadowBillboard(g, nullptr); }, {2}}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

TEST_F(NamedImages, AChunkWithoutSlotsQueuesNothingAndLeavesTheTextureEmpty)
{
    // No slot and a slot whose image is missing are different cases: the first leaves id 0, the
    // second a real texture one pixel wide.
    TextureMaterial material(nullptr);
    read(material, {});
    EXPECT_EQ(material.pendingImageCount(), 0);
    upload(material);
    EXPECT_EQ(material.texture(0).id(), 0u);
    // A slot naming a missing image gives the 1 x 1 stand-in.
    TextureMaterial missing(nullptr);
    read(missing, {"no such image"});
    upload(missing);
    ASSERT_NE(missing.texture(0).id(), 0u);
    EXPECT_EQ(device.textures.at(int(missing.texture(0).id())).width, 1);
}

TEST_F(NamedImages, ConstructorsPutTheirImagesOnTheirUnits)
{
    // The arguments are texture, diffuse, specular and shadow, which is not the order of the
    // units. c0 is 32 wide and lands on unit 1, c1 with 64 on unit 0, c2 with 128 on unit 4 and c3
    // with 256 on unit 2.
    BlockMaterial block(nullptr, "c0", "c1", "c2", "c3", nullptr, false);
    upload(block);
    // diffuse, texture, shadow, the 1 x 1 atlas stand-in, specular.
    EXPECT_EQ(unitWidths(block), (std::vector<int>{64, 32, 256, 1, 128}));
    // One opaque white pixel: multiplied into a colour it changes nothing.
    EXPECT_EQ(device.textures.at(int(block.texture(3).id())).pixels, std::vector<unsigned>{0xFFFFFFFFu});
    // Takes its names in the same order as the block, but its units start with the specular map,
    // so c2 comes first with 128.
    DestructionMaterial destruction(nullptr, "c0", "c1", "c2", "c3", nullptr);
    upload(destruction);
    EXPECT_EQ(unitWidths(destruction), (std::vector<int>{128, 64, 32, 256}));
    SkullMaterial skull(nullptr, "c0", "c1", "c2", "c3", nullptr);
    upload(skull);
    EXPECT_EQ(unitWidths(skull), (std::vector<int>{64, 32, 256, 128}));
    // Without a cookie the shadow map darkens nothing.
    SkullMaterial unshadowed(nullptr, "c0", "c1", "c2", nullptr, nullptr);
    upload(unshadowed);
    EXPECT_EQ(unitWidths(unshadowed), (std::vector<int>{64, 32, 1, 128}));
    EXPECT_EQ(device.textures.at(int(unshadowed.texture(2).id())).pixels, std::vector<unsigned>{0xFFFFFFFFu});
    // No shadow argument here. The units run specular, diffuse, texture, which is the argument
    // order backwards.
    EnvironmentTextureMaterial environment(nullptr, "c0", "c1", "c2");
    upload(environment);
    EXPECT_EQ(unitWidths(environment), (std::vector<int>{128, 64, 32}));
    ExtraMapping extra(nullptr, "c1");
    upload(extra);
    EXPECT_EQ(unitWidths(extra), std::vector<int>{64});
    ShadowBillboard shadow(nullptr, "c2");
    upload(shadow);
    EXPECT_EQ(unitWidths(shadow), std::vector<int>{128});
    for (const auto &texture : device.textures)
        EXPECT_EQ(texture.second.flags, 7);
}

// One file, one texture for every material that names it, until the last of them goes.
TEST_F(NamedImages, MaterialsNamingOneFileDrawFromOneTextureUntilTheLastGoes)
{
    // Held by pointer so that the two can be released one at a time in the middle of the test.
    auto extra = std::make_unique<ExtraMapping>(nullptr, "c1");
    auto shadow = std::make_unique<ShadowBillboard>(nullptr, "c1");
    upload(*extra);
    upload(*shadow);
    const unsigned id = extra->texture(0).id();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(shadow->texture(0).id(), id);
    EXPECT_EQ(device.textures.size(), 1u);
    extra.reset();
    // Released textures wait in the pool until this call, so it has to run before the device is
    // asked. Here the texture stays because the shadow material still uses it.
    TexturePool::instance()->deletePendingTextures();
    EXPECT_EQ(device.textures.count(int(id)), 1u);
    shadow.reset();
    TexturePool::instance()->deletePendingTextures();
    EXPECT_EQ(device.textures.count(int(id)), 0u);
    // The next material of the file gets a texture that exists.
    ExtraMapping later(nullptr, "c1");
    // The pool must not hand out the id it has just deleted as if it were still loaded. The check
    // is for existence and not for a new number, as a device may use an id again.
    upload(later);
    EXPECT_EQ(device.textures.count(int(later.texture(0).id())), 1u);
}

// Levels name their own pictures alike: what is shared is the file found.
TEST_F(NamedImages, TheSameNameFoundInAnotherDirectoryIsAnotherTexture)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    ASSERT_TRUE(TgaWriter(3, 1, std::vector<uint32_t>(3, 0xff808080u)).save((other.path() + "/c0.tga").toStdString()));
    // Constructed before the second directory is added, so its name resolves to the fixture's
    // file, 32 pixels wide.
    ExtraMapping here(nullptr, "c0");
    const String otherPath(other.path().toUtf8().constData());
    // This directory now has to win over the fixture's, which also holds a c0. It is removed again
    // before either upload, so the result depends on the file being found when the material is
    // constructed and not when it is bound.
    FileStream::addSearchPath(otherPath);
    ExtraMapping there(nullptr, "c0");
    FileStream::removeSearchPath(otherPath);
    upload(here);
    upload(there);
    EXPECT_EQ(unitWidths(here), std::vector<int>{32});
    EXPECT_EQ(unitWidths(there), std::vector<int>{3});
}

TEST_F(NamedImages, AFileIsSharedOnlyAtTheSameFlags)
{
    TextureMaterial material(nullptr);
    // Three requests for one file make two textures: the first and third agree in name and flags
    // and share, while the second differs in flags alone.
    Texture mipmapped, plain, again;
    material.queueImage("c0", 7, &mipmapped);
    material.queueImage("c0", 1, &plain);
    material.queueImage("c0", 7, &again);
    upload(material);
    EXPECT_EQ(again.id(), mipmapped.id());
    // An assertion, because the flag checks below would contradict each other if both names led to
    // one texture.
    ASSERT_NE(plain.id(), mipmapped.id());
    EXPECT_EQ(device.textures.at(int(mipmapped.id())).flags, 7);
    EXPECT_EQ(device.textures.at(int(plain.id())).flags, 1);
}

// The one atlas of the process is one texture for every block material; a picture
// made in memory is the material's own.
TEST_F(NamedImages, BlockMaterialsDrawTheShadowAtlasFromOneTexture)
{
    // The last argument chooses the ambient map: true takes the shadow atlas, false a white pixel
    // made in memory. The image names are the same throughout, so any difference in textures comes
    // from that choice.
    BlockMaterial stone(nullptr, "c0", "c1", "c2", "c3", nullptr, true);
    BlockMaterial block(nullptr, "c0", "c1", "c2", "c3", nullptr, true);
    BlockMaterial unshadowed(nullptr, "c0", "c1", "c2", "c3", nullptr, false);
    BlockMaterial alsoUnshadowed(nullptr, "c0", "c1", "c2", "c3", nullptr, false);
    for (BlockMaterial *material : {&stone, &block, &unshadowed, &alsoUnshadowed})
        upload(*material);
    // The ambient map's place in the block material's sampler list, counted from 0.
    const int ambient = 3;
    EXPECT_EQ(block.texture(ambient).id(), stone.texture(ambient).id());
    EXPECT_EQ(device.textures.at(int(stone.texture(ambient).id())).width, BlockShadowAtlas::Width);
    EXPECT_NE(alsoUnshadowed.texture(ambient).id(), unshadowed.texture(ambient).id());
    // diffuse, texture, shadow, specular: one each; the atlas; two stand-ins.
    EXPECT_EQ(device.textures.size(), 7u);
}

} // namespace
