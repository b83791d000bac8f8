/*
 * Checks the layered PSD reader against three sources of documents: those PsdWriter encodes, those
 * craftedPsd() assembles from raw channels, and those damaged byte by byte. Each goes through a
 * temporary file into PSD::load, after which the tests compare layer records, pixels and captured
 * warnings. The menu document from menuLayers() serves both as the good case and as the base for
 * damage, so its layer order, sizes and byte offsets are relied on in several tests.
 */
#include "ImageFixtures.h"

#include "engine/image/Image.h"
#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"
#include "tests/common/MessageCapture.h"
#include "tools/imagewriter/ByteBuffer.h"
#include "tools/imagewriter/PsdWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The pattern fills exactly the given rectangle, with edges in the order top, left, bottom, right;
// the alpha argument goes to patternPixels().
PsdWriter::Layer layer(const std::string &name, int top, int left, int bottom, int right, unsigned alpha)
{
    PsdWriter::Layer l;
    l.name = name;
    l.top = top;
    l.left = left;
    l.bottom = bottom;
    l.right = right;
    l.pixels = patternPixels(right - left, bottom - top, alpha);
    return l;
}

// What the reader should return for a written layer. Three channels carry no alpha, so those
// pixels become opaque; with alpha, a fully transparent pixel loses its colour, as 0x00FFFFFF
// becomes 0.
std::vector<uint32_t> expectedPixels(const PsdWriter::Layer &l)
{
    std::vector<uint32_t> pixels;
    for (uint32_t p : l.pixels) {
        if (l.channels == 3)
            pixels.push_back(p | 0xFF000000u);
        else
            pixels.push_back((p >> 24) == 0 ? 0 : p);
    }
    return pixels;
}

// A menu document of every kind of layer: a PackBits layer with transparency,
// a plain RGB layer, a hidden layer and an empty group marker.
std::vector<PsdWriter::Layer> menuLayers()
{
    // Seven pixels wide and six high, so index 7 begins the second row; the pixel changes below
    // depend on that width.
    PsdWriter::Layer button = layer("button_start_active", 3, 5, 9, 12, 0xC0);
    button.packBits = true;
    button.opacity = 200;
    button.unicodeName = "button_start_active with a longer unicode name";
    // Runs for the encoder, and transparent pixels that still carry colour.
    for (int x = 0; x < 7; ++x)
        button.pixels[x] = 0xFF336699u;
    // Index 8 is row 1, column 1, the pixel that the read-back test looks up by position.
    button.pixels[8] = 0x00FFFFFFu;
    button.pixels[9] = 0x00000001u;

    // The 0x11 alpha is not written because the layer has only three channels, so it must come
    // back as 0xFF.
    PsdWriter::Layer background = layer("background", 0, 0, 10, 16, 0x11);
    background.channels = 3;

    // Reaches above the canvas and past its right edge, which must cut neither the rectangle nor
    // the pixels.
    PsdWriter::Layer hidden = layer("label_hint", -2, 14, 1, 20, 0x80);
    hidden.hidden = true;
    hidden.opacity = 17;

    PsdWriter::Layer group = layer("</Layer group>", 0, 0, 0, 0, 0xFF);
    group.section = 3;
    // Tests rely on this order: background is the first record in the file and button is layer 3.
    return { background, group, hidden, button };
}

std::string writeMenu(const std::string &file, bool negative)
{
    PsdWriter writer(16, 10);
    for (const PsdWriter::Layer &l : menuLayers())
        writer.addLayer(l);
    writer.setNegativeLayerCount(negative);
    std::vector<uint8_t> bytes;
    // An ASSERT would not compile here, since it returns without a value; a failed encoding is
    // reported and the caller goes on.
    EXPECT_TRUE(writer.encode(&bytes));
    return writeTempFile(file, bytes);
}

