/*
 * Gives six material type codes one shared class, which is told the code, and answers null for the
 * rest.
 */
#include "tools/kmhtool/DataMaterialFactory.h"

#include "tools/kmhtool/DataMaterial.h"

Material *DataMaterialFactory::createMaterial(SceneGraph *graph, int materialType)
{
    switch (materialType) {
    case 0x002:
    case 0x200:
    case 0x201:
    case 0x202:
    case 0x203:
    case 0x802:
        return new DataMaterial(graph, materialType);
    default:
        return nullptr;
    }
}
