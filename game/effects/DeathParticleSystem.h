#pragma once

#include "engine/core/Vector.h"

// The particle cloud of one dead player: every particle's place lives in a
// float texture pair updated in turns, its colour in a copy of the figure.
struct DeathParticleSystem
{
    int gridWidth = 0;
    int gridHeight = 0;
    int positionBuffer = 0;
    int texCoordBuffer = 0;
    unsigned paramsTexture = 0;
    unsigned positionTextures[2] = {0, 0};
    unsigned positionFrameBuffers[2] = {0, 0};
    unsigned colorTexture = 0;
    int current = 0;
    Vector center{0, 0, 0};
    float fieldScale = 0.2f;
    float particleSize = 0.0f;
    float age = 0.0f;
};
