/*
 * Combines a texture, a diffuse map and a specular map, named by the caller or read from a stream.
 */
#include "engine/materials/EnvironmentTextureMaterial.h"

EnvironmentTextureMaterial::EnvironmentTextureMaterial(SceneGraph *graph)
    : ShadedMaterial(graph, 0x202, "environmenttexture", VertexLayout::L32,
                     {"specularmap", "diffusemap", "texturemap"}, {"camera"})
{
}

// Delegates first, so the sampler names are set up before queueFor() refers to them.
EnvironmentTextureMaterial::EnvironmentTextureMaterial(SceneGraph *graph, const char *texture, const char *diffuse,
                                                       const char *specular)
    : EnvironmentTextureMaterial(graph)
{
    queueFor("texturemap", texture);
    queueFor("diffusemap", diffuse);
    queueFor("specularmap", specular);
}

void EnvironmentTextureMaterial::read(Stream *stream)
{
    Material::read(stream);
    queueSlot(0, "texturemap");
    // The fixed diffuse map takes no slot, hence slot 1 for the specular map.
    queueFor("diffusemap", "diffuse_level");
    queueSlot(1, "specularmap");
}
