/*
 * Feeds a single specular map, from stream slot 0, to the "environment" program.
 */
#include "engine/materials/EnvironmentMaterial.h"

EnvironmentMaterial::EnvironmentMaterial(SceneGraph *graph)
    : ShadedMaterial(graph, 0x200, "environment", VertexLayout::L24, {"specularmap"}, {"camera"})
{
}

void EnvironmentMaterial::read(Stream *stream)
{
    Material::read(stream);
    queueSlot(0, "specularmap");
}
