/*
 * Names the block shader's texture maps and uniforms and feeds them. The constructor queues an
 * image for each map, while read queues the texture and specular maps from slots 0 and 1 after the
 * base class has read its part. At draw time applyState sets the shadow matrix for the material,
 * and setGeometryUniforms picks the atlas cell for one geometry.
 */
#include "engine/materials/BlockMaterial.h"

#include "engine/materials/BlockShadowAtlas.h"
#include "engine/materials/ShadowProjection.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"

BlockMaterial::BlockMaterial(SceneGraph *graph, const char *texture, const char *diffuse, const char *specular,
                             const char *shadow, Camera *shadowCamera, bool buildBlockShadows)
    : ShadedMaterial(graph, 0x202, "blockmaterial", VertexLayout::L32,
                     {"diffusemap", "texturemap", "shadowmap", "ambientmap", "specularmap"},
                     {"camera", "shadowCamera", "uvOffset"})
    , m_shadowCamera(shadowCamera)
{
    queueFor("texturemap", texture);
    queueFor("diffusemap", diffuse);
    queueFor("specularmap", specular);
    queueFor("shadowmap", shadow);
    if (buildBlockShadows)
        queueFor("ambientmap", BlockShadowAtlas::build(), BlockShadowAtlas::ShareName);
    else
        queueFor("ambientmap", noShadow());
}

void BlockMaterial::read(Stream *stream)
{
    Material::read(stream);
    queueSlot(0, "texturemap");
    queueSlot(1, "specularmap");
}

void BlockMaterial::applyState()
{
    // The view matrix comes from the scene root above the first geometry; without a geometry or
    // owner, the projection gets null instead.
    const Geometry *first = geometry(0);
    const SceneGraph *graph = first && first->owner() ? first->owner()->root() : nullptr;
    const Matrix shadow = ShadowProjection::of(m_shadowCamera, graph ? &graph->viewMatrix() : nullptr);
    if (program())
        RenderDevice::instance()->setUniformMatrix(location("shadowCamera"), shadow);
}

void BlockMaterial::setGeometryUniforms(Geometry *geometry)
{
    // A geometry without an owner counts as having no neighbours and uses cell (0, 0).
    const int flags = geometry->owner() ? geometry->owner()->neighbourFlags() : 0;
    RenderDevice::instance()->setUniform3(location("uvOffset"), BlockShadowAtlas::uvOffset(flags));
}
