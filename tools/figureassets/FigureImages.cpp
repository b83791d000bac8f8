/*
 * Paints the figure's three square textures: player colour, ambient shading and a height mask.
 * paint asks FigureAtlas which part owns each pixel and where inside it the pixel lies, then lets
 * the picture's own function choose the colour. Pixels that belong to no part stay opaque black.
 */
#include "tools/figureassets/FigureImages.h"

#include "tools/figureassets/FigureAtlas.h"

#include <algorithm>
#include <cmath>

using FigureAtlas::Part;

namespace FigureImages {

namespace {

struct Colour
{
    float r, g, b;

    // A weight of 0 keeps this colour and 1 gives the other.
    Colour mixed(const Colour &o, float w) const
    {
        return Colour{r + (o.r - r) * w, g + (o.g - g) * w, b + (o.b - b) * w};
    }
    Colour scaled(float f) const { return Colour{r * f, g * f, b * f}; }
};

const Colour White{1, 1, 1};
const Colour Black{0, 0, 0};

// Clamps each channel and sets full alpha, so the textures are opaque throughout.
uint32_t pack(const Colour &c)
{
    const auto byte = [](float x) { return uint32_t(std::lround(std::min(std::max(x, 0.0f), 1.0f) * 255.0f)); };
    return 0xff000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

Colour unpack(uint32_t rgb)
{
    return Colour{float(rgb >> 16 & 0xff) / 255.0f, float(rgb >> 8 & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f};
}

template <class F>
std::vector<uint32_t> paint(F f)
{
    const int n = FigureAtlas::Size;
    std::vector<uint32_t> pixels(size_t(n) * size_t(n), 0xff000000u);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            Part part;
            float s, t;
            // Pixels in a part's border give places just outside 0 to 1: x = 0 on the torso gives
            // s of about -0.03. Clamping repeats the part's edge colour there, so texture
            // filtering does not pull in a neighbour.
            if (FigureAtlas::find((float(x) + 0.5f) / float(n), (float(y) + 0.5f) / float(n), part, s, t))
                pixels[size_t(y) * size_t(n) + size_t(x)] = pack(f(part, std::min(std::max(s, 0.0f), 1.0f),
                                                                   std::min(std::max(t, 0.0f), 1.0f)));
        }
    }
    return pixels;
}

// Below 1 inside the ellipse with radii rx and ry, 1 on its rim. Neither radius may be zero.
float inside(float dx, float dy, float rx, float ry)
{
    return (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry);
}

// Two eyes above the middle of the head's front and a small smile.
Colour face(const Colour &skin, float s, float t)
{
    for (float side : {-1.0f, 1.0f}) {
        // The eyes are centred at s = 0.435 and 0.565, either side of the front at 0.5.
        const float dx = s - (0.5f + side * 0.065f), dy = t - 0.42f;
        // The pupil is tested before the white, which surrounds it and would otherwise hide it. It
        // sits slightly outwards and below the eye's centre.
        if (inside(dx - side * 0.006f, dy - 0.012f, 0.014f, 0.03f) < 1)
            return Colour{0.05f, 0.05f, 0.08f};
        if (inside(dx, dy, 0.03f, 0.065f) < 1)
            return White;
    }
    const float dx = s - 0.5f, arc = 0.6f + 8.0f * dx * dx;
    if (std::fabs(dx) < 0.05f && std::fabs(t - arc) < 0.012f)
        return Colour{0.25f, 0.08f, 0.08f};
    return skin;
}

} // namespace

std::vector<uint32_t> colour(int playerColour)
{
    // Hues: white 80, black 245, red 0, green 104, blue 218, silver 330, gold
    // 44, purple 272, cyan 186, orange 23 degrees.
    static const uint32_t bases[10] = {0xf6ffe6, 0x24223c, 0xe81c1c, 0x48d818, 0x1060f0,
                                       0xc8b4c0, 0xf0b000, 0x9030f0, 0x00d8f0, 0xff6000};
    // Player colours count from 1. Values outside 1 to 10 are clamped, so 0 gives the first entry
    // and 11 the last.
    const Colour base = unpack(bases[std::min(std::max(playerColour, 1), 10) - 1]);
    return paint([&](Part part, float s, float t) -> Colour {
        switch (part) {
        case FigureAtlas::Torso:
            // A bomb's seam round the middle.
            return std::fabs(t - 0.5f) < 0.02f ? base.scaled(0.7f) : base;
        case FigureAtlas::Head:
            // The skin is the player's colour moved 40 percent towards white: for red, a green
            // byte of 28 becomes 119.
            return face(base.mixed(White, 0.4f), s, t);
        case FigureAtlas::Leg:
        case FigureAtlas::Arm:
            return base.mixed(Black, 0.3f);
        case FigureAtlas::Foot:
            return Colour{0.16f, 0.14f, 0.13f};
        case FigureAtlas::Hand:
            return Colour{0.95f, 0.95f, 0.93f};
        default:
            // The fuse glows at its tip.
            return t < 0.25f ? Colour{1.0f, 0.75f, 0.2f} : Colour{0.78f, 0.66f, 0.47f};
        }
    });
}

std::vector<uint32_t> ambient()
{
    return paint([](Part part, float, float t) -> Colour {
        float light = 1;
        switch (part) {
        case FigureAtlas::Torso:
            // Full light down to t = 0.3, then a linear fall to 0.55 at the bottom; t = 0.65 gives
            // 0.775. The head below works alike, from 0.6 down to 0.7.
            light = 1.0f - 0.45f * std::max(0.0f, t - 0.3f) / 0.7f;
            break;
        case FigureAtlas::Head:
            light = 1.0f - 0.3f * std::max(0.0f, t - 0.6f) / 0.4f;
            break;
        case FigureAtlas::Leg:
        case FigureAtlas::Arm:
            // Shaded where they leave the torso.
            light = 0.6f + 0.4f * std::min(1.0f, t * 2.0f);
            break;
        case FigureAtlas::Foot:
            // The lower part of the foot, towards the sole, is darker.
            light = t > 0.6f ? 0.6f : 0.9f;
            break;
        default:
            light = 0.9f;
            break;
        }
        return Colour{light, light, light};
    });
}

std::vector<uint32_t> mask()
{
    // Heights (z at the part's top and bottom) over the figure's 0.33 units.
    static const float tops[FigureAtlas::PartCount] = {0.217f, 0.302f, 0.09f, 0.168f, 0.026f, 0.095f, 0.33f};
    // Both tables are indexed by Part and must follow its order. Being static, they can be used in
    // the lambda without a capture.
    static const float bottoms[FigureAtlas::PartCount] = {0.073f, 0.202f, 0.024f, 0.09f, 0.0f, 0.061f, 0.294f};
    return paint([](Part part, float, float t) -> Colour {
        // Blends from the part's top height to its bottom one. The torso's middle lies at 0.145,
        // which over 0.33 gives 0.44, a grey byte of 112; the fuse's tip comes out white and the
        // sole black.
        const float z = tops[part] + (bottoms[part] - tops[part]) * t;
        const float g = z / 0.33f;
        return Colour{g, g, g};
    });
}

} // namespace FigureImages
