#pragma once

#include "engine/core/String.h"

#include <cstdio>
#include <vector>

// Bakes animation files into an animation set, applies one new pose and prints
// the pose size, each animation's sample count, the slot matrices and a skinned
// vertex of the skeleton's mesh.
class PoseDump
{
public:
    struct Options
    {
        std::vector<String> files;
        float time = 0;
        int animationA = 0;
        int animationB = 0;
        float blend = 1.0f;
        int animationC = -1;
        float overlay = 0;
        int vertex = 0;
    };

    static void print(const Options &options, FILE *out);
};
