/*
 * Records the calls a scene graph makes on its materials, by counting them or keeping their
 * arguments, so that tests can check them without drawing.
 */
#include "TestMaterial.h"

TestMaterial::TestMaterial(SceneGraph *graph, int type)
    : Material(graph, type)
{
}

void TestMaterial::createShader()
{
    ++shadersCreated;
}

void TestMaterial::unbind()
{
}

void TestMaterial::uploadGeometry(Geometry *geometry)
{
    uploaded.push_back(geometry);
    // No buffer is built, so the base class gets a null one for this geometry.
    appendBuffer(geometry, nullptr);
}

void TestMaterial::prepareFrame(float time, Node **, const Matrix &view)
{
    preparedTimes.push_back(time);
    preparedView = view;
}

void TestMaterial::draw()
{
    ++draws;
}

TestMaterialFactory::TestMaterialFactory(int refusedType)
    : refusedType(refusedType)
{
}

Material *TestMaterialFactory::createMaterial(SceneGraph *graph, int materialType)
{
    // Recorded before the refusal below, so a refused type is listed too.
    askedTypes.push_back(materialType);
    if (onCreate)
        onCreate(graph);
    return materialType == refusedType ? nullptr : new TestMaterial(graph, materialType);
}
