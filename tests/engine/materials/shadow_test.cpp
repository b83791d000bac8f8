/*
 * Tests the shadow atlas for blocks and the shadow quads placed around objects. The atlas is a 4
 * by 4 grid of cells, where the bits of a cell's number say which layers are combined in it.
 * TinyDocument writes a small layered document, loads it back and compares each cell with its own
 * calculation. Billboards calls bind, which makes the buffers, then writeQuads, which fills the
 * positions, and reads the result from the RecordingDevice.
 */
#include "MaterialFixtures.h"
#include "RecordingDevice.h"

#include "engine/image/Image.h"
#include "engine/image/PSD.h"
#include "engine/materials/BlockShadowAtlas.h"
#include "engine/materials/ShadowBillboard.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "tools/imagewriter/PsdWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

using namespace MaterialFixtures;

namespace {

TEST(BlockShadowCell, NeighbourFlagsSelectTheAtlasCell)
{
    struct Case
    {
        int flags;
        float x, y;
    };
    // Only the odd flag bits count: bit 1 adds 1 to x, bit 3 adds 2 to x, bit 5 adds 1 to y and
    // bit 7 adds 2 to y. So 0xAA, with all four, gives (3, 3), and 0x55, with just even bits,
    // gives (0, 0).
    const Case cases[] = {{0, 0, 0},   {1 << 0, 0, 0}, {1 << 1, 1, 0}, {1 << 2, 0, 0}, {1 << 3, 2, 0},
                          {1 << 4, 0, 0}, {1 << 5, 0, 1}, {1 << 6, 0, 0}, {1 << 7, 0, 2}, {0xAA, 3, 3},
                          {0xFF, 3, 3}, {0x55, 0, 0}, {(1 << 3) | (1 << 5), 2, 1}};
    for (const Case &c : cases) {
        const Vector cell = BlockShadowAtlas::uvOffset(c.flags);
        EXPECT_EQ(cell.x, c.x) << c.flags;
        EXPECT_EQ(cell.y, c.y) << c.flags;
        EXPECT_EQ(cell.z, 0.0f) << c.flags;
    }
}

// A 4 x 2 document whose layers hold different values per pixel and channel.
class TinyDocument : public testing::Test
{
protected:
    static constexpr int W = 4, H = 2;

    // Red rises with the layer number and green falls, so a minimum per channel differs from
    // picking one whole pixel. At (0, 0) layer 1 has 40, 220, 77 and layer 2 has 80, 190, 154,
    // which combine to 40, 190, 77. Alpha is full everywhere and stays so.
    static unsigned value(int layer, int x, int y)
    {
        const unsigned r = unsigned(40 * layer + 10 * x + y) & 0xff;
        const unsigned g = unsigned(250 - 30 * layer - 7 * x - 3 * y) & 0xff;
        const unsigned b = unsigned((layer * 77 + x * 31 + y * 13) % 256);
        return 0xff000000u | r << 16 | g << 8 | b;
    }

    // Layers by index: 0 none, 1 back 3, 2 left 3, 3 right 3, 4 front 3.
    bool write(const std::vector<int> &layers)
    {
        const char *const names[5] = {"none", "back 3", "left 3", "right 3", "front 3"};
        PsdWriter writer(W, H);
        for (int layer : layers) {
            PsdWriter::Layer l;
            l.name = names[layer];
            l.right = W;
            l.bottom = H;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    l.pixels.push_back(value(layer, x, y));
            writer.addLayer(l);
        }
        path = (dir.path() + "/tiny.psd").toStdString();
        // Saving has to come first because load reads the same file; a failure of either gives
        // false.
        return writer.save(path) && document.load(path.c_str());
    }

    static unsigned minimum(unsigned a, unsigned b)
    {
        unsigned out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= std::min((a >> shift) & 0xff, (b >> shift) & 0xff) << shift;
        return out;
    }

    // What cell n holds at (x, y) from the layers present.
    static unsigned expected(const std::vector<int> &layers, int n, int x, int y)
    {
        const bool hasNone = std::find(layers.begin(), layers.end(), 0) != layers.end();
        unsigned pixel = hasNone ? value(0, x, y) : 0xFFFFFFFFu;
        // Bit b of the cell number stands for layer b + 1. Cell 5 has bits 0 and 2, so it combines
        // the back and right layers with none; a layer not in the document is passed over.
        for (int bit = 0; bit < 4; ++bit) {
            if ((n >> bit) & 1 && std::find(layers.begin(), layers.end(), bit + 1) != layers.end())
                pixel = minimum(pixel, value(bit + 1, x, y));
        }
        return pixel;
    }

