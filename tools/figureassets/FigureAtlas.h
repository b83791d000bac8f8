#pragma once

#include "engine/core/UV.h"

// The figure's texture layout: each body part owns a rectangle of the texture
// (v 0 is the picture's top row), inset so that filtering keeps to it. Inside a
// part, s runs around it (0.5 faces the front) and t from its top to its bottom.
namespace FigureAtlas {

enum Part { Torso, Head, Leg, Arm, Foot, Hand, Fuse, PartCount };

constexpr int Size = 256;

UV map(Part part, float s, float t);
// The part under a texture coordinate and the place inside it; false outside
// every part.
bool find(float u, float v, Part &part, float &s, float &t);

} // namespace FigureAtlas
