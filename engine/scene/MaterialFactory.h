#pragma once

class Material;
class SceneGraph;

// Turns a material type of a scene file into a material of the graph (its
// constructor registers it there), or null for a type the application skips.
class MaterialFactory
{
public:
    virtual ~MaterialFactory() = default;
    virtual Material *createMaterial(SceneGraph *graph, int materialType) = 0;
};
