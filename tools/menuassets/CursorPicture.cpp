/*
 * Computes the pointer's three pictures pixel by pixel and stacks them as layers of one small
 * document. Each starts as a transparent layer from blank(), and the drawing method then
 * overwrites the pixels its shape covers. Pixels are sampled at their centres for the arrow and
 * the spinner, and at their corners for the flash, whose brightest point is the tip.
 */
#include "tools/menuassets/CursorPicture.h"

#include <algorithm>
#include <cmath>

namespace {

struct Point {
    float x, y;
};

// The arrow's outline, clockwise from the tip.
const Point arrowShape[] = {{0, 0}, {0, 36}, {9, 28}, {15, 41}, {21, 38}, {15, 26}, {26, 26}};

// Even-odd test: counts the edges crossed by a ray to the right, and an odd count means inside.
// From (5.5, 10.5) the ray crosses only the arrow's diagonal, at x = 10.5, so the point is inside.
// From (12.5, 10.5) it crosses none.
bool inside(const Point *shape, int count, float x, float y)
{
    bool in = false;
    // j trails i by one and starts at the last point, which closes the outline.
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const Point &a = shape[i];
        const Point &b = shape[j];
        // The first condition skips horizontal edges, so the division by b.y - a.y cannot be by
        // zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

PsdWriter::Layer blank(const char *name, int left, int top, int width, int height)
{
    PsdWriter::Layer layer;
    layer.name = name;
    layer.left = left;
    layer.top = top;
    layer.right = left + width;
    layer.bottom = top + height;
    // Zero is fully transparent, so pixels a shape leaves alone do not show.
    layer.pixels.assign(size_t(width) * size_t(height), 0u);
    return layer;
}

}

PsdWriter CursorPicture::document()
{
    PsdWriter document(64, 64);
    document.addLayer(arrow());
    document.addLayer(flash());
    document.addLayer(spinner());
    return document;
}

PsdWriter::Layer CursorPicture::arrow()
{
    // The outline reaches 26 x 41, so two columns and two rows stay spare.
    const int w = 28, h = 43;
    PsdWriter::Layer layer = blank("default", 0, 0, w, h);
    const int count = int(sizeof(arrowShape) / sizeof(arrowShape[0]));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            if (!inside(arrowShape, count, cx, cy))
                continue;
            // A dark rim around a white body.
            bool rim = false;
            // Looks 1.5 pixels left, right, up and down. If any of these points is outside, the
            // pixel belongs to the rim.
            for (int d = 0; d < 4 && !rim; ++d) {
                const float dx = d == 0 ? -1.5f : d == 1 ? 1.5f : 0.0f;
                const float dy = d == 2 ? -1.5f : d == 3 ? 1.5f : 0.0f;
                rim = !inside(arrowShape, count, cx + dx, cy + dy);
            }
            layer.pixels[size_t(y) * w + x] = rim ? 0xFF101010u : 0xFFFFFFFFu;
        }
    }
    return layer;
}

PsdWriter::Layer CursorPicture::flash()
{
    const int size = 24;
    PsdWriter::Layer layer = blank("clicked", 0, 0, size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The distance is taken from the layer's top left corner, so only a quarter of a disc
            // appears. Alpha is 255 at the corner, 127 at 12 pixels and 0 from 24 on.
            const float r = std::sqrt(float(x * x + y * y)) / float(size);
            const int alpha = int(std::max(0.0f, 1.0f - r) * 255.0f);
            layer.pixels[size_t(y) * size + x] = (uint32_t(alpha) << 24) | 0xFFFFC0u;
        }
    }
    return layer;
}

PsdWriter::Layer CursorPicture::spinner()
{
    const int size = 24;
    PsdWriter::Layer layer = blank("busy", 34, 34, size, size);
    const float centre = float(size) / 2.0f;
    for (int dot = 0; dot < 8; ++dot) {
        // Steps of an eighth of a turn. As y grows downwards, the dots run clockwise from the
        // right.
        const float angle = float(dot) * 0.785398f;
        // Despite their names, dx and dy are the dot's centre within the layer, 8 pixels from the
        // middle.
        const float dx = centre + std::cos(angle) * 8.0f;
        const float dy = centre + std::sin(angle) * 8.0f;
        // The dots fade round the ring, so that turning shows.
        const uint32_t alpha = uint32_t(80 + dot * 25);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float ex = float(x) + 0.5f - dx, ey = float(y) + 0.5f - dy;
                // Compares squares, so a dot has a radius of 2.5 pixels. Neighbouring centres are
                // about 6.1 apart, so dots do not overlap.
                if (ex * ex + ey * ey <= 6.25f)
                    layer.pixels[size_t(y) * size + x] = (alpha << 24) | 0xFFFFFFu;
            }
        }
    }
    return layer;
}
