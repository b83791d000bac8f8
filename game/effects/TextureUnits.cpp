/*
 * Puts four textures on units 0 to 3 and points the samplers at them; the program must already be
 * in use. bind() leaves unit 3 active, release() leaves unit 0.
 */
#include "game/effects/TextureUnits.h"

#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace {

constexpr GLenum Units[4] = {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB, GL_TEXTURE2_ARB, GL_TEXTURE3_ARB};

}

void TextureUnits::bind(const Texture *const textures[4], const int locations[4])
{
    RenderDevice *device = RenderDevice::instance();
    for (int k = 0; k < 4; ++k) {
        GLExtensions::glActiveTextureARB(Units[k]);
        // Unit 0's enable is left to the caller, here and in release().
        if (k > 0)
            glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[k]->id());
        device->setUniform1i(locations[k], k);
    }
}

void TextureUnits::release()
{
    for (int k = 3; k > 0; --k) {
        GLExtensions::glActiveTextureARB(Units[k]);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, 0);
}
