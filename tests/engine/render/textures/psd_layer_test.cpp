// Layer quads built on the recording device: their texture and buffers.
#include "RecordingDevice.h"
#include "TestFiles.h"

#include "engine/image/Image.h"
#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/TexturePool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Copies through memcpy because a byte vector can't be read as floats in place without breaking
// aliasing rules; a tail shorter than one float is dropped.
std::vector<float> floatsOf(const std::vector<unsigned char> &bytes)
{
    std::vector<float> floats(bytes.size() / sizeof(float));
    std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
    return floats;
}

std::vector<unsigned short> shortsOf(const std::vector<unsigned char> &bytes)
{
    std::vector<unsigned short> shorts(bytes.size() / sizeof(unsigned short));
    std::memcpy(shorts.data(), bytes.data(), shorts.size() * sizeof(unsigned short));
    return shorts;
}

// Gives each test a fresh device and a loaded two-layer document. The texture pool is a singleton
// that outlives both, so its queue has to be emptied between tests.
class PSDLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PsdWriter writer(64, 48);
        PsdWriter::Layer patterned = solidLayer("patterned", 5, 7, 5 + 6, 7 + 4, 0);
        // Makes every pixel differ, so a shifted or reordered upload shows. The last index, 23,
        // adds 69, 115 and 161 to the three low bytes, so nothing carries into the alpha of 0xFF.
        for (size_t i = 0; i < patterned.pixels.size(); ++i)
            patterned.pixels[i] = 0xFF000000u | unsigned(i * 0x030507);
        writer.addLayer(patterned);
        PsdWriter::Layer faded = solidLayer("faded", 0, 0, 2, 2, 0xFF808080);
        faded.opacity = 128;
        writer.addLayer(faded);
        ASSERT_TRUE(document.load(writePsd("layers.psd", writer).c_str()));
        layer = document.findLayer("patterned");
        ASSERT_NE(layer, nullptr);
    }

    void TearDown() override { TexturePool::instance()->deletePendingTextures(); }

    std::vector<unsigned> layerPixels() const
    {
        // Reads all rows from the first scanline on, which relies on rows lying next to each other
        // without padding.
        const Image &image = *layer->image();
        return std::vector<unsigned>(image.scanline(0), image.scanline(0) + image.width() * image.height());
    }

    RecordingDevice device;
    PSD document;
    // Borrowed from the document; the tests never delete it.
    PSDLayerRecord *layer = nullptr;
};

TEST_F(PSDLayerTest, TextureHoldsTheLayerPixelsWithLinearMipmapsAndClampingAfterTheDocumentLetThemGo)
{
    const std::vector<unsigned> pixels = layerPixels();
    const PSDLayer padded(layer, -1.0f, true);
    const PSDLayer resampled(layer, -1.0f, false);
    // The quads have made no texture yet, so the first textureId() below comes after the images
    // are released. It can still yield the right pixels only if each quad kept what it needs.
    document.releaseImages();
    for (const PSDLayer *quad : {&padded, &resampled}) {
        SCOPED_TRACE(quad == &padded ? "padded" : "resampled");
        ASSERT_EQ(device.textures.count(int(quad->textureId())), 1u);
        const RecordingDevice::TextureRecord &texture = device.textures[int(quad->textureId())];
        EXPECT_EQ(texture.flags, TextureLinear | TextureMipmaps | TextureClamp | TextureMipmapsLater);
        EXPECT_EQ(texture.width, 6);
        EXPECT_EQ(texture.height, 4);
        EXPECT_EQ(texture.pixels, pixels);
        // The 6 x 4 texture isn't enlarged to powers of two in either mode, so the layer fills it
        // up to coordinate 1.
        EXPECT_EQ(quad->uMax(), 1.0f);
        EXPECT_EQ(quad->vMax(), 1.0f);
    }
}

TEST_F(PSDLayerTest, TheTextureAndItsMipChainAreMadeOnceAtTheFirstUse)
{
    const PSDLayer quad(layer, -1.0f, true);
    EXPECT_TRUE(device.textures.empty());
    const unsigned id = quad.textureId();
    ASSERT_EQ(device.textures.size(), 1u);
    EXPECT_EQ(id, unsigned(device.textures.begin()->first));
    // A map reference stays valid while other entries come and go, so the second check of
    // mipmapBuilds below sees the live count.
    const RecordingDevice::TextureRecord &texture = device.textures.begin()->second;
    EXPECT_EQ(texture.mipmapBuilds, 1);
    EXPECT_EQ(quad.textureId(), id);
    EXPECT_EQ(device.textures.size(), 1u);
    EXPECT_EQ(texture.mipmapBuilds, 1);

    const PSDLayer none;
    // Id 0 stands for no texture, and asking for it must not create one.
    EXPECT_EQ(none.textureId(), 0u);
    EXPECT_EQ(device.textures.count(0), 0u);
}

