#pragma once

#include "engine/scene/Material.h"
#include "engine/scene/MaterialFactory.h"

#include <functional>
#include <vector>

// A material without GL that records what the graph asks of it.
class TestMaterial : public Material
{
public:
    TestMaterial(SceneGraph *graph, int type);

    void createShader() override;
    void unbind() override;
    void uploadGeometry(Geometry *geometry) override;
    void prepareFrame(float time, Node **nodes, const Matrix &view) override;
    void draw() override;

    int shadersCreated = 0;
    std::vector<Geometry *> uploaded;
    std::vector<float> preparedTimes;
    Matrix preparedView;
    int draws = 0;
};

// Makes a TestMaterial for every type but the refused one; onCreate, when set,
// runs first (tests look at the loading state from inside a load).
class TestMaterialFactory : public MaterialFactory
{
public:
    explicit TestMaterialFactory(int refusedType = 99);

    Material *createMaterial(SceneGraph *graph, int materialType) override;

    int refusedType;
    std::function<void(SceneGraph *)> onCreate;
    std::vector<int> askedTypes;
};