    void expectAtlas(const std::vector<int> &layers)
    {
        std::unique_ptr<Image> atlas(BlockShadowAtlas::build(document));
        ASSERT_EQ(atlas->width(), 1024);
        ASSERT_EQ(atlas->height(), 2048);
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 4; ++i) {
                const int n = i + 4 * j;
                // The cell, its repeated last column and row, then untouched red.
                for (int y = 0; y < H + 4; ++y) {
                    for (int x = 0; x < W + 4; ++x) {
                        const unsigned got = atlas->scanline(j * (H + 4) + y)[i * (W + 4) + x];
                        // Cells start 8 pixels apart across and 6 down for this 4 by 2 document.
                        // Column 4 repeats column 3 and row 2 repeats row 1, while the remaining
                        // three columns and rows keep the fill colour.
                        const unsigned want = x <= W && y <= H ? expected(layers, n, std::min(x, W - 1), std::min(y, H - 1))
                                                               : 0xFFFF0000u;
                        ASSERT_EQ(got, want) << "cell " << n << " at " << x << "," << y;
                    }
                }
            }
        }
        EXPECT_EQ(atlas->scanline(2047)[1023], 0xFFFF0000u);
    }

    QTemporaryDir dir;
    std::string path;
    PSD document;
};

TEST_F(TinyDocument, EveryCellCombinesItsLayersByTheMinimum)
{
    ASSERT_TRUE(write({0, 1, 2, 3, 4}));
    expectAtlas({0, 1, 2, 3, 4});
}

TEST_F(TinyDocument, AMissingLayerAddsNothing)
{
    // Without the left layer, a cell with bit 1 set must equal the one with it clear, for instance
    // cells 3 and 1.
    ASSERT_TRUE(write({0, 1, 3, 4}));
    expectAtlas({0, 1, 3, 4});
}

TEST_F(TinyDocument, AMissingNoneLayerStartsFromWhite)
{
    // White is the largest value in each channel, so the first layer combined with it comes out
    // unchanged, and cell 0 is plain white.
    ASSERT_TRUE(write({1, 2, 3, 4}));
    expectAtlas({1, 2, 3, 4});
}

TEST(BlockShadowAtlasFile, WithoutTheDocumentEveryCellIsWhite)
{
    PSD missing;
    EXPECT_FALSE(missing.load("no such document.psd"));
    std::unique_ptr<Image> atlas(BlockShadowAtlas::build(missing));
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            // Cells lie 256 by 512 apart here, filling the 1024 by 2048 atlas. White is expected
            // up to offset (252, 508), and (253, 509) already lies in the gap between cells.
            const int x = i * 256, y = j * 512;
            EXPECT_EQ(atlas->scanline(y)[x], 0xFFFFFFFFu);
            EXPECT_EQ(atlas->scanline(y + 508)[x + 252], 0xFFFFFFFFu);
            EXPECT_EQ(atlas->scanline(y + 509)[x + 253], 0xFFFF0000u);
        }
    }
}

TEST(BlockShadowAtlasFile, EveryLevelGetsTheSameAtlasAndChangingOneLeavesTheOthers)
{
    std::unique_ptr<Image> first(BlockShadowAtlas::build());
    std::unique_ptr<Image> second(BlockShadowAtlas::build());
    std::unique_ptr<Image> fresh(BlockShadowAtlas::build(BlockShadowAtlas::document()));
    ASSERT_EQ(first->width(), BlockShadowAtlas::Width);
    ASSERT_EQ(first->height(), BlockShadowAtlas::Height);
    // Equal row addresses show that both images use one pixel store. This has to be checked before
    // fill, after which first needs pixels of its own.
    EXPECT_EQ(second->scanline(0), first->scanline(0)) << "built again instead of shared";
    const size_t bytes = size_t(BlockShadowAtlas::Width) * BlockShadowAtlas::Height * sizeof(unsigned);
    EXPECT_EQ(std::memcmp(first->scanline(0), fresh->scanline(0), bytes), 0);
    first->fill(0);
    std::unique_ptr<Image> third(BlockShadowAtlas::build());
    EXPECT_EQ(std::memcmp(third->scanline(0), fresh->scanline(0), bytes), 0);
}

struct Billboards : testing::Test
{
    RecordingDevice device;
    SceneGraph graph;
    ShadowBillboard *shadows = new ShadowBillboard(&graph, nullptr);

    // Each object gets its own mesh so that it can be placed and removed alone. It has no quad
    // until bind has uploaded it and writeQuads has run.
    Geometry *objectAt(float x, float y, float z)
    {
        Mesh *mesh = new Mesh(&graph);
        Matrix at;
        at.makeTranslation(x, y, z);
        mesh->setTransformation(at);
        Geometry *g = addGeometry(mesh, numbered(3, 3));
        shadows->addGeometry(g);
        return g;
    }
    std::vector<float> positions() { return floatsOf(device.buffers.at(shadows->positionBuffer()).bytes); }
};

