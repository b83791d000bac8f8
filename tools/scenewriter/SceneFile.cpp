/*
 * Appends materials and root nodes in file order; each is allocated on its own, so returned
 * references survive later additions.
 */
#include "tools/scenewriter/SceneFile.h"

namespace kmh {

Material &SceneFile::addMaterial(int type, const std::string &name)
{
    materials.push_back(std::make_unique<Material>());
    materials.back()->type = type;
    materials.back()->name = name;
    return *materials.back();
}

Node &SceneFile::addNode(int type, const std::string &name)
{
    nodes.push_back(std::make_unique<Node>(type, name, nullptr));
    return *nodes.back();
}

} // namespace kmh
