#include "tools/levelgen/LevelTextures.h"

#include "game/levels/ExtraTextures.h"
#include "tools/imagewriter/TgaWriter.h"
#include "tools/levelgen/ExtraBadges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace LevelTextures {

namespace {

const int Size = 64;

struct Hues
{
    const char *level;
    unsigned floor;
    unsigned wall;
    unsigned block;
    unsigned stone;
    // Brightness under a block's blob shadow.
    float shadow;
};

// Floor, block and stone take the hues 74, 145, 245 and 316 degrees, which lie
// between the figures' colours (0, 23, 44, 104, 186, 218 and 272 degrees and
// three greys), so that a picture tells each of them apart.
const Hues LevelHues[] = {
    {"castle", 0x398057, 0x67736c, 0xa64b8d, 0x9ab247, 0.45f},
    {"mansion", 0x657339, 0x7b806c, 0x4c996c, 0xb2629d, 0.55f},
    {"space", 0x343159, 0x585766, 0x859945, 0x59b27e, 0.6f},
};

const Hues &huesOf(const std::string &level)
{
    for (const Hues &hues : LevelHues) {
        if (level == hues.level)
            return hues;
    }
    return LevelHues[0];
}

std::uint32_t shade(unsigned rgb, float k)
{
    auto channel = [&](int shift) {
        const float v = float((rgb >> shift) & 0xff) * k;
        return std::uint32_t(v > 255.0f ? 255.0f : v);
    };
    return 0xff000000u | channel(16) << 16 | channel(8) << 8 | channel(0);
}

// A base colour with a faint checker, so that texture mapping shows, and a
// darker seam along the edges.
std::vector<std::uint32_t> tile(unsigned rgb, int squares)
{
    std::vector<std::uint32_t> pixels(Size * Size);
    const int square = Size / squares;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const bool seam = x == 0 || y == 0 || x == Size - 1 || y == Size - 1;
            const bool odd = ((x / square) + (y / square)) % 2 == 1;
            pixels[y * Size + x] = shade(rgb, seam ? 0.7f : odd ? 0.92f : 1.0f);
        }
    }
    return pixels;
}

// A symbol picture: a disc of one colour on another.
std::vector<std::uint32_t> badge(unsigned background, unsigned symbol)
{
    std::vector<std::uint32_t> pixels(Size * Size);
    const float centre = (Size - 1) * 0.5f;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const float dx = float(x) - centre, dy = float(y) - centre;
            const bool inside = dx * dx + dy * dy < float(Size * Size) * 0.09f;
            pixels[y * Size + x] = shade(inside ? symbol : background, 1.0f);
        }
    }
    return pixels;
}

float smoothstep(float e0, float e1, float x)
{
    const float t = x <= e0 ? 0.0f : x >= e1 ? 1.0f : (x - e0) / (e1 - e0);
    return t * t * (3.0f - 2.0f * t);
}

// The blob under a block. Its square spans three cells and the block the middle
// 0.9 of one, so the shadow fades out a little past the block's edge instead of
// darkening the neighbouring cells, whose blocks add their own.
std::vector<std::uint32_t> blockShadow(float darkest)
{
    std::vector<std::uint32_t> pixels(Size * Size);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const float u = (float(x) + 0.5f) / Size - 0.5f, v = (float(y) + 0.5f) / Size - 0.5f;
            const float d = std::max(std::fabs(u), std::fabs(v));
            const float level = darkest + (1.0f - darkest) * smoothstep(0.12f, 0.3f, d);
            pixels[y * Size + x] = shade(0xffffff, level);
        }
    }
    return pixels;
}

bool save(const std::string &path, std::vector<std::uint32_t> pixels)
{
    return TgaWriter(Size, Size, std::move(pixels)).save(path);
}

} // namespace

unsigned floorColour(const std::string &level)
{
    return huesOf(level).floor;
}

unsigned blockColour(const std::string &level)
{
    return huesOf(level).block;
}

unsigned stoneColour(const std::string &level)
{
    return huesOf(level).stone;
}

bool writeLevel(const std::string &dir, const std::string &level)
{
    const Hues &hues = huesOf(level);
    return save(dir + "/floor.tga", tile(hues.floor, 8)) && save(dir + "/wall.tga", tile(hues.wall, 4))
        && save(dir + "/block-unwrap.tga", tile(hues.block, 2)) && save(dir + "/stone-unwrap.tga", tile(hues.stone, 2))
        && save(dir + "/shadow_block.tga", blockShadow(hues.shadow));
}

bool writeShared(const std::string &dir)
{
    const auto write = [&](const std::string &name, unsigned background, unsigned symbol) {
        return save(dir + "/" + name + ".tga", badge(background, symbol));
    };
    if (!write("bomb", 0x202020, 0x404048) || !write("skull", 0xe8e0d0, 0x302828))
        return false;
    for (const ExtraTextures::Texture &texture : ExtraTextures::all()) {
        const ExtraBadges::Badge *colours = ExtraBadges::find(texture.type);
        if (!colours || !write(texture.name, colours->background, colours->symbol))
            return false;
    }
    return true;
}

} // namespace LevelTextures