TEST_F(Billboards, BuffersForAThousandQuadsAreMadeWithTheProgram)
{
    shadows->Material::bind();
    const auto &positions = device.buffers.at(shadows->positionBuffer());
    const auto &uvs = device.buffers.at(shadows->texCoordBuffer());
    const auto &indices = device.buffers.at(shadows->indexBuffer());
    // A thousand quads have 4000 corners: three floats each make 48000 bytes of positions, two
    // make 32000 of texture coordinates, and 6000 two-byte indices make 12000. The last quad
    // begins at vertex 999 * 4 = 3996.
    EXPECT_EQ(positions.bytes.size(), 48000u);
    EXPECT_TRUE(positions.dynamic);
    EXPECT_EQ(uvs.bytes.size(), 32000u);
    EXPECT_FALSE(uvs.dynamic);
    EXPECT_EQ(indices.bytes.size(), 12000u);
    const std::vector<float> uv = floatsOf(uvs.bytes);
    const std::vector<float> corners = {0.01f, 0.99f, 0.99f, 0.99f, 0.99f, 0.01f, 0.01f, 0.01f};
    EXPECT_EQ(std::vector<float>(uv.begin(), uv.begin() + 8), corners);
    EXPECT_EQ(std::vector<float>(uv.end() - 8, uv.end()), corners);
    const std::vector<unsigned short> index = shortsOf(indices.bytes);
    EXPECT_EQ(std::vector<unsigned short>(index.begin(), index.begin() + 6), (std::vector<unsigned short>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(std::vector<unsigned short>(index.end() - 6, index.end()),
              (std::vector<unsigned short>{3996, 3997, 3998, 3996, 3998, 3999}));
}

TEST_F(Billboards, AnOffsetSquareSitsAroundTheObjectAtItsHeight)
{
    shadows->setOffset(0.5f, 0);
    objectAt(2, 3, 7);
    Geometry *hidden = objectAt(50, 50, 0);
    hidden->setVisible(false);
    objectAt(-1, 0, 0);
    shadows->Material::bind();
    // A hidden object keeps its record but gets no quad.
    EXPECT_EQ(shadows->recordCount(), 3);
    EXPECT_EQ(shadows->writeQuads(), 2);
    // Uploads run last added first, and so do the quads.
    const std::vector<float> p = positions();
    // A square reaches 1.5 to either side of the object's position less the offset. For x = -1 the
    // centre is -1.5, giving -3 to 0; for x = 2 it is 1.5, giving 0 to 3. The height is 0.1 for
    // both, though one object stands at z = 7.
    const std::vector<float> first = {-3, -1.5f, 0.1f, 0, -1.5f, 0.1f, 0, 1.5f, 0.1f, -3, 1.5f, 0.1f};
    EXPECT_EQ(std::vector<float>(p.begin(), p.begin() + 12), first);
    const std::vector<float> second = {0, 1.5f, 0.1f, 3, 1.5f, 0.1f, 3, 4.5f, 0.1f, 0, 4.5f, 0.1f};
    EXPECT_EQ(std::vector<float>(p.begin() + 12, p.begin() + 24), second);
    EXPECT_FALSE(device.buffers.at(shadows->positionBuffer()).mapped);
}

TEST_F(Billboards, AThousandAndOneObjectsGiveAThousandQuads)
{
    for (int i = 0; i < 1001; ++i)
        objectAt(float(i), 0, 0);
    shadows->Material::bind();
    EXPECT_EQ(shadows->recordCount(), 1001);
    EXPECT_EQ(shadows->writeQuads(), 1000);
    // The first added is uploaded last and finds no room.
    const std::vector<float> p = positions();
    // A quad takes 12 floats. Quad 0 belongs to the object at x = 1000 and quad 999 to the one at
    // 1, which leaves out the object at 0.
    EXPECT_EQ(p[0], 1000 - 1.5f);
    EXPECT_EQ(p[999 * 12], 1 - 1.5f);
}

TEST_F(Billboards, RemovingAMeshDropsItsRecords)
{
    Geometry *kept = objectAt(1, 0, 0);
    Geometry *gone = objectAt(2, 0, 0);
    shadows->Material::bind();
    shadows->removeMesh(gone->owner());
    EXPECT_EQ(shadows->recordCount(), 1);
    EXPECT_EQ(shadows->writeQuads(), 1);
    // The removed object was added last and so uploaded first; without its record the kept one
    // moves up to the first quad, starting at 1 - 1.5 = -0.5.
    EXPECT_EQ(positions()[0], kept->worldMatrix().getTranslation().x - 1.5f);
}

} // namespace
