/*
 * Converts a place on a body part to a texture coordinate and back, with map and find inverting
 * each other through one rectangle table and inset.
 */
#include "tools/figureassets/FigureAtlas.h"

namespace FigureAtlas {

namespace {

struct Rect
{
    float u0, v0, u1, v1;
};

// Indexed by Part, so the rows must follow the enum's order.
const Rect Rects[PartCount] = {
    {0.0f, 0.0f, 0.5f, 0.5f},    // torso
    {0.5f, 0.0f, 1.0f, 0.5f},    // head
    {0.0f, 0.5f, 0.25f, 1.0f},   // legs
    {0.25f, 0.5f, 0.5f, 1.0f},   // arms
    {0.5f, 0.5f, 0.75f, 0.75f},  // feet
    {0.75f, 0.5f, 1.0f, 0.75f},  // hands
    {0.5f, 0.75f, 0.75f, 1.0f},  // fuse
};

constexpr float Inset = 4.0f / Size;

} // namespace

UV map(Part part, float s, float t)
{
    const Rect &r = Rects[part];
    return UV(r.u0 + Inset + s * (r.u1 - r.u0 - 2 * Inset), r.v0 + Inset + t * (r.v1 - r.v0 - 2 * Inset));
}

bool find(float u, float v, Part &part, float &s, float &t)
{
    for (int p = 0; p < PartCount; ++p) {
        const Rect &r = Rects[p];
        // Half-open bounds give a shared edge to one part only.
        if (u < r.u0 || u >= r.u1 || v < r.v0 || v >= r.v1)
            continue;
        part = Part(p);
        // Inside the inset border s and t fall slightly outside 0 to 1.
        s = (u - r.u0 - Inset) / (r.u1 - r.u0 - 2 * Inset);
        t = (v - r.v0 - Inset) / (r.v1 - r.v0 - 2 * Inset);
        return true;
    }
    return false;
}

} // namespace FigureAtlas
