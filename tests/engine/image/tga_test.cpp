/*
 * Checks the TGA reader by writing bytes to a temp file, loading them through the stem and
 * comparing result, size and pixels. Three parameterised suites cover pictures made by the writer,
 * files laid out by hand, and headers that must be refused. Separate tests cover unusable names,
 * the path an Image records, and damaged files. A successful load returns 32; a refused one
 * returns 0 but still hands over a 1 x 1 white picture, so the helpers can copy and free the
 * pixels the same way in both cases.
 */
#include "ImageFixtures.h"

#include "engine/core/LargeBlock.h"
#include "engine/image/Image.h"
#include "engine/image/Tga.h"
#include "tests/common/MessageCapture.h"
#include "tools/imagewriter/TgaWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const uint32_t White = 0xFFFFFFFFu;

struct Loaded
{
    // Starts at -1, which is neither the 32 of a loaded file nor the 0 of a refused one.
    int result = -1;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Takes a path without ".tga". The pixels are copied into the vector so that the reader's block
// can be freed here and no test has to own it.
Loaded loadStem(const std::string &stem)
{
    Loaded loaded;
    unsigned *pixels = nullptr;
    loaded.result = loadTga(stem.c_str(), &pixels, &loaded.width, &loaded.height);
    const size_t count = size_t(loaded.width) * loaded.height;
    loaded.pixels.assign(pixels, pixels + count);
    freeLarge(pixels, count * sizeof(unsigned));
    return loaded;
}

// The name gets the extension for writing and goes without it for loading. Cases need different
// stems to keep their files apart.
Loaded loadBytes(const std::string &stem, const std::vector<uint8_t> &bytes)
{
    writeTempFile(stem + ".tga", bytes);
    return loadStem(tempStem(stem));
}

// The defaults describe an uncompressed 32-bit true-colour picture of one pixel, stored top row
// first (descriptor bit 0x20), with no colour map and no id.
struct Header
{
    int type = 2;
    int width = 1;
    int height = 1;
    int depth = 32;
    int descriptor = 0x20;
    int mapType = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    int idLength = 0;
};

// Lays out the 18-byte header with 16-bit values low byte first, then the body as given. Nothing
// is checked against the body, so a header may contradict it. A width of 16385 (0x4001) becomes
// the bytes 0x01, 0x40.
std::vector<uint8_t> tga(const Header &h, const std::vector<uint8_t> &body)
{
    std::vector<uint8_t> bytes = {
        uint8_t(h.idLength), uint8_t(h.mapType), uint8_t(h.type), 0, 0,
        uint8_t(h.mapLength), uint8_t(h.mapLength >> 8), uint8_t(h.mapEntryBits), 0, 0, 0, 0,
        uint8_t(h.width), uint8_t(h.width >> 8), uint8_t(h.height), uint8_t(h.height >> 8),
        uint8_t(h.depth), uint8_t(h.descriptor)
    };
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// A 9 x 4 picture with runs for the encoder and colours of every kind of alpha.
std::vector<uint32_t> testPicture()
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 4; ++y) {
        // Columns 0 to 4 share one colour per row and form a run. In columns 5 to 8 the shift
        // drops the bits of x * 40 above 255, which makes the alphas 200, 240, 24 and 64, on both
        // sides of the 16-bit format's threshold of 128.
        for (int x = 0; x < 9; ++x) {
            if (x < 5)
                pixels.push_back(0xFF204080u + unsigned(y));
            else
                pixels.push_back(unsigned(x * 40) << 24 | unsigned(x * 20) << 16 | unsigned(y * 60) << 8 | unsigned(x + 3 * y));
        }
    }
    return pixels;
}

// One way of writing the same picture. paletteBits only matters to the colour-mapped kind.
struct Variant
{
    const char *name;
    TgaWriter::Kind kind;
    int depth;
    int paletteBits;
    bool runLength;
    bool topDown;
};

// Gives what is left of a source pixel after a trip through the variant's storage format. Run
// length and row order are not consulted, because neither may change a pixel.
uint32_t expectedPixel(const Variant &v, uint32_t p)
{
    const unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    if (v.kind == TgaWriter::Greyscale) {
        // The integer mean of the three channels: 0xFF204080 gives (32 + 64 + 128) / 3 = 74, so
        // 0xFF4A4A4A. The source alpha is lost.
        const unsigned grey = (r + g + b) / 3;
        return 0xFF000000u | grey << 16 | grey << 8 | grey;
    }
    if (v.kind == TgaWriter::ColourMapped)
        return v.paletteBits == 24 ? (p | 0xFF000000u) : p;
    // Five bits per channel survive, so 0xFF204081 comes back as 0xFF204080. Alpha shrinks to one
    // bit that reads back as 0 or 255.
    if (v.depth == 16)
        return (a >= 128 ? 0xFF000000u : 0) | (p & 0xF8F8F8u);
    if (v.depth == 24)
        return p | 0xFF000000u;
    return p;
}

