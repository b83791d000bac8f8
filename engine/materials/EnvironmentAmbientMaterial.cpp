/*
 * Feeds an ambient and a specular map, from stream slots 0 and 1, to the "environmentambient"
 * program.
 */
#include "engine/materials/EnvironmentAmbientMaterial.h"

EnvironmentAmbientMaterial::EnvironmentAmbientMaterial(SceneGraph *graph)
    : ShadedMaterial(graph, 0x201, "environmentambient", VertexLayout::L32, {"ambientmap", "specularmap"}, {"camera"})
{
}

void EnvironmentAmbientMaterial::read(Stream *stream)
{
    Material::read(stream);
    queueSlot(0, "ambientmap");
    queueSlot(1, "specularmap");
}