TEST(PSD, GeneratedDocumentReadsBackExactly)
{
    // The sign of the stored layer count must make no difference to what is read.
    for (bool negative : { true, false }) {
        SCOPED_TRACE(negative ? "negative count" : "positive count");
        PSD psd;
        ASSERT_TRUE(psd.load(writeMenu(negative ? "menu_negative.psd" : "menu.psd", negative).c_str()));
        EXPECT_EQ(psd.width(), 16);
        EXPECT_EQ(psd.height(), 10);
        const std::vector<PsdWriter::Layer> layers = menuLayers();
        ASSERT_EQ(psd.layerCount(), int(layers.size()));
        for (int i = 0; i < psd.layerCount(); ++i) {
            const PsdWriter::Layer &written = layers[size_t(i)];
            const PSDLayerRecord *read = psd.layer(i);
            SCOPED_TRACE(written.name);
            EXPECT_STREQ(read->name(), written.name.c_str());
            EXPECT_EQ(read->top, written.top);
            EXPECT_EQ(read->left, written.left);
            EXPECT_EQ(read->bottom, written.bottom);
            EXPECT_EQ(read->right, written.right);
            EXPECT_EQ(read->opacity(), written.opacity);
            EXPECT_EQ(read->isVisible(), !written.hidden);
            ASSERT_NE(read->image(), nullptr);
            EXPECT_EQ(read->image()->width(), read->width());
            EXPECT_EQ(read->image()->height(), read->height());
            const std::vector<uint32_t> expected = expectedPixels(written);
            EXPECT_EQ(pixelsOf(*read->image()), expected);
            // The group marker has no pixels, and all_of is true for an empty range, so an empty
            // layer is expected to be opaque.
            EXPECT_EQ(read->isOpaque(),
                      std::all_of(expected.begin(), expected.end(), [](uint32_t p) { return p >> 24 == 255; }));
        }
        // The button's transparent white pixel, written as 0x00FFFFFF, must read as plain 0.
        EXPECT_EQ(psd.layer(3)->image()->scanline(1)[1], 0u);
    }
}

TEST(PSD, FindLayerReturnsFirstOfSharedName)
{
    PsdWriter writer(4, 4);
    writer.addLayer(layer("twin", 0, 0, 1, 1, 0xFF));
    writer.addLayer(layer("twin", 1, 1, 3, 3, 0xFF));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.encode(&bytes));
    PSD psd;
    ASSERT_TRUE(psd.load(writeTempFile("twins.psd", bytes).c_str()));
    EXPECT_EQ(psd.findLayer("twin"), psd.layer(0));
    // A leading part of a name must not match, only the whole of it.
    EXPECT_EQ(psd.findLayer("twi"), nullptr);
    EXPECT_EQ(psd.findLayer("nobody"), nullptr);
}

TEST(PSD, RecordsMoveKeepingTheirSize)
{
    PSD psd;
    ASSERT_TRUE(psd.load(writeMenu("moved.psd", false).c_str()));
    PSDLayerRecord *record = psd.findLayer("button_start_active");
    ASSERT_NE(record, nullptr);
    // move() adds to the position: left 5 + 10 = 15 and top 3 + 20 = 23.
    record->move(10, 20);
    EXPECT_EQ(record->left, 15);
    EXPECT_EQ(record->top, 23);
    // The setters take an absolute edge and shift the opposite one along: width 7 puts right at -4
    // + 7 = 3, height 6 puts bottom at 2 + 6 = 8.
    record->setLeft(-4);
    record->setTop(2);
    EXPECT_EQ(record->left, -4);
    EXPECT_EQ(record->right, 3);
    EXPECT_EQ(record->top, 2);
    EXPECT_EQ(record->bottom, 8);
    record->setVisible(false);
    EXPECT_FALSE(record->isVisible());
    record->setVisible(true);
    EXPECT_TRUE(record->isVisible());
}

TEST(PSD, MissingFileAndReloadKeepNoStaleLayers)
{
    PSD psd;
    {
        // The capture ends with this block, so it sees the warnings of the first load alone.
        MessageCapture messages;
        EXPECT_FALSE(psd.load(tempStem("absent.psd").c_str()));
        EXPECT_EQ(
            messages.warnings(), QStringList{QString::fromStdString(tempStem("absent.psd")) + ": file not found"});
    }
    EXPECT_EQ(psd.layerCount(), 0);
    ASSERT_TRUE(psd.load(writeMenu("first.psd", false).c_str()));
    EXPECT_EQ(psd.layerCount(), 4);
    // A load that fails after a good one must also drop the four layers read before.
    EXPECT_FALSE(psd.load(tempStem("absent.psd").c_str()));
    EXPECT_EQ(psd.layerCount(), 0);
}

TEST(PSD, DocumentWithoutLayerSectionHasNoLayers)
{
    ByteBuffer file;
    // Builds the header by hand for a 2 x 2 picture of three 8-bit channels.
    file.appendBytes(std::string("8BPS"));
    file.appendU16BE(1);
    file.appendZeros(6);
    file.appendU16BE(3);
    file.appendU32BE(2);
    file.appendU32BE(2);
    file.appendU16BE(8);
    file.appendU16BE(3);
    file.appendZeros(12); // colour mode data, resources and layer section all empty
    // The merged image, whose first bytes must not be taken for a layer count.
    file.appendU16BE(0);
    // Two by two pixels in three channels make twelve samples.
    for (int i = 0; i < 12; ++i)
        file.appendU8(0xFF);
    PSD psd;
    EXPECT_TRUE(psd.load(writeTempFile("flat.psd", file.bytes()).c_str()));
    EXPECT_EQ(psd.layerCount(), 0);
}