// GoogleTest finds this overload by the parameter's type and prints the name in place of the raw
// bytes.
void PrintTo(const Variant &param, std::ostream *out)
{
    *out << param.name;
}

class TgaVariantTest : public ::testing::TestWithParam<Variant>
{
};

TEST_P(TgaVariantTest, WrittenPictureReadsBack)
{
    const Variant &v = GetParam();
    TgaWriter writer(9, 4, testPicture());
    writer.setKind(v.kind);
    writer.setDepth(v.depth);
    writer.setPaletteEntryBits(v.paletteBits);
    writer.setRunLength(v.runLength);
    writer.setTopDown(v.topDown);
    // A non-empty id shifts everything after the header, so the pixels only match if the reader
    // skips it.
    writer.setId("made by the tests");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.encode(&bytes));

    const Loaded loaded = loadBytes(v.name, bytes);
    // These assertions stop the test before the loop, which indexes the loaded pixels by the
    // source's count.
    ASSERT_EQ(loaded.result, 32);
    ASSERT_EQ(loaded.width, 9);
    ASSERT_EQ(loaded.height, 4);
    const std::vector<uint32_t> source = testPicture();
    for (size_t i = 0; i < source.size(); ++i)
        EXPECT_EQ(loaded.pixels[i], expectedPixel(v, source[i])) << "pixel " << i;
}

// The lambda turns each name into part of the test's name, so names must be unique and hold only
// letters, digits and underscores. The name is also the stem of the temp file.
INSTANTIATE_TEST_SUITE_P(Variants, TgaVariantTest, ::testing::Values(
    Variant{ "true32_bottom_up", TgaWriter::TrueColour, 32, 32, false, false },
    Variant{ "true32_rle_top_down", TgaWriter::TrueColour, 32, 32, true, true },
    Variant{ "true24_bottom_up", TgaWriter::TrueColour, 24, 32, false, false },
    Variant{ "true24_rle_bottom_up", TgaWriter::TrueColour, 24, 32, true, false },
    Variant{ "true16_top_down", TgaWriter::TrueColour, 16, 32, false, true },
    Variant{ "true16_rle_bottom_up", TgaWriter::TrueColour, 16, 32, true, false },
    Variant{ "palette32_rle", TgaWriter::ColourMapped, 8, 32, true, false },
    Variant{ "palette24_raw", TgaWriter::ColourMapped, 8, 24, false, true },
    Variant{ "grey_raw", TgaWriter::Greyscale, 8, 32, false, false },
    Variant{ "grey_rle", TgaWriter::Greyscale, 8, 32, true, true }),
    [](const ::testing::TestParamInfo<Variant> &info) { return std::string(info.param.name); });

// A file given as header and raw body, with the exact pixels it has to decode to, top row first
// whatever the storage order.
struct Crafted
{
    const char *name;
    Header header;
    std::vector<uint8_t> body;
    std::vector<uint32_t> expected;
};

void PrintTo(const Crafted &param, std::ostream *out)
{
    *out << param.name;
}

class TgaCraftedTest : public ::testing::TestWithParam<Crafted>
{
};

TEST_P(TgaCraftedTest, DecodesToExpectedPixels)
{
    const Crafted &c = GetParam();
    const Loaded loaded = loadBytes(c.name, tga(c.header, c.body));
    ASSERT_EQ(loaded.result, 32);
    ASSERT_EQ(loaded.width, c.header.width);
    ASSERT_EQ(loaded.height, c.header.height);
    EXPECT_EQ(loaded.pixels, c.expected);
}

Header header(int type, int width, int height, int depth, int descriptor)
{
    Header h;
    h.type = type;
    h.width = width;
    h.height = height;
    h.depth = depth;
    h.descriptor = descriptor;
    return h;
}

Header withMap(Header h, int mapType, int length, int bits)
{
    h.mapType = mapType;
    h.mapLength = length;
    h.mapEntryBits = bits;
    return h;
}

