/*
 * Computes each picture from formulas and hashed noise, with no input image and no random state,
 * so the same size gives the same pixels on every run. Most pictures go through paint, which asks
 * a colour function for the value at each pixel's centre. The star field instead adds up light in
 * a float buffer first, because a star spreads over its neighbours. The planet's height, colour
 * and specular maps all sample heightAt and split it at SeaLevel, so a change to either moves the
 * coast in all three together.
 */
#include "tools/ambienceassets/AmbienceImages.h"

#include <algorithm>
#include <cmath>

namespace AmbienceImages {

namespace {

constexpr float Pi = 3.14159265f;
constexpr float SeaLevel = 0.52f;

float clamp01(float v)
{
    return std::min(std::max(v, 0.0f), 1.0f);
}

// Each channel is clamped before it is rounded, so no value can spill into the neighbouring byte.
// 0.5 becomes lround(127.5) = 128.
uint32_t argb(float r, float g, float b, float a)
{
    const auto byte = [](float c) { return uint32_t(std::lround(clamp01(c) * 255.0f)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Calls colour(u, v) at pixel centres, so u and v stay strictly between 0 and 1: the first column
// of a 32 pixel picture has u = 0.5 / 32 = 0.015625.
template <class F>
Picture paint(int w, int h, F colour)
{
    Picture p{w, h, std::vector<uint32_t>(size_t(w) * size_t(h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels[size_t(y) * w + x] = colour((x + 0.5f) / w, (y + 0.5f) / h);
    return p;
}

// Rises from 0 at a to 1 at b with no slope at either end, and stays flat outside. The two limits
// must differ, since their difference is the divisor.
float smoothstep(float a, float b, float x)
{
    const float t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// A pure function of its arguments that relies on unsigned arithmetic wrapping around. Changing a
// constant changes every noise map and the star positions.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Lattice values in [0, 1) wrapping every period cells across and down.
float lattice(int x, int y, int periodX, int periodY, int seed)
{
    // The remainder of a negative number is negative in C++, so the period is added and the
    // remainder taken again: with a period of 8, -1 becomes 7 and 8 becomes 0.
    x = ((x % periodX) + periodX) % periodX;
    y = ((y % periodY) + periodY) % periodY;
    return float(hash(uint32_t(x), uint32_t(y), uint32_t(seed)) & 0xffffu) / 65536.0f;
}

// Blends the four lattice values around the point, with smoothed weights so that no creases show
// along the cell lines. The lattice's period equals the cell count, so u = 0 and u = 1 meet
// without a seam, and so do v = 0 and v = 1.
float valueNoise(float u, float v, int cellsX, int cellsY, int seed)
{
    const float fx = u * cellsX, fy = v * cellsY;
    const int x = int(std::floor(fx)), y = int(std::floor(fy));
    const float sx = smoothstep(0, 1, fx - x), sy = smoothstep(0, 1, fy - y);
    const float top = lattice(x, y, cellsX, cellsY, seed) * (1 - sx) + lattice(x + 1, y, cellsX, cellsY, seed) * sx;
    const float bottom
        = lattice(x, y + 1, cellsX, cellsY, seed) * (1 - sx) + lattice(x + 1, y + 1, cellsX, cellsY, seed) * sx;
    return top * (1 - sy) + bottom * sy;
}

// Five octaves over a map twice as wide as high, so cells stay square on it.
float planetNoise(float u, float v, int seed)
{
    // The octaves run from 8 x 4 cells to 128 x 64, each at half the weight of the one before. The
    // weights add up to 0.96875, and dividing by that keeps the result between 0 and 1. Each
    // octave takes the next seed, so seed 11 uses 11 to 15.
    float sum = 0, weight = 0.5f, total = 0;
    for (int octave = 0; octave < 5; ++octave) {
        const int cells = 4 << octave;
        sum += valueNoise(u, v, cells * 2, cells, seed + octave) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

// Land rises from the noise; the polar rows sink so the caps stay ice over sea.
float heightAt(float u, float v)
{
    // 0 at the equator and 1 at either pole, so the height drops by up to 0.12 there.
    const float polar = std::abs(v - 0.5f) * 2;
    return planetNoise(u, v, 11) - 0.12f * polar * polar;
}

// 1 up to the inner radius, 0 from the outer one, with a smooth edge between them.
float disc(float r, float inner, float outer)
{
    return 1 - smoothstep(inner, outer, r);
}

// Distance from the centre of a regular hexagon, 1 on its edges' midpoints.
float hexRadius(float x, float y)
{
    // Folds the angle into one of six sectors, with local running from -30 to 30 degrees about the
    // sector's middle. The corner at (1, 0) gives 1, and so does an edge midpoint at radius 0.866.
    const float a = std::atan2(y, x);
    const float sector = Pi / 3;
    const float local = a - sector * std::floor(a / sector) - sector / 2;
    return std::sqrt(x * x + y * y) * std::cos(local) / std::cos(sector / 2);
}

// One atlas cell's brightness at (x, y) in -1..1.
float flareCell(int column, int row, float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    const float a = std::atan2(y, x);
    // Cells are numbered along the rows, and flareAtlas asks for the upper two rows alone. Cell 7
    // adds a streak to a glow and reaches 2 in its centre, which the caller clamps.
    switch (row * 4 + column) {
    case 0: return std::pow(disc(r, 0.0f, 1.0f), 2.0f);
    case 1: return std::exp(-std::pow((r - 0.75f) / 0.08f, 2.0f));
    case 2: return disc(hexRadius(x, y), 0.7f, 0.8f) * 0.6f;
    case 3: return std::pow(std::abs(std::cos(a * 3)), 40.0f) * disc(r, 0.0f, 1.0f);
    case 4: return disc(r, 0.15f, 0.3f);
    case 5: return std::exp(-std::pow((r - 0.85f) / 0.03f, 2.0f)) * 0.8f;
    case 6: return disc(hexRadius(x, y), 0.85f, 0.95f) * (0.3f + 0.4f * r);
    case 7: return std::pow(disc(r, 0.0f, 1.0f), 6.0f) + std::exp(-y * y * 400) * disc(std::abs(x), 0.0f, 1.0f);
    default: return 0.0f;
    }
}

float bigSun(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    const float a = std::atan2(y, x);
    // The absolute cosine doubles the count of rays: 12 strong ones and 34 weaker, finer ones.
    const float rays = std::pow(std::abs(std::cos(a * 6)), 12.0f) * 0.5f + std::pow(std::abs(std::cos(a * 17)), 30.0f) * 0.3f;
    return clamp01(std::pow(disc(r, 0.0f, 0.35f), 1.5f) + rays * disc(r, 0.0f, 1.0f) * disc(r, 0.0f, 1.0f));
}

float halo(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    return std::exp(-std::pow((r - 0.7f) / 0.18f, 2.0f)) * 0.5f;
}

} // namespace

// The colour is white even where the dot is clear, so filtering does not darken its rim. The alpha
// reaches 0 where the circle touches the picture's edges, and the corners are clear.
Picture snowflake()
{
    return paint(32, 32, [](float u, float v) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy) * 2;
        return argb(1, 1, 1, std::pow(disc(r, 0.0f, 1.0f), 1.5f));
    });
}

Picture starfield()
{
    const int size = 512;
    Picture p{size, size, std::vector<uint32_t>(size_t(size) * size, 0xff000000u)};
    // Light is summed in floats so that overlapping stars add up, and is clamped once at the end
    // by argb.
    std::vector<float> light(size_t(size) * size * 3, 0.0f);
    for (uint32_t i = 0; i < 1400; ++i) {
        // Positions fall on sixteenths of a pixel, from 0 to just below 512, so stars differ in
        // how they sit on the pixel grid. The second hash argument sets apart the draws for one
        // star.
        const float cx = float(hash(i, 1, 5) % (size * 16)) / 16.0f;
        const float cy = float(hash(i, 2, 5) % (size * 16)) / 16.0f;
        const float big = (hash(i, 3, 5) % 100) < 6 ? 1.6f : 0.7f;
        const float bright = 0.35f + float(hash(i, 4, 5) % 650) / 1000.0f;
        const float warm = float(hash(i, 5, 5) % 100) / 100.0f;
        const float tint[3] = {0.8f + 0.2f * warm, 0.85f, 1.0f - 0.25f * warm};
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                // The target pixel wraps around the edges while the distance below uses the
                // unwrapped one, so a star cut by one edge continues on the opposite one: column 1
                // with dx = -3 lands on 510.
                const int x = (int(cx) + dx + size) % size, y = (int(cy) + dy + size) % size;
                const float ex = float(int(cx) + dx) + 0.5f - cx, ey = float(int(cy) + dy) + 0.5f - cy;
                const float k = bright * std::exp(-(ex * ex + ey * ey) / (big * big));
                for (int c = 0; c < 3; ++c)
                    light[(size_t(y) * size + x) * 3 + c] += k * tint[c];
            }
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float haze = 0.04f * planetNoise(float(x) / size, float(y) / size, 3);
            const float *l = &light[(size_t(y) * size + x) * 3];
            p.pixels[size_t(y) * size + x] = argb(l[0] + haze * 0.6f, l[1] + haze * 0.4f, l[2] + haze, 1);
        }
    return p;
}

Picture earthHeight(int width, int height)
{
    return paint(width, height, [](float u, float v) {
        const float h = heightAt(u, v);
        // The sea is flat at 0, and land reaches full white 0.25 above sea level: a height of 0.62
        // gives 0.4.
        const float land = clamp01((h - SeaLevel) * 4);
        return argb(land, land, land, 1);
    });
}

Picture earthColour(int width, int height)
{
    return paint(width, height, [](float u, float v) {
        const float h = heightAt(u, v);
        const float polar = std::abs(v - 0.5f) * 2;
        // Tested before the sea, so the ice covers water and land alike, in the rows with v below
        // 0.07 or above 0.93.
        if (polar > 0.86f)
            return argb(0.92f, 0.95f, 1.0f, 1);
        if (h < SeaLevel) {
            const float depth = clamp01((SeaLevel - h) * 5);
            return argb(0.02f, 0.12f + 0.1f * (1 - depth), 0.35f + 0.2f * (1 - depth), 1);
        }
        const float up = clamp01((h - SeaLevel) * 6);
        // Dryness fades from the equator to nothing at polar = 0.625; its noise has a seed of its
        // own, so dry land does not follow the height.
        const float dry = clamp01(1 - polar * 1.6f) * planetNoise(u, v, 29);
        return argb(0.15f + 0.45f * dry + 0.2f * up, 0.35f + 0.1f * up, 0.1f + 0.15f * up, 1);
    });
}

Picture earthSpecular(int width, int height)
{
    return paint(width, height, [](float u, float v) {
        const float s = heightAt(u, v) < SeaLevel ? 0.85f : 0.1f;
        return argb(s, s, s, 1);
    });
}

Picture earthClouds(int width, int height)
{
    return paint(width, height, [](float u, float v) {
        // Samples just the rows from 0.2 to 0.8 of the noise, which stretches the clouds from
        // north to south.
        const float n = planetNoise(u, v * 0.6f + 0.2f, 47);
        const float density = smoothstep(0.5f, 0.7f, n);
        return argb(1, 1, 1, density);
    });
}

Picture flareAtlas()
{
    return paint(512, 512, [](float u, float v) {
        const int column = std::min(int(u * 4), 3), row = std::min(int(v * 4), 3);
        float k;
        if (row < 2) {
            // Maps the cell to -1..1 about its centre: pixel 192, in the middle of column 1, gives
            // x = 0.0078.
            const float x = (u * 4 - column) * 2 - 1, y = (v * 4 - row) * 2 - 1;
            k = flareCell(column, row, x, y);
        } else {
            // The integer division pairs the columns, so 0 and 1 share one large cell and 2 and 3
            // the other.
            const float x = (u * 2 - column / 2) * 2 - 1, y = (v * 2 - 1) * 2 - 1;
            k = column < 2 ? bigSun(x, y) : halo(x, y);
        }
        k = clamp01(k);
        // The same value goes into alpha and colour, which is white in premultiplied form.
        return argb(k, k, k, k);
    });
}

Picture order()
{
    return paint(64, 64, [](float u, float v) {
        const float r = valueNoise(u, v, 3, 3, 71), g = valueNoise(u, v, 4, 4, 72), b = valueNoise(u, v, 5, 5, 73);
        // Blended noise seldom comes near 0 or 1, so 0.2 to 0.8 is stretched over the full range:
        // 0.65 becomes 0.75.
        const auto spread = [](float n) { return clamp01((n - 0.2f) / 0.6f); };
        return argb(spread(r), spread(g), spread(b), 1);
    });
}

} // namespace AmbienceImages
