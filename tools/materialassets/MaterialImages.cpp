/*
 * Computes material pictures from formulas, with no input files and the same result on each run.
 * Each picture function hands paint a colour function; paint calls it once per pixel with the
 * position as a fraction of the picture and as whole pixel numbers. Fractions shape gradients and
 * layouts independently of the size, while pixel numbers feed hash for grain. The colour functions
 * return through rgb, which clamps, so they may add up light beyond 1.
 */
#include "tools/materialassets/MaterialImages.h"

#include <algorithm>
#include <cmath>

namespace MaterialImages {

namespace {

uint32_t rgb(float r, float g, float b)
{
    // Clamping comes before the conversion, since a value outside 0 to 1 would spill into the
    // neighbouring channels. rgb(1, 0.5, 0) gives 0xffff8000, with alpha at full.
    const auto byte = [](float c) { return uint32_t(std::lround(std::min(std::max(c, 0.0f), 1.0f) * 255.0f)); };
    return 0xff000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

template <class F>
Picture paint(int w, int h, F colour)
{
    Picture p{w, h, std::vector<uint32_t>(size_t(w) * size_t(h))};
    // Samples are taken at pixel centres: a width of 4 gives u 0.125, 0.375, 0.625 and 0.875. So u
    // and v stay clear of 0 and 1, and rows are stored from v near 0 downwards.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels[size_t(y) * w + x] = colour((x + 0.5f) / w, (y + 0.5f) / h, x, y);
    return p;
}

// Deterministic value noise in [0, 1).
float hash(int x, int y, int seed)
{
    // Unsigned arithmetic wraps around, which the mixing depends on; signed overflow would be
    // undefined.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Sixteen bits divided by 65536 stay below 1.
    return float((h ^ (h >> 16)) & 0xffffu) / 65536.0f;
}

float smoothstep(float a, float b, float x)
{
    // a must differ from b, or this divides by zero.
    const float t = std::min(std::max((x - a) / (b - a), 0.0f), 1.0f);
    return t * t * (3 - 2 * t);
}

// The unwrap's cells are 84 x 127 on the 252 x 508 canvas: column, row, and
// the position inside the cell in [0, 1).
struct Cell
{
    int column;
    int row;
    float s;
    float t;
};

Cell cellOf(float u, float v)
{
    const float cu = u * 3, cv = v * 4;
    // At u 0.5 and v 0.3 the scaled values are 1.5 and 1.2: column 1, row 1, s 0.5, t 0.2. The
    // limits keep a u or v of exactly 1 in the last cell.
    const int column = std::min(int(cu), 2), row = std::min(int(cv), 3);
    return Cell{column, row, cu - column, cv - row};
}

} // namespace

Picture diffuseLevel()
{
    return paint(256, 256, [](float u, float v, int, int) {
        const float nx = u * 2 - 1, ny = 1 - v * 2;
        // Treats the picture as a ball seen from the front. Outside its outline the term goes
        // negative, and the limit at 0 keeps the root from giving NaN.
        const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        // The light direction has length 1 and comes from the upper left, in front of the ball.
        const float light = std::max(0.0f, -0.3f * nx + 0.4f * ny + 0.866f * nz);
        const float level = 0.45f + 0.55f * light;
        return rgb(level, level, level * 0.97f);
    });
}

Picture specularLevel(bool warm)
{
    return paint(256, 256, [warm](float u, float v, int, int) {
        const float sky = 1 - v;
        const float dx = u - 0.35f, dy = v - 0.3f;
        // The spot is full at its centre and down to about 0.67 at a distance of 0.1. Added to the
        // sky it can pass 1, and rgb cuts it off.
        const float highlight = std::exp(-(dx * dx + dy * dy) * 40.0f);
        const float r = (warm ? 0.45f : 0.25f) * sky + highlight;
        const float g = 0.3f * sky + highlight;
        const float b = (warm ? 0.25f : 0.5f) * sky + highlight;
        return rgb(r, g, b);
    });
}

Picture unwrap(bool stone)
{
    return paint(256, 512, [stone](float u, float v, int x, int y) {
        const Cell c = cellOf(u, v);
        // Whole-number division gives each 4 x 4 block of pixels one shade; the seeds differ so
        // that stone and wood do not share a pattern.
        const float grain = hash(x / 4, y / 4, stone ? 7 : 3) * 0.12f;
        // Distance to the nearest edge of the cell, used to darken a frame around each face.
        const float edge = std::min(std::min(c.s, 1 - c.s), std::min(c.t, 1 - c.t));
        const float frame = smoothstep(0.02f, 0.1f, edge);
        if (stone) {
            // Bricks of four rows per face.
            const int rowIndex = int(c.t * 4);
            // Two bricks per row, with odd rows moved by half a brick: joints fall at s 0, 0.5 and
            // 1 in row 0, and at 0.25 and 0.75 in row 1.
            const float brickS = c.s * 2 + (rowIndex % 2) * 0.5f;
            // Zero on a joint, where the value is a whole number, and 1 away from it. The smaller
            // of the two directions wins, so both kinds of joint are dark.
            const float mortar = std::min(smoothstep(0.0f, 0.06f, std::fabs(c.t * 4 - std::round(c.t * 4))),
                                          smoothstep(0.0f, 0.06f, std::fabs(brickS - std::round(brickS))));
            const float tone = (0.55f + grain) * (0.4f + 0.6f * mortar) * (0.6f + 0.4f * frame);
            return rgb(tone, tone * 0.95f, tone * 0.9f);
        }
        const float plank = 0.8f + 0.2f * std::sin(c.s * 40.0f);
        const float tone = (0.5f + grain) * plank * (0.5f + 0.5f * frame);
        return rgb(tone * 1.1f, tone * 0.75f, tone * 0.4f);
    });
}

Picture shadowCookie()
{
    return paint(512, 512, [](float u, float v, int, int) {
        // Light through a window: soft bars, brighter in the middle.
        const float bars = 0.75f + 0.25f * smoothstep(-0.2f, 0.2f, std::sin(u * 6.2831853f * 6));
        const float dx = u - 0.5f, dy = v - 0.5f;
        // The factor 4 brings the term to 1 at distance 0.5, so the fall to 0.6 is complete at the
        // middle of each side and the corners get no darker.
        const float falloff = 1 - 0.4f * std::min(1.0f, (dx * dx + dy * dy) * 4);
        // Bars and falloff together could go down to 0.3; the floor stops them at 0.5.
        const float level = std::max(bars * falloff, 0.5f);
        return rgb(level, level, level);
    });
}

Picture blobShadow(int size, float radius)
{
    return paint(size, size, [radius](float u, float v, int, int) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        // The radius is a fraction of the picture's width and must not be 0. Inside a fifth of it
        // the level is 0.35, and from the radius outwards it is white.
        const float d = std::sqrt(dx * dx + dy * dy) / radius;
        const float level = 0.35f + 0.65f * smoothstep(0.2f, 1.0f, d);
        return rgb(level, level, level);
    });
}

Picture bombDiffuse()
{
    return paint(128, 128, [](float u, float v, int, int) {
        // Brightest at half height, where the cosine is 1, and down to 0.5 at the top and bottom.
        const float band = 0.5f + 0.5f * std::cos((v - 0.5f) * 3.1415927f);
        return rgb(0.2f + 0.5f * band, 0.2f + 0.5f * band, 0.25f + 0.55f * band * (0.9f + 0.1f * u));
    });
}

Picture bombSphere()
{
    return paint(256, 128, [](float u, float v, int x, int y) {
        // Zero on the middle line and 1 from 0.02 away, about two and a half rows; it blends the
        // seam's brown into the shell's colour.
        const float seam = smoothstep(0.0f, 0.02f, std::fabs(v - 0.5f));
        const float speck = hash(x / 2, y / 2, 11) * 0.08f;
        // One full wave across the width, so this part of the shade meets itself where the left
        // and right edges join.
        const float shade = 0.12f + speck + 0.1f * std::sin(u * 6.2831853f);
        return rgb(shade * seam + 0.5f * (1 - seam), shade * seam + 0.3f * (1 - seam), shade * seam);
    });
}

Picture metalFire()
{
    return paint(256, 256, [](float u, float v, int x, int y) {
        // Noise changes with each column but once in 8 rows, which draws it out into upright
        // streaks.
        const float brushed = 0.55f + 0.15f * hash(x, y / 8, 5);
        const float glow = smoothstep(0.6f, 1.0f, v) * 0.5f;
        return rgb(brushed + glow, brushed + glow * 0.5f, brushed * 0.9f + 0.1f * u);
    });
}

Picture fuze()
{
    return paint(64, 256, [](float, float v, int x, int y) {
        // The stripes repeat every 16 pixels across, four times in the width of 64, so the slanted
        // twist joins up around the fuse.
        const float twist = 0.5f + 0.5f * std::sin((v * 24 + x / 16.0f) * 6.2831853f);
        const float fibre = hash(x, y, 13) * 0.1f;
        return rgb(0.55f + 0.25f * twist + fibre, 0.45f + 0.2f * twist + fibre, 0.25f + 0.1f * twist);
    });
}

Picture blockShadowLayer(const std::string &name)
{
    // A neighbour darkens the block's face towards it and the top near that edge.
    // World +y is back, -y front, -x left, +x right; on the top face (column 1,
    // row 0) +y lies at its left edge, -y at its right edge, +x at its top edge
    // and -x at its lower edge; the side faces sit in columns 0 and 2 of row 1
    // (+y, -y), in row 1 of column 1 (-x) and in row 3 of column 1 (+x).
    const auto strength = [&name](const Cell &c) -> float {
        const float width = 0.35f;
        if (name == "none")
            return 0;
        if (c.column == 1 && c.row == 0) {
            // A name that is not one of the four sides keeps 1 here, which is beyond the width and
            // gives no shadow.
            float towards = 1;
            if (name == "back 3")
                towards = c.s;
            else if (name == "front 3")
                towards = 1 - c.s;
            else if (name == "right 3")
                towards = c.t;
            else if (name == "left 3")
                towards = 1 - c.t;
            // For "back 3" the strength is 1 at s 0, 0.5 at s 0.175 and 0 from s 0.35 on.
            return 1 - smoothstep(0.0f, width, towards);
        }
        const bool side = (name == "back 3" && c.column == 0 && c.row == 1)
            || (name == "front 3" && c.column == 2 && c.row == 1) || (name == "left 3" && c.column == 1 && c.row == 1)
            || (name == "right 3" && c.column == 1 && c.row == 3);
        return side ? 0.8f : 0;
    };
    return paint(252, 508, [&strength](float u, float v, int, int) {
        // Full strength leaves a level of 0.4, a shaded side face gets 1 - 0.6 x 0.8 = 0.52, and
        // places without shadow stay white.
        const float level = 1 - 0.6f * strength(cellOf(u, v));
        return rgb(level, level, level);
    });
}

} // namespace MaterialImages
