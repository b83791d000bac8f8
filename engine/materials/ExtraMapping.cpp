/*
 * Draws one texture blended over the scene.
 */
#include "engine/materials/ExtraMapping.h"

#include <QOpenGLContext>

ExtraMapping::ExtraMapping(SceneGraph *graph, const char *texture)
    : ShadedMaterial(graph, -3, "texturemapping", VertexLayout::L20, {"texturemap"}, {})
{
    queueFor("texturemap", texture);
}

void ExtraMapping::read(Stream *stream)
{
    Material::read(stream);
    queueSlot(0, "texturemap");
}

void ExtraMapping::applyState()
{
    glEnable(GL_BLEND);
    // The colour is added unscaled: at alpha 0.25 it lands on 75% of the background.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void ExtraMapping::restoreState()
{
    // Puts the ordinary alpha factors back before blending goes off.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
}
