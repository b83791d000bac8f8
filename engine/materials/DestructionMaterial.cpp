/*
 * Draws geometry with three maps and a shadow map projected from a camera. The constructor queues
 * the images by sampler name, and applyState() uploads the shadow matrix before drawing.
 */
#include "engine/materials/DestructionMaterial.h"

#include "engine/materials/ShadowProjection.h"
#include "engine/render/RenderDevice.h"

DestructionMaterial::DestructionMaterial(SceneGraph *graph, const char *texture, const char *diffuse,
                                         const char *specular, const char *shadow, Camera *shadowCamera)
    : ShadedMaterial(graph, 0x202, "destruction", VertexLayout::L32,
                     {"specularmap", "diffusemap", "texturemap", "shadowmap"}, {"shadowCamera"})
    , m_shadowCamera(shadowCamera)
{
    queueFor("texturemap", texture);
    queueFor("diffusemap", diffuse);
    queueFor("specularmap", specular);
    queueFor("shadowmap", shadow);
}

// Slot 1 is the specular map; the diffuse map has a fixed name and takes no slot. No shadow map is
// queued here.
void DestructionMaterial::read(Stream *stream)
{
    Material::read(stream);
    queueSlot(0, "texturemap");
    queueFor("diffusemap", "diffuse_level");
    queueSlot(1, "specularmap");
}

void DestructionMaterial::applyState()
{
    const Matrix shadow = ShadowProjection::of(m_shadowCamera, nullptr);
    if (program())
        RenderDevice::instance()->setUniformMatrix(location("shadowCamera"), shadow);
}
