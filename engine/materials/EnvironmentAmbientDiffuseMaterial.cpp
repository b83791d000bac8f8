/*
 * Feeds the "environmentambientdiffuse" program with three maps and a camera uniform, taking the
 * maps from stream slots 0, 1 and 2 in sampler order.
 */
#include "engine/materials/EnvironmentAmbientDiffuseMaterial.h"

EnvironmentAmbientDiffuseMaterial::EnvironmentAmbientDiffuseMaterial(SceneGraph *graph)
    : ShadedMaterial(graph, 0x203, "environmentambientdiffuse", VertexLayout::L32,
                     {"ambientmap", "diffusemap", "specularmap"}, {"camera"})
{
}

void EnvironmentAmbientDiffuseMaterial::read(Stream *stream)
{
    Material::read(stream);
    queueSlot(0, "ambientmap");
    queueSlot(1, "diffusemap");
    queueSlot(2, "specularmap");
}
