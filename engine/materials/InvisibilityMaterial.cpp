/*
 * Draws skinned figures by sampling the scene's texture and a gradient mask. The base class runs
 * the draw and calls the hooks here: bindTextures() once per pass, setMeshUniforms() for each mesh
 * drawn. The scene texture must be set with setTexture() beforehand.
 */
#include "engine/materials/InvisibilityMaterial.h"

#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Mesh.h"

#include <cstring>

const char *const InvisibilityMaterial::Names[5] = {"texturemap", "gradientmap", "fadeThreshold", "camera", "bones"};

InvisibilityMaterial::InvisibilityMaterial(SceneGraph *graph)
    : PlayerMaterialBase(graph, 0x202)
    , m_scene(0)
    , m_locations{-1, -1, -1, -1, -1}
{
    queueImage("invisble-mask", 7, &m_gradient);
}

void InvisibilityMaterial::createShader()
{
    RenderDevice *device = RenderDevice::instance();
    const int program = device->loadShader("invisibility-vert.glsl", "invisibility-frag.glsl");
    if (program) {
        for (int i = 0; i < 5; ++i)
            m_locations[i] = device->uniformLocation(Names[i]);
    }
    device->useShader(0);
    // The base class uploads the bones and the camera itself, so it gets these two locations.
    setProgram(program, location("bones"), location("camera"));
}

int InvisibilityMaterial::location(const char *name) const
{
    for (int i = 0; i < 5; ++i) {
        if (std::strcmp(Names[i], name) == 0)
            return m_locations[i];
    }
    // Also -1 before createShader() or without a program; GL ignores uniforms set at location -1.
    return -1;
}

void InvisibilityMaterial::setMeshUniforms(Mesh *mesh)
{
    RenderDevice::instance()->setUniform1f(location("fadeThreshold"), mesh->parameter(1));
}

void InvisibilityMaterial::bindTextures()
{
    // Unit 1 goes first so that unit 0 is the active one afterwards.
    GLExtensions::glActiveTextureARB(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, m_gradient.id());
    glEnable(GL_TEXTURE_2D);
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, GLuint(m_scene));
    if (program()) {
        RenderDevice::instance()->setUniform1i(location("texturemap"), 0);
        RenderDevice::instance()->setUniform1i(location("gradientmap"), 1);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void InvisibilityMaterial::unbindTextures()
{
    glDisable(GL_BLEND);
    // Leaves unit 1 active; the base class's unbind() switches back to unit 0.
    GLExtensions::glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
}
