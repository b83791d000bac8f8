/*
 * Draws with one texture from slot 0 of the stream, pushing the world matrix only for geometries
 * without bones.
 */
#include "engine/materials/TextureMaterial.h"

#include "engine/scene/Geometry.h"

TextureMaterial::TextureMaterial(SceneGraph *graph)
    : ShadedMaterial(graph, 0x002, "texturemapping", VertexLayout::L32, {"texturemap"}, {})
{
}

void TextureMaterial::read(Stream *stream)
{
    Material::read(stream);
    queueSlot(0, "texturemap");
}

bool TextureMaterial::pushesWorldMatrix(Geometry *geometry) const
{
    return geometry->boneCount() == 0;
}
