#pragma once

#include "tools/figureassets/FigureMotion.h"
#include "tools/scenewriter/SceneFile.h"

#include <memory>

// One animation file of the figure: the skeleton of Dummies under "Root" with
// keys for the animation, and the skinned mesh "fuseling". Every file holds the
// same nodes, names and geometry; only the keys differ.
class FigureFile
{
public:
    static std::unique_ptr<kmh::SceneFile> build(FigureMotion::Animation animation);
};