// Repeats a whole byte group, such as one pixel or one map entry, to fill a body.
std::vector<uint8_t> repeated(std::vector<uint8_t> bytes, int times)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Opaque colours as 0xAARRGGBB. In the file bodies the bytes run blue, green, red, so Red is
// stored as 0, 0, 255.
const uint32_t Red = 0xFFFF0000u, Green = 0xFF00FF00u, Blue = 0xFF0000FFu;

// A packet's first byte holds the pixel count less one in its low seven bits, and the top bit
// marks a run: 0x85 is a run of 6, 0x03 four raw pixels, 0x81 a run of 2. In the case that crosses
// rows, the stored order is red, red, green, then green, blue, blue; bottom-up storage puts the
// second triple on top. Sixteen-bit pixels are stored low byte first, so 0xFF, 0x7F is 0x7FFF,
// whose clear top bit gives alpha 0.
INSTANTIATE_TEST_SUITE_P(Files, TgaCraftedTest, ::testing::Values(
    // File rows red then green, stored bottom row first.
    Crafted{ "bottom_up", header(2, 2, 2, 24, 0), { 0, 0, 255, 0, 0, 255, 0, 255, 0, 0, 255, 0 },
             { Green, Green, Red, Red } },
    Crafted{ "top_down", header(2, 2, 2, 24, 0x20), { 0, 0, 255, 0, 0, 255, 0, 255, 0, 0, 255, 0 },
             { Red, Red, Green, Green } },
    Crafted{ "one_run_fills_two_rows", header(10, 3, 2, 24, 0x20), { 0x85, 255, 0, 0 },
             { Blue, Blue, Blue, Blue, Blue, Blue } },
    // A raw packet of four pixels, then a run of two, both crossing the row end.
    Crafted{ "packets_cross_rows_bottom_up", header(10, 3, 2, 24, 0),
             { 0x03, 0, 0, 255, 0, 0, 255, 0, 255, 0, 0, 255, 0, 0x81, 255, 0, 0 },
             { Green, Blue, Blue, Red, Red, Green } },
    Crafted{ "sixteen_bits", header(2, 2, 1, 16, 0x20), { 0xFF, 0x7F, 0xFF, 0xFF },
             { 0x00F8F8F8u, 0xFFF8F8F8u } },
    Crafted{ "grey", header(3, 1, 1, 8, 0x20), { 64 }, { 0xFF404040u } },
    // Runs that claim more pixels than are left stop at the last pixel.
    Crafted{ "run_clamped_at_end", header(10, 2, 1, 32, 0x20), { 0xFF, 1, 2, 3, 4 },
             { 0x04030201u, 0x04030201u } },
    Crafted{ "raw_packet_clamped_at_end", header(10, 2, 1, 32, 0x20),
             concat({ 0x7F }, repeated({ 9, 8, 7, 6 }, 128)), { 0x06070809u, 0x06070809u } },
    // A colour map that a true-colour image does not use is passed over.
    Crafted{ "unused_map_skipped", withMap(header(2, 1, 1, 24, 0x20), 1, 3, 24),
             concat(repeated({ 1, 1, 1 }, 3), { 0, 255, 0 }), { Green } },
    Crafted{ "palette_24", withMap(header(1, 2, 1, 8, 0x20), 1, 2, 24), { 0, 0, 255, 255, 0, 0, 1, 0 },
             { Blue, Red } },
    // Maps the reader cannot use are skipped; their indices find the zeroed palette.
    Crafted{ "long_map_skipped", withMap(header(1, 2, 1, 8, 0x20), 1, 300, 24),
             concat(repeated({ 255, 255, 255 }, 300), { 5, 0 }), { 0, 0 } },
    Crafted{ "sixteen_bit_map_skipped", withMap(header(1, 2, 1, 8, 0x20), 1, 2, 16),
             { 255, 255, 255, 255, 1, 0 }, { 0, 0 } },
    Crafted{ "short_palette_rest_zero", withMap(header(9, 3, 1, 8, 0x20), 1, 1, 32),
             { 1, 2, 3, 4, 0x02, 0, 1, 200 }, { 0x04030201u, 0, 0 } }),
    [](const ::testing::TestParamInfo<Crafted> &info) { return std::string(info.param.name); });

struct Refused
{
    const char *name;
    Header header;
};

void PrintTo(const Refused &param, std::ostream *out)
{
    *out << param.name;
}

class TgaRefusedTest : public ::testing::TestWithParam<Refused>
{
};

