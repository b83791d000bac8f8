/*
 * Supplies the textures and uniforms of a lit material that is shadowed through a second camera.
 * The constructor queues four textures under their uniform names, and reading from a stream queues
 * two more from its slots. The shadow matrix is set in applyState, while the atlas offset depends
 * on the geometry and so is set for each one.
 */
#include "engine/materials/SkullMaterial.h"

#include "engine/materials/BlockShadowAtlas.h"
#include "engine/materials/ShadowProjection.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"

SkullMaterial::SkullMaterial(SceneGraph *graph, const char *texture, const char *diffuse, const char *specular,
                             const char *shadow, Camera *shadowCamera)
    : ShadedMaterial(graph, 0x202, "skullmaterial", VertexLayout::L32,
                     {"diffusemap", "texturemap", "shadowmap", "specularmap"}, {"camera", "shadowCamera", "uvOffset"})
    , m_shadowCamera(shadowCamera)
{
    queueFor("texturemap", texture);
    queueFor("diffusemap", diffuse);
    queueFor("specularmap", specular);
    if (shadow)
        queueFor("shadowmap", shadow);
    else
        queueFor("shadowmap", noShadow());
}

void SkullMaterial::read(Stream *stream)
{
    Material::read(stream);
    queueSlot(0, "texturemap");
    queueSlot(1, "specularmap");
}

void SkullMaterial::applyState()
{
    const Matrix shadow = ShadowProjection::of(m_shadowCamera, nullptr);
    if (program())
        RenderDevice::instance()->setUniformMatrix(location("shadowCamera"), shadow);
}

void SkullMaterial::setGeometryUniforms(Geometry *geometry)
{
    // A geometry without an owner counts as flags 0 and takes the offset of that cell.
    const int flags = geometry->owner() ? geometry->owner()->neighbourFlags() : 0;
    RenderDevice::instance()->setUniform3(location("uvOffset"), BlockShadowAtlas::uvOffset(flags));
}
