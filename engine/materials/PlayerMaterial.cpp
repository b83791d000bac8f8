/*
 * Draws skinned figures with four textures and two per-mesh values. Images are queued by the
 * constructor or by read(), createShader() finds the uniforms, and the base class's draw calls the
 * binding and uniform hooks. One numbering ties together the texture array, the GL units and the
 * first four uniform names.
 */
#include "engine/materials/PlayerMaterial.h"

#include "engine/image/Image.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/TextureSlot.h"

#include <cstring>

namespace {
// The order must match the first four entries of Names, because bindTextures() uses one index for
// texture, unit and location.
enum Unit { Specular, Diffuse, Colour, Ambient };
}

const char *const PlayerMaterial::Names[8] = {"specularmap", "diffusemap", "texturemap", "ambientmap",
                                              "camera",      "bones",      "flash",      "fade"};

PlayerMaterial::PlayerMaterial(SceneGraph *graph, const char *texture, const char *diffuse, const char *specular,
                               const char *ambient)
    : PlayerMaterialBase(graph, 0x202)
    , m_locations{-1, -1, -1, -1, -1, -1, -1, -1}
{
    queue(Colour, texture);
    queue(Diffuse, diffuse);
    queue(Specular, specular);
    queue(Ambient, ambient);
}

// A null image leaves the unit's texture as it is.
void PlayerMaterial::queue(int unit, const char *image)
{
    if (image)
        queueImage(image, 7, &m_textures[unit]);
}

void PlayerMaterial::read(Stream *stream)
{
    Material::read(stream);
    // A missing slot keeps the texture queued earlier. The ambient map is not touched here, so it
    // stays what the constructor was given.
    if (TextureSlot *slot = textureSlot(0))
        queue(Colour, slot->name().data());
    queue(Diffuse, "diffuse_level");
    if (TextureSlot *slot = textureSlot(1))
        queue(Specular, slot->name().data());
}

void PlayerMaterial::createShader()
{
    RenderDevice *device = RenderDevice::instance();
    const int program = device->loadShader("playermaterial-vert.glsl", "playermaterial-frag.glsl");
    if (program) {
        for (int i = 0; i < 8; ++i)
            m_locations[i] = device->uniformLocation(Names[i]);
    }
    device->useShader(0);
    setProgram(program, location("bones"), location("camera"));
}

int PlayerMaterial::location(const char *name) const
{
    for (int i = 0; i < 8; ++i) {
        if (std::strcmp(Names[i], name) == 0)
            return m_locations[i];
    }
    return -1;
}

void PlayerMaterial::setTexture(const Texture &texture)
{
    m_textures[Colour] = texture;
}

void PlayerMaterial::setMeshUniforms(Mesh *mesh)
{
    RenderDevice *device = RenderDevice::instance();
    // Parameter 1 is skipped here; InvisibilityMaterial reads it as its threshold.
    device->setUniform1f(location("flash"), mesh->parameter(0));
    device->setUniform1f(location("fade"), mesh->parameter(2));
}

void PlayerMaterial::bindTextures()
{
    // Counts down so that unit 0 ends up active. Texturing is switched on for units 1 to 3, and
    // unbindTextures() switches off the same three.
    for (int unit = 3; unit >= 0; --unit) {
        GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB + unit);
        glBindTexture(GL_TEXTURE_2D, m_textures[unit].id());
        if (unit > 0)
            glEnable(GL_TEXTURE_2D);
    }
    if (!program())
        return;
    // Samplers take a unit number, not a texture name: "ambientmap" gets 3.
    for (int unit = 0; unit < 4; ++unit)
        RenderDevice::instance()->setUniform1i(m_locations[unit], unit);
}

void PlayerMaterial::unbindTextures()
{
    for (int unit = 3; unit > 0; --unit) {
        GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB + unit);
        glDisable(GL_TEXTURE_2D);
    }
}