TEST_P(TgaRefusedTest, GivesWhiteStandIn)
{
    const Refused &r = GetParam();
    // The 64 filler bytes are more than a 2 x 2 picture needs even at 32 bits (16 bytes), so those
    // cases are refused for their header and not for missing data.
    const Loaded loaded = loadBytes(r.name, tga(r.header, std::vector<uint8_t>(64, 0x11)));
    EXPECT_EQ(loaded.result, 0);
    EXPECT_EQ(loaded.width, 1);
    EXPECT_EQ(loaded.height, 1);
    EXPECT_EQ(loaded.pixels, std::vector<uint32_t>{ White });
}

// Each header departs from a readable one in its type, depth or size.
INSTANTIATE_TEST_SUITE_P(Headers, TgaRefusedTest, ::testing::Values(
    Refused{ "eight_bit_true_colour", header(2, 2, 2, 8, 0) },
    Refused{ "depth_15", header(2, 2, 2, 15, 0) },
    Refused{ "sixteen_bit_palette", header(1, 2, 2, 16, 0) },
    Refused{ "sixteen_bit_grey", header(3, 2, 2, 16, 0) },
    Refused{ "no_image_data", header(0, 2, 2, 32, 0) },
    Refused{ "type_4", header(4, 2, 2, 32, 0) },
    Refused{ "compressed_type_32", header(32, 2, 2, 8, 0) },
    Refused{ "too_wide", header(2, 16385, 1, 32, 0) },
    Refused{ "too_high", header(2, 1, 16385, 32, 0) },
    Refused{ "zero_width", header(2, 0, 4, 32, 0) }),
    [](const ::testing::TestParamInfo<Refused> &info) { return std::string(info.param.name); });

TEST(TgaReader, MissingNullAndOverlongNamesGiveStandIn)
{
    // The overlong name belongs to a file that exists, so only the length refuses it.
    const size_t prefix = tempStem("x").size() - 1;
    // The directory part counts towards the limit, so the stem is padded to make the whole path
    // 232 characters: with a prefix of 20, that is 212 letters. The temp directory's path must be
    // shorter than 232, as the subtraction is unsigned.
    const std::string longStem = std::string(232 - prefix, 'n');
    writeTempFile(longStem + ".tga", tga(header(2, 1, 1, 32, 0), { 1, 2, 3, 4 }));
    const std::string longName = tempStem(longStem);
    ASSERT_EQ(longName.size(), 232u);
    // One letter less gives 231 characters, the longest name this test expects to load. Both files
    // exist with the same content, so length is the only difference.
    const std::string fitting = tempStem(longStem.substr(1));
    writeTempFile(longStem.substr(1) + ".tga", tga(header(2, 1, 1, 32, 0), { 1, 2, 3, 4 }));
    ASSERT_EQ(fitting.size(), 231u);

    EXPECT_EQ(loadStem(fitting).result, 32);
    const std::string nowhere = tempStem("nowhere");
    {
        // The capture sits in its own block so that it covers only the missing file's message,
        // which is compared as a whole list and must therefore be the single warning.
        MessageCapture messages;
        unsigned *pixels = nullptr;
        int w = 0, h = 0;
        EXPECT_EQ(loadTga(nowhere.c_str(), &pixels, &w, &h), 0);
        freeLarge(pixels, sizeof(unsigned));
        EXPECT_EQ(messages.warnings(), QStringList{QString::fromStdString(nowhere) + ".tga: file not found"});
    }
    for (const char *name : { longName.c_str(), nowhere.c_str(), static_cast<const char *>(nullptr) }) {
        unsigned *pixels = nullptr;
        int w = 0, h = 0;
        EXPECT_EQ(loadTga(name, &pixels, &w, &h), 0);
        // Must hold before the pixel is read, and it justifies freeing exactly one pixel below.
        ASSERT_EQ(w * h, 1);
        EXPECT_EQ(pixels[0], White);
        freeLarge(pixels, sizeof(unsigned));
    }
}