// Gives a braced list its vector type where it stands inside a channel's initialiser.
std::vector<uint8_t> raw(std::vector<uint8_t> samples)
{
    return samples;
}

// One crafted layer and the pixels it should give. Each channel lists its id, its compression and
// its stored bytes; id -1 is alpha, and 0, 1 and 2 are red, green and blue. The name serves as
// file name and test name, so it must keep to letters, digits and underscores.
struct Layout
{
    const char *name;
    std::vector<CraftedChannel> channels;
    std::vector<uint32_t> expected;
};

// GoogleTest finds this through the argument's namespace and prints the name in place of the raw
// bytes.
void PrintTo(const Layout &param, std::ostream *out)
{
    *out << param.name;
}

class PsdChannelLayoutTest : public ::testing::TestWithParam<Layout>
{
};

// Two-pixel layers with channel layouts that the writer never makes.
TEST_P(PsdChannelLayoutTest, BuildsPixelsFromTheKnownChannels)
{
    const Layout &l = GetParam();
    PSD psd;
    // Top 4, left 6, bottom 5 and right 8 make one row of two pixels.
    ASSERT_TRUE(psd.load(writeTempFile(std::string(l.name) + ".psd", craftedPsd(4, 6, 5, 8, l.channels)).c_str()));
    ASSERT_EQ(psd.layerCount(), 1);
    EXPECT_STREQ(psd.layer(0)->name(), "lay");
    EXPECT_EQ(pixelsOf(*psd.layer(0)->image()), l.expected);
}

// The mask's six samples must affect neither colour nor alpha. Of repeated channels the first
// counts, so red is 1 and 2, not 7 and 7, and unknown ids are passed over. A missing colour reads
// as 0 and a missing alpha as 255, which makes a layer without channels opaque black. In
// packbits_rows the green byte 0x80 does nothing and 0xFF repeats 0x11 twice.
INSTANTIATE_TEST_SUITE_P(Channels, PsdChannelLayoutTest, ::testing::Values(
    Layout{ "mask_as_fifth", { { -1, 0, raw({ 255, 128 }) }, { 0, 0, raw({ 1, 2 }) }, { 1, 0, raw({ 3, 4 }) },
                               { 2, 0, raw({ 5, 6 }) }, { -2, 0, raw({ 9, 9, 9, 9, 9, 9 }) } },
            { 0xFF010305u, 0x80020406u } },
    Layout{ "many_and_repeated", { { 0, 0, raw({ 1, 2 }) }, { 0, 0, raw({ 7, 7 }) }, { 1, 0, raw({ 3, 4 }) },
                                   { 2, 0, raw({ 5, 6 }) }, { 3, 0, raw({ 8, 8 }) }, { -3, 0, raw({ 8 }) },
                                   { -1, 0, raw({ 255, 0 }) } },
            { 0xFF010305u, 0 } },
    Layout{ "missing_colour", { { -1, 0, raw({ 16, 32 }) }, { 0, 0, raw({ 1, 2 }) } },
            { 0x10010000u, 0x20020000u } },
    Layout{ "no_channels", {}, { 0xFF000000u, 0xFF000000u } },
    // A zip-compressed channel is passed over by its stored length and counts as missing.
    Layout{ "unknown_compression", { { 0, 0, raw({ 1, 2 }) }, { 1, 2, raw({ 0x78, 0x9C, 1, 2, 3 }) },
                                     { 2, 0, raw({ 5, 6 }) } },
            { 0xFF010005u, 0xFF020006u } },
    // Row counts 2 and 2; 0xFD repeats the next byte four times, kept to the row's two samples.
    Layout{ "packbits_rows", { { 0, 1, raw({ 0, 4, 0xFD, 0x7F, 0x01, 0x0A, 0x0B }) },
                               { 1, 1, raw({ 0, 3, 0x80, 0xFF, 0x11 }) }, { 2, 0, raw({ 5, 6 }) } },
            { 0xFF7F1105u, 0xFF7F1106u } }),
    [](const ::testing::TestParamInfo<Layout> &info) { return std::string(info.param.name); });

