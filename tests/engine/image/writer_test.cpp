#include "ImageFixtures.h"

#include "engine/image/Image.h"
#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"
#include "tools/imagewriter/PsdWriter.h"
#include "tools/imagewriter/TgaWriter.h"

#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

namespace {

// Rows longer than one packet: a long run, then a long stretch without repeats.
std::vector<uint32_t> longRows(int width, int height)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels.push_back(x < 200 ? 0xFF0000FFu + unsigned(y) : 0xFF000000u | unsigned(x * 7919 + y));
    }
    return pixels;
}

// A canvas of the given size holding one PackBits layer of the pixels at the
// given place, written and read back; the layer's pixels as read.
std::vector<uint32_t> throughPsd(const char *name, QSize canvas, QRect place, const std::vector<uint32_t> &pixels)
{
    PsdWriter psd(canvas.width(), canvas.height());
    PsdWriter::Layer layer;
    layer.name = name;
    layer.left = place.left();
    layer.top = place.top();
    layer.right = place.left() + place.width();
    layer.bottom = place.top() + place.height();
    layer.packBits = true;
    layer.pixels = pixels;
    psd.addLayer(layer);
    const std::string path = tempStem(name) + ".psd";
    PSD read;
    if (!psd.save(path) || !read.load(path.c_str()) || read.layerCount() != 1)
        return {};
    return pixelsOf(*read.layer(0)->image());
}

TEST(ImageWriters, RowsLongerThanOnePacketRoundTrip)
{
    const std::vector<uint32_t> pixels = longRows(331, 3);

    TgaWriter tga(331, 3, pixels);
    tga.setRunLength(true);
    ASSERT_TRUE(tga.save(tempStem("long.tga")));
    EXPECT_EQ(pixelsOf(Image(tempStem("long").c_str())), pixels);

    EXPECT_EQ(throughPsd("long", QSize(331, 3), QRect(0, 0, 331, 3), pixels), pixels);
}

// One sample, then a pair, over and over: PackBits' costliest input, two bytes
// for every three samples more than the row holds. The layer also reaches past
// the canvas on every side, which the merged image must leave out.
TEST(ImageWriters, TheCostliestRowsRoundTripFromALayerLargerThanItsCanvas)
{
    const int width = 301, height = 4;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels.push_back(0xFF000000u | unsigned((x - (x % 3 == 2)) * 37 + y));
    }
    EXPECT_EQ(throughPsd("costly", QSize(width - 6, height - 2), QRect(-3, -1, width, height), pixels), pixels);
}

// The writers refuse what the readers could not take back.
TEST(ImageWriters, RefuseWhatCannotBeStored)
{
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> many(257);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = 0xFF000000u | unsigned(i);
    TgaWriter palette(257, 1, many);
    palette.setKind(TgaWriter::ColourMapped);
    EXPECT_FALSE(palette.encode(&bytes));
    TgaWriter eightBit(1, 1, {0});
    eightBit.setDepth(8);
    EXPECT_FALSE(eightBit.encode(&bytes));
    EXPECT_FALSE(TgaWriter(2, 2, {0}).encode(&bytes));
    EXPECT_FALSE(TgaWriter(16385, 1, std::vector<uint32_t>(16385)).encode(&bytes));

    PsdWriter::Layer good;
    good.name = "ok";
    good.right = good.bottom = 1;
    good.pixels = {0};
    std::vector<PsdWriter::Layer> bad(4, good);
    bad[0].name = std::string(256, 'x');
    bad[1].channels = 5;
    bad[2].opacity = 256;
    bad[3].pixels = {};
    for (const PsdWriter::Layer &layer : bad) {
        PsdWriter writer(4, 4);
        writer.addLayer(layer);
        EXPECT_FALSE(writer.encode(&bytes));
    }
    PsdWriter writer(4, 4);
    writer.addLayer(good);
    EXPECT_TRUE(writer.encode(&bytes));
}

}
