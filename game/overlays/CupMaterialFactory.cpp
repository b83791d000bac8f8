/*
 * Turns two material numbers into new materials for the given graph; any other number yields null.
 */
#include "game/overlays/CupMaterialFactory.h"

#include "engine/materials/EnvironmentAmbientDiffuseMaterial.h"
#include "engine/materials/EnvironmentAmbientMaterial.h"

namespace {
// createMaterial matches these values against the number it is given, so they must stay fixed.
enum CupMaterial { EnvironmentAmbient = 513, EnvironmentAmbientDiffuse = 515 };
}

Material *CupMaterialFactory::createMaterial(SceneGraph *graph, int materialType)
{
    switch (materialType) {
    case EnvironmentAmbient:
        return new EnvironmentAmbientMaterial(graph);
    case EnvironmentAmbientDiffuse:
        return new EnvironmentAmbientDiffuseMaterial(graph);
    default:
        return nullptr;
    }
}