// A 5 x 9 layer, opaque but for one pixel: in the first sixteen, at the end of
// a sixteen, and among the last nine, which are taken one by one.
TEST(PSD, OneTranslucentPixelAnywhereMakesTheLayerNotOpaque)
{
    // The layer has 45 pixels, so 44 is the last index; -1 changes nothing and covers the opaque
    // case.
    for (int translucent : { -1, 0, 15, 16, 31, 44 }) {
        SCOPED_TRACE(translucent);
        PsdWriter::Layer l = layer("panel", 0, 0, 5, 9, 0xFF);
        // An alpha of 0xFE is only one short of full, and that must already be enough.
        if (translucent >= 0)
            l.pixels[size_t(translucent)] = 0xFE102030u;
        PsdWriter writer(9, 5);
        writer.addLayer(l);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.encode(&bytes));
        PSD psd;
        ASSERT_TRUE(psd.load(writeTempFile("opaque.psd", bytes).c_str()));
        EXPECT_EQ(psd.layer(0)->isOpaque(), translucent < 0);
        EXPECT_EQ(pixelsOf(*psd.layer(0)->image()), l.pixels);
    }
}

TEST(PSD, PackBitsRunOfFourFillsARow)
{
    // Red has one row of two stored bytes, where 0xFD repeats 0x7F four times and so fills the
    // four columns exactly. Green and blue are stored raw as zeros.
    const std::vector<CraftedChannel> channels = {
        { 0, 1, raw({ 0, 2, 0xFD, 0x7F }) }, { 1, 0, raw({ 0, 0, 0, 0 }) }, { 2, 0, raw({ 0, 0, 0, 0 }) } };
    PSD psd;
    ASSERT_TRUE(psd.load(writeTempFile("run4.psd", craftedPsd(0, 0, 1, 4, channels)).c_str()));
    EXPECT_EQ(pixelsOf(*psd.layer(0)->image()), std::vector<uint32_t>(4, 0xFF7F0000u));
}

TEST(PSD, LayerTooLargeForTheFileIsRefused)
{
    // No channel data at all, so only the rectangle can be measured against the file.
    PSD psd;
    // The rectangle claims 900 million pixels in a file that holds next to nothing.
    EXPECT_FALSE(psd.load(writeTempFile("vast.psd", craftedPsd(0, 0, 30000, 30000, {})).c_str()));
    EXPECT_EQ(psd.layerCount(), 0);
    // The same document with a 30 x 30 rectangle loads, so it is the size that matters and not the
    // lack of channels.
    EXPECT_TRUE(psd.load(writeTempFile("small.psd", craftedPsd(0, 0, 30, 30, {})).c_str()));
}

// The menu document with a few bytes of image resources, and a layer of one
// colour that packs 64 samples into two bytes: every section has a length to cut.
std::vector<uint8_t> sectionedDocument()
{
    PsdWriter writer(64, 32);
    for (const PsdWriter::Layer &l : menuLayers())
        writer.addLayer(l);
    PsdWriter::Layer plain = layer("background_plain", 0, 0, 32, 64, 0xFF);
    std::fill(plain.pixels.begin(), plain.pixels.end(), 0xFF204060u);
    plain.packBits = true;
    writer.addLayer(plain);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writer.encode(&bytes));
    // The resources' length stands at 30.
    const std::vector<uint8_t> resources = { 0, 0, 0, 6, '8', 'B', 'I', 'M', 4, 4 };
    // Replaces the four-byte length of 0 with a length of 6 and six bytes of content, which moves
    // everything after it by six bytes.
    bytes.erase(bytes.begin() + 30, bytes.begin() + 34);
    bytes.insert(bytes.begin() + 30, resources.begin(), resources.end());
    return bytes;
}

// However short a cut leaves the file, the one line says where it ends.
TEST(PSD, EveryCutSaysWhereTheFileEnds)
{
    const std::vector<uint8_t> whole = sectionedDocument();
    {
        // The uncut document must load with its five layers first; otherwise the failures below
        // would prove nothing.
        PSD psd;
        ASSERT_TRUE(psd.load(writeTempFile("sectioned.psd", whole).c_str()));
        ASSERT_EQ(psd.layerCount(), 5);
    }
    const std::string file = tempStem("cut.psd");
    // Runs from an empty file to one that lacks a single byte, so a cut falls inside every field
    // and between all of them.
    for (size_t length = 0; length < whole.size(); ++length) {
        writeTempFile("cut.psd", std::vector<uint8_t>(whole.begin(), whole.begin() + long(length)));
        PSD psd;
        MessageCapture messages;
        ASSERT_FALSE(psd.load(file.c_str())) << length;
        // Joining the warnings makes any additional line break the comparison, so exactly one
        // message is allowed.
        ASSERT_EQ(messages.warnings().join('\n').toStdString(),
                  file + ": ends at byte " + std::to_string(length) + ", short of what it declares");
    }
}

