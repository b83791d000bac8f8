/*
 * Computes each effect picture from a formula of position, with no input files and fixed seeds, so
 * the pixels repeat from run to run. paint walks the pixels and hands a colour function each one's
 * centre as u and v; the function returns a word packed by argb. Soft edges come from smoothstep,
 * the displacement from tiling noise and the talers from a star shape.
 */
#include "tools/effectassets/EffectImages.h"

#include <algorithm>
#include <cmath>

namespace EffectImages {

namespace {

constexpr float Pi = 3.14159265f;

float clamp01(float v)
{
    return std::min(std::max(v, 0.0f), 1.0f);
}

// Clamps each channel, so colour formulas may overshoot 0 to 1. A value of 0.5 is stored as 128,
// since 127.5 rounds up.
uint32_t argb(float r, float g, float b, float a)
{
    const auto byte = [](float c) { return uint32_t(std::lround(clamp01(c) * 255.0f)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Samples at pixel centres, so u and v stay strictly between 0 and 1 and a symmetric formula gives
// a symmetric picture.
template <class F>
Picture paint(int w, int h, F colour)
{
    Picture p{w, h, std::vector<uint32_t>(size_t(w) * size_t(h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels[size_t(y) * w + x] = colour((x + 0.5f) / w, (y + 0.5f) / h);
    return p;
}

// Eases from 0 at a to 1 at b with no slope at either end. The two must differ, as their distance
// is the divisor.
float smoothstep(float a, float b, float x)
{
    const float t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Deterministic lattice value in [0, 1), wrapping every `period` cells.
float lattice(int x, int y, int period, int seed)
{
    // The second remainder handles negative cells: with period 4, -1 becomes 3, and 4 becomes 0,
    // so opposite edges share values.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    // Unsigned arithmetic, where overflow simply wraps, keeps this hash well defined.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65536.0f;
}

// Tiling value noise over a period of `cells` lattice cells.
float valueNoise(float u, float v, int cells, int seed)
{
    const float fx = u * cells, fy = v * cells;
    const int x = int(std::floor(fx)), y = int(std::floor(fy));
    const float sx = smoothstep(0, 1, fx - x), sy = smoothstep(0, 1, fy - y);
    const float top = lattice(x, y, cells, seed) * (1 - sx) + lattice(x + 1, y, cells, seed) * sx;
    const float bottom = lattice(x, y + 1, cells, seed) * (1 - sx) + lattice(x + 1, y + 1, cells, seed) * sx;
    return top * (1 - sy) + bottom * sy;
}

// The weights add up to 1, so the sum keeps the range of one layer. Whole cell counts let each
// layer tile. Seeds up to seed + 2 are used, so callers need seeds at least 3 apart for unrelated
// noise, as 11 and 23 are.
float fractalNoise(float u, float v, int seed)
{
    return valueNoise(u, v, 4, seed) * 0.5f + valueNoise(u, v, 8, seed + 1) * 0.3f
        + valueNoise(u, v, 16, seed + 2) * 0.2f;
}

// Five-pointed star of outer radius 1 about the origin: 1 inside, soft rim.
float star(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    const float sector = 2 * Pi / 5;
    // With x passed first, the angle is measured from the y axis, which puts a tip straight up.
    float a = std::atan2(x, y);
    // Folds the angle onto the nearest tip, within 36 degrees: 100 degrees becomes 28, where the
    // rim lies at about 0.57.
    a -= sector * std::round(a / sector);
    // The rim runs from 0.45 in the notches to 1 at the tips.
    const float rim = 0.45f + 0.55f * (1 - std::abs(a) / (sector / 2));
    return 1 - smoothstep(rim - 0.08f, rim, r);
}

} // namespace

Picture detonationPalette()
{
    return paint(256, 1, [](float u, float) {
        const float r = smoothstep(0.0f, 0.35f, u);
        // Green rises to 0.65 for orange, holds between 0.7 and 0.75, then climbs with blue to
        // white.
        const float g = smoothstep(0.3f, 0.7f, u) * 0.65f + smoothstep(0.75f, 1.0f, u) * 0.35f;
        const float b = smoothstep(0.75f, 1.0f, u);
        return argb(r, g, b, smoothstep(0.0f, 0.3f, u));
    });
}

Picture flowField()
{
    return paint(64, 64, [](float u, float v) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        // The small term keeps the divisions by r below from dividing by zero at the centre.
        const float r = std::sqrt(dx * dx + dy * dy) + 1e-6f;
        // Tangential flow, strongest halfway out, with a slight inward pull.
        const float speed = std::sin(clamp01(r * 2) * Pi);
        // (-dy, dx) / r is the unit tangent. Speed peaks at r = 0.25 and is zero from r = 0.5
        // outwards, so only the inward pull is left in the corners.
        const float tx = (-dy / r) * speed - dx * 0.3f, ty = (dx / r) * speed - dy * 0.3f;
        const float up = 0.6f + 0.3f * (1 - clamp01(r * 2));
        return argb(0.5f + 0.5f * tx, 0.5f + 0.5f * ty, up, 1.0f);
    });
}

Picture softDot(int size)
{
    return paint(size, size, [](float u, float v) {
        const float dx = u * 2 - 1, dy = v * 2 - 1;
        // The factor 1.25 keeps the dot solid out to a fifth of its radius; at 0.6 of the radius
        // alpha is one half.
        const float fall = clamp01((1 - std::sqrt(dx * dx + dy * dy)) * 1.25f);
        const float a = fall * fall * (3 - 2 * fall);
        return argb(1, 1, 1, a);
    });
}

Picture displacement()
{
    return paint(128, 128, [](float u, float v) {
        return argb(fractalNoise(u, v, 11), fractalNoise(u, v, 23), 0.5f, 1.0f);
    });
}

Picture extraSphere(bool red)
{
    return paint(128, 128, [red](float u, float v) {
        const float dx = u * 2 - 1, dy = v * 2 - 1;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float core = 1 - smoothstep(0.0f, 0.6f, r);
        const float ring = std::exp(-(r - 0.75f) * (r - 0.75f) * 60.0f);
        // The last factor takes the ring's tail down to clear at r = 1, so the glow is not cut off
        // at the picture's border.
        const float a = clamp01(core * 0.7f + ring) * (1 - smoothstep(0.92f, 1.0f, r));
        const float white = clamp01(core * 0.8f + ring * 0.5f);
        return red ? argb(1, white * 0.35f, white * 0.2f, a) : argb(0.75f + 0.25f * white, 0.85f + 0.15f * white, 1, a);
    });
}

Picture extraFrustum()
{
    return paint(128, 64, [](float u, float v) {
        // Each side's strip is a quarter of u; darker seams mark the edges.
        const float s = std::fmod(u * 4, 1.0f);
        const float seam = smoothstep(0.0f, 0.08f, s) * smoothstep(0.0f, 0.08f, 1 - s);
        // Twelve whole waves across u make three per strip, so the four sides look alike and the
        // last joins the first.
        const float streaks = 0.75f + 0.25f * std::sin(u * 4 * 2 * Pi * 3);
        const float rise = v * v;
        const float a = clamp01(rise * (0.5f + 0.5f * seam) * streaks);
        return argb(0.85f + 0.15f * v, 0.9f + 0.1f * v, 1, a);
    });
}

Picture ribbon()
{
    return paint(256, 32, [](float u, float v) {
        const float across = std::sin(v * Pi);
        const float a = smoothstep(0.0f, 0.6f, across);
        // Two whole waves along u let the band repeat end to end.
        const float glow = 0.6f + 0.4f * std::sin(u * 2 * Pi * 2);
        return argb(1, 0.75f + 0.25f * glow, 0.3f + 0.4f * glow, a);
    });
}

Picture starTalers()
{
    return paint(128, 128, [](float u, float v) {
        if (v >= 0.5f)
            return argb(0, 0, 0, 0);
        const bool second = u >= 0.5f;
        const float cx = second ? 0.75f : 0.25f;
        // v grows downwards, so y is flipped to point the tip up. A radius of 0.22 in a cell of
        // half width 0.25 leaves nearly 4 clear pixels between star and cell edge.
        const float x = (u - cx) / 0.22f, y = (0.25f - v) / 0.22f;
        const float shape = star(x, y);
        const float shine = 1 - 0.5f * clamp01(std::sqrt(x * x + y * y));
        return second ? argb(1, 0.85f * shine + 0.15f, 0.3f * shine, shape) : argb(shine, shine, shine, shape);
    });
}

} // namespace EffectImages
