#pragma once

#include "tools/scenewriter/Material.h"
#include "tools/scenewriter/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace kmh {

// Everything one scene file holds, in file order.
class SceneFile
{
public:
    Material &addMaterial(int type, const std::string &name);
    Node &addNode(int type, const std::string &name);

    std::string headerText;
    int headerValues[3] = {0, 0, 0};
    // Chunks inside nodes carry their usual names ("Animation", "Position", ...);
    // without them every such name is empty and the file is smallest.
    bool namedChunks = true;
    // The time whose joint matrices the bone offsets invert.
    float bindTime = 0;
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<std::unique_ptr<Node>> nodes;
};

} // namespace kmh