// Either is for damage that the reader may refuse or get past; the layers it then reports are
// still checked.
enum Outcome { Fails, Loads, Either };

// A file is shortened first and overwritten afterwards. As a cut of 0 keeps everything, the
// shortest file a case can ask for has one byte.
struct Damage
{
    const char *name;
    size_t cut;     // bytes kept, 0 for all
    size_t offset;  // first byte overwritten
    std::vector<uint8_t> bytes;
    Outcome outcome;
};

// Offsets in the written menu document: 26 colour mode data length, 30 resources
// length, 34 layer section length, 38 layer information length, 42 layer count,
// 44 the first record (rectangle, then 60 its channel count, 62 its channels).
TEST(PSD, DamagedDocumentsFailCleanly)
{
    PsdWriter writer(16, 10);
    for (const PsdWriter::Layer &l : menuLayers())
        writer.addLayer(l);
    std::vector<uint8_t> good;
    ASSERT_TRUE(writer.encode(&good));
    // The merged image closes the document with two bytes and 3 * 16 * 10 samples, 482 bytes in
    // all, so this is the offset where it starts.
    const size_t merged = good.size() - 2 - 3 * 16 * 10;

    // Numbers are big-endian. The rectangle's bottom stands at 52 and its right edge at 56:
    // 0xFFFFFFF0 is -16, which puts the bottom above the top, and 0x7530 is 30000. A layer count
    // of 0x8000 is -32768, whose positive value does not fit in 16 bits. A channel entry is a
    // two-byte id at 62 and a four-byte length at 64, so the last case changes both.
    const Damage cases[] = {
        { "empty", 1, 0, {}, Fails },
        { "in_header", 20, 0, {}, Fails },
        { "before_layers", 43, 0, {}, Fails },
        { "in_first_record", 70, 0, {}, Fails },
        { "in_channel_data", merged - 40, 0, {}, Fails },
        { "in_merged_image", merged + 20, 0, {}, Fails },
        { "last_byte_gone", good.size() - 1, 0, {}, Fails },
        { "lying_colour_data", 0, 26, { 0x7F, 0xFF, 0xFF, 0xFF }, Fails },
        { "negative_resources", 0, 30, { 0x80, 0, 0, 0 }, Fails },
        { "lying_layer_count", 0, 42, { 0x7F, 0xFF }, Fails },
        { "most_negative_count", 0, 42, { 0x80, 0x00 }, Fails },
        { "upside_down_rectangle", 0, 52, { 0xFF, 0xFF, 0xFF, 0xF0 }, Fails },
        { "huge_rectangle", 0, 52, { 0x00, 0x00, 0x75, 0x30 }, Fails },
        { "wide_rectangle", 0, 56, { 0x7F, 0xFF, 0xFF, 0xFF }, Fails },
        { "lying_channel_count", 0, 60, { 0xFF, 0xFF }, Fails },
        { "lying_channel_length", 0, 64, { 0x7F, 0xFF, 0xFF, 0xFF }, Either },
        { "channel_id_out_of_range", 0, 62, { 0x80, 0x00 }, Either },
        { "skipped_channel_of_negative_length", 0, 62, { 0x80, 0x00, 0x80, 0x00, 0x00, 0x00 }, Fails },
    };
    for (const Damage &damage : cases) {
        SCOPED_TRACE(damage.name);
        // Each case works on a fresh copy, so damage does not add up.
        std::vector<uint8_t> bytes = good;
        if (damage.cut)
            bytes.resize(damage.cut);
        for (size_t i = 0; i < damage.bytes.size(); ++i)
            bytes[damage.offset + i] = damage.bytes[i];
        PSD psd;
        MessageCapture messages;
        const std::string file = writeTempFile(std::string("damaged_") + damage.name + ".psd", bytes);
        const bool loaded = psd.load(file.c_str());
        if (damage.outcome != Either)
            EXPECT_EQ(loaded, damage.outcome == Loads);
        if (!loaded) {
            EXPECT_EQ(psd.layerCount(), 0);
            // Said once, naming the file.
            ASSERT_EQ(messages.warnings().size(), 1);
            EXPECT_TRUE(messages.warnings()[0].contains(QString::fromStdString(file) + ": "))
                << messages.warnings()[0].toStdString();
        }
        // Whatever did load must have images that match their rectangles in pixel count; after a
        // failure there are no layers and the loop does nothing.
        for (int i = 0; i < psd.layerCount(); ++i)
            EXPECT_EQ(psd.layer(i)->image()->width() * psd.layer(i)->image()->height(),
                      psd.layer(i)->width() * psd.layer(i)->height());
    }
}

}
