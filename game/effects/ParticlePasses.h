#pragma once

#include "engine/core/Vector.h"
#include "engine/render/RenderDevice.h"

#include <GL/gl.h>

// GL pieces the GPU particle effects share: float targets in turns, the grid
// quad their fragment programs run over, and texture units switched on and off.
namespace ParticlePasses {

// An RGBA 32-bit float texture, nearest filtering, clamped to its edges.
unsigned floatTexture(int width, int height);
// A frame buffer object with the texture as its colour; left bound.
unsigned frameBufferOn(unsigned texture);
// The textures and the frame buffers on them, through the render device, which
// deletes them in the context that made them.
void deleteTargets(const unsigned *textures, const unsigned *frameBuffers, int count);
// A texture from an image of the search list, through the render device.
unsigned imageTexture(const char *name, int flags);
// The whole viewport at depth -1, with lo..hi as texture coordinates.
void rectangleQuad(const Vector &lo, const Vector &hi);
// Enables 2D texturing on the unit and binds the texture there.
void bindTexture(GLenum unit, unsigned id);
void unbindTexture(GLenum unit);

// Loads each vertex and fragment pair and looks every uniform up in each
// program; without a render device all stay 0 and -1. Ends with program 0.
template <int Programs, int Uniforms>
void loadPrograms(const char *const (&names)[Programs][2], const char *const (&uniforms)[Uniforms],
                  int (&programs)[Programs], int (&locations)[Programs][Uniforms])
{
    for (int p = 0; p < Programs; ++p) {
        programs[p] = 0;
        for (int u = 0; u < Uniforms; ++u)
            locations[p][u] = -1;
    }
    RenderDevice *device = RenderDevice::instance();
    if (!device)
        return;
    for (int p = 0; p < Programs; ++p) {
        programs[p] = device->loadShader(names[p][0], names[p][1]);
        for (int u = 0; u < Uniforms; ++u)
            locations[p][u] = device->uniformLocation(uniforms[u]);
    }
    device->useShader(0);
}

} // namespace ParticlePasses
