#pragma once

#include "engine/core/Vector.h"

#include <GL/gl.h>

// GL pieces the GPU particle effects share: float targets in turns, the grid
// quad their fragment programs run over, and texture units switched on and off.
namespace ParticlePasses {

// An RGBA 32-bit float texture, nearest filtering, clamped to its edges.
unsigned floatTexture(int width, int height);
// A frame buffer object with the texture as its colour; left bound.
unsigned frameBufferOn(unsigned texture);
// A texture from an image of the search list, through the render device.
unsigned imageTexture(const char *name, int flags);
// The whole viewport at depth -1, with lo..hi as texture coordinates.
void rectangleQuad(const Vector &lo, const Vector &hi);
// Enables 2D texturing on the unit and binds the texture there.
void bindTexture(GLenum unit, unsigned id);
void unbindTexture(GLenum unit);

} // namespace ParticlePasses