TEST_F(PSDLayerTest, QuadBuffersHoldFourCornersAndTwoTriangles)
{
    const PSDLayer quad(layer, -1.0f, true);
    std::vector<const RecordingDevice::BufferRecord *> vertexBuffers, indexBuffers;
    // The device keeps both kinds of buffer in one map, told apart by the index flag. The pointers
    // hold as long as no buffer is deleted.
    for (const auto &entry : device.buffers)
        (entry.second.index ? indexBuffers : vertexBuffers).push_back(&entry.second);
    ASSERT_EQ(vertexBuffers.size(), 1u);
    ASSERT_EQ(indexBuffers.size(), 1u);
    EXPECT_FALSE(vertexBuffers[0]->dynamic);
    EXPECT_FALSE(vertexBuffers[0]->mapped);
    // Four vertices of five floats, x, y, z, u and v, at four bytes each.
    ASSERT_EQ(vertexBuffers[0]->bytes.size(), 80u);
    // Corners are relative to the layer: they run from 0 to 6 and 0 to 4, without its position (5,
    // 7). The z of -1 is the constructor's second argument.
    const std::vector<float> corners = {
        0, 0, -1, 0, 0,
        0, 4, -1, 0, 1,
        6, 0, -1, 1, 0,
        6, 4, -1, 1, 1,
    };
    EXPECT_EQ(floatsOf(vertexBuffers[0]->bytes), corners);
    ASSERT_EQ(indexBuffers[0]->bytes.size(), 12u);
    // Both triangles share the edge between corners 1 and 2 and wind the same way, so culling
    // treats them alike.
    EXPECT_EQ(shortsOf(indexBuffers[0]->bytes), (std::vector<unsigned short>{0, 1, 2, 1, 3, 2}));
}

TEST_F(PSDLayerTest, OpacityAndGeometryComeFromTheRecord)
{
    const PSDLayer full(layer, 0.0f, true);
    EXPECT_FLOAT_EQ(full.getOpacity(), 1.0f);
    const PSDLayer faded(document.findLayer("faded"), 0.0f, true);
    // The record's opacity is a byte: 128 / 255 = 0.50196.
    EXPECT_NEAR(faded.getOpacity(), 0.50196f, 1e-5f);

    EXPECT_EQ(full.record(), layer);
    EXPECT_EQ(full.getLeft(), 5);
    EXPECT_EQ(full.getTop(), 7);
    EXPECT_EQ(full.getRight(), 11);
    EXPECT_EQ(full.getBottom(), 11);
    // The move is an offset, and the quad reads its edges from the record on each call: left
    // becomes 5 + 10 = 15 and bottom 11 + 20 = 31, while the size stays.
    layer->move(10, 20);
    EXPECT_EQ(full.getLeft(), 15);
    EXPECT_EQ(full.getBottom(), 31);
    EXPECT_EQ(full.getWidth(), 6);
    EXPECT_EQ(full.getHeight(), 4);
}

TEST_F(PSDLayerTest, QuadsOfOneLayerHaveTexturesOfTheirOwn)
{
    const PSDLayer a(layer, 0.0f, true);
    const PSDLayer b(layer, 0.0f, true);
    // Layer textures aren't shared through the pool's cache, even for the same record.
    EXPECT_NE(a.textureId(), b.textureId());
}

TEST_F(PSDLayerTest, DestroyedQuadDeletesItsBuffersAndReleasesItsTexture)
{
    unsigned texture;
    {
        const PSDLayer quad(layer, 0.0f, true);
        texture = quad.textureId();
        EXPECT_EQ(device.buffers.size(), 2u);
    }
    // Buffers go at once with the quad, but its texture is only queued and lives until the pool's
    // next deletePendingTextures().
    EXPECT_TRUE(device.buffers.empty());
    EXPECT_EQ(device.textures.count(int(texture)), 1u);
    TexturePool::instance()->deletePendingTextures();
    EXPECT_EQ(device.textures.count(int(texture)), 0u);
}

TEST_F(PSDLayerTest, QuadWithoutRecordHasNoGeometryAndMakesNothing)
{
    {
        // The inner scope makes the destructor run before the checks below, so they also cover
        // destroying a quad that owns nothing.
        const PSDLayer none;
        EXPECT_EQ(none.record(), nullptr);
        EXPECT_EQ(none.textureId(), 0u);
        EXPECT_EQ(none.getOpacity(), 0.0f);
        EXPECT_EQ(none.getWidth(), 0);
        EXPECT_EQ(none.getRight(), 0);
    }
    EXPECT_TRUE(device.textures.empty());
    EXPECT_TRUE(device.buffers.empty());
}

TEST_F(PSDLayerTest, EmptyGroupMarkerLayerStillBuildsAQuad)
{
    PsdWriter writer(8, 8);
    // No rectangle or pixels are set, so the quad has zero width but still gets its vertex and
    // index buffer.
    PsdWriter::Layer marker;
    marker.name = "marker";
    marker.section = 3;
    writer.addLayer(marker);
    PSD groups;
    ASSERT_TRUE(groups.load(writePsd("marker.psd", writer).c_str()));
    const PSDLayer quad(groups.layer(0), 0.0f, true);
    EXPECT_EQ(quad.getWidth(), 0);
    EXPECT_EQ(device.buffers.size(), 2u);
}

}
