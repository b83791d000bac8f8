/*
 * Draws a texture that the shader moves using the current time, with both faces visible and
 * blending off.
 */
#include "engine/materials/DisplacementMaterial.h"

#include "engine/render/GlobalTime.h"
#include "engine/render/RenderDevice.h"

#include <QOpenGLContext>

DisplacementMaterial::DisplacementMaterial(SceneGraph *graph)
    : ShadedMaterial(graph, 0x802, "displacementmaterial", VertexLayout::L20, {"texturemap", "diffusemap"}, {"time"})
{
}

void DisplacementMaterial::read(Stream *stream)
{
    Material::read(stream);
    queueSlot(0, "texturemap");
    queueFor("diffusemap", "diffuse_level");
}

void DisplacementMaterial::applyState()
{
    RenderDevice *device = RenderDevice::instance();
    device->setCulling(false);
    glDisable(GL_BLEND);
    if (program())
        device->setUniform1f(location("time"), GlobalTime::currentTime());
}

// Turns culling back on for what is drawn next; blending stays off, as applyState() left it.
void DisplacementMaterial::restoreState()
{
    RenderDevice::instance()->setCulling(true);
}
