#include "tools/kmhtool/DataMaterial.h"

DataMaterial::DataMaterial(SceneGraph *graph, int type)
    : Material(graph, type)
{
}

void DataMaterial::createShader()
{
    // No GL here: there is no program to make.
}

void DataMaterial::unbind()
{
}

void DataMaterial::uploadGeometry(Geometry *geometry)
{
    appendBuffer(geometry, nullptr);
}