TEST(TgaReader, ImageRecordsPathOnlyWhenLoaded)
{
    // The body bytes 1, 2, 3, 4 are blue, green, red and alpha, which read back as 0x04030201.
    writeTempFile("recorded.tga", tga(header(2, 1, 1, 32, 0), { 1, 2, 3, 4 }));
    const std::string stem = tempStem("recorded");
    Image image(stem.c_str());
    // The path includes the extension that the reader appended, while the name is the stem as
    // passed in.
    EXPECT_EQ(std::string(image.path().data()), stem + ".tga");
    EXPECT_EQ(std::string(image.name().data()), stem);
    EXPECT_EQ(pixelsOf(image), std::vector<uint32_t>{ 0x04030201u });

    Image missing(tempStem("absent").c_str());
    EXPECT_TRUE(missing.path().isEmpty());
    EXPECT_TRUE(missing.name().isEmpty());
    EXPECT_EQ(pixelsOf(missing), std::vector<uint32_t>{ White });

    // A failed reload keeps the old path and name but takes the stand-in.
    image.load(tempStem("absent").c_str());
    EXPECT_EQ(std::string(image.path().data()), stem + ".tga");
    EXPECT_EQ(pixelsOf(image), std::vector<uint32_t>{ White });
}

// A recipe for spoiling a good file: pick a source, shorten it, then overwrite some bytes.
struct Damage
{
    const char *name;
    // True starts from the run-length file, false from the colour-mapped one.
    bool encoded;
    size_t cut;      // bytes kept, 0 for all
    size_t offset;   // first byte overwritten
    std::vector<uint8_t> bytes;
    // Whether the reader has to give up on the file, or still returns a picture of the declared
    // size.
    bool standIn;
};

// Damaged files load without a crash or a hang: either as the stand-in or at
// the size their header declares.
TEST(TgaReader, DamagedFilesLoadSafely)
{
    TgaWriter rle(9, 4, testPicture());
    rle.setRunLength(true);
    std::vector<uint8_t> rleBytes;
    ASSERT_TRUE(rle.encode(&rleBytes));
    TgaWriter palette(9, 4, testPicture());
    palette.setKind(TgaWriter::ColourMapped);
    std::vector<uint8_t> paletteBytes;
    ASSERT_TRUE(palette.encode(&paletteBytes));

    // Offsets point into the header: 0 is the id length, 2 the image type, 5 the map length and 12
    // the width and height. The lying size is 0x4000, or 16384, each way, far more than the data
    // holds. Since a cut of 0 keeps everything, the case named empty keeps one byte. Type 9 makes
    // the reader take plain palette indices for packets, which still yields a full picture.
    const Damage cases[] = {
        { "empty", true, 1, 0, { 0 }, true },
        { "half_header", true, 9, 0, {}, true },
        { "header_only", true, 18, 0, {}, true },
        { "mid_packet", true, 40, 0, {}, true },
        // The 26-byte footer and the last pixel's last byte are gone.
        { "last_packet_cut", true, rleBytes.size() - 27, 0, {}, true },
        { "lying_size", true, 0, 12, { 0x00, 0x40, 0x00, 0x40 }, true },
        { "lying_id_length", true, 0, 0, { 255 }, true },
        { "mid_palette", false, 30, 0, {}, true },
        { "mid_pixels", false, paletteBytes.size() - 50, 0, {}, true },
        { "lying_map_length", false, 0, 5, { 0xFF, 0xFF }, true },
        { "rle_flag_on_raw_data", false, 0, 2, { 9 }, false },
    };
    for (const Damage &damage : cases) {
        SCOPED_TRACE(damage.name);
        std::vector<uint8_t> bytes = damage.encoded ? rleBytes : paletteBytes;
        // Shortening comes before overwriting, so offset plus patch length has to stay within the
        // bytes that are kept.
        if (damage.cut)
            bytes.resize(damage.cut);
        for (size_t i = 0; i < damage.bytes.size(); ++i)
            bytes[damage.offset + i] = damage.bytes[i];
        // Has to exist before the load to catch its warning, and is new for each case so that the
        // count starts at zero.
        MessageCapture messages;
        const std::string stem = std::string("damaged_") + damage.name;
        const Loaded loaded = loadBytes(stem, bytes);
        if (damage.standIn) {
            EXPECT_EQ(loaded.result, 0);
            EXPECT_EQ(loaded.pixels, std::vector<uint32_t>{ White });
            // Said once, naming the file.
            ASSERT_EQ(messages.warnings().size(), 1);
            EXPECT_TRUE(messages.warnings()[0].contains(QString::fromStdString(stem) + ".tga: "))
                << messages.warnings()[0].toStdString();
        } else {
            // Only the size, 9 x 4 = 36 pixels, is checked here, since the colours are whatever
            // the misread packets produce.
            EXPECT_EQ(loaded.result, 32);
            EXPECT_EQ(loaded.width * loaded.height, 36);
        }
    }
}

}
