#pragma once

class Material;
class SceneGraph;

// The material types a level accepts from its scene file, by level type.
namespace LevelMaterials {

bool accepts(int levelType, int materialType);
// A new material of an accepted type for the graph, else null.
Material *create(int levelType, SceneGraph *graph, int materialType);

} // namespace LevelMaterials
