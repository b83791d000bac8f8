#pragma once

#include "engine/core/Vector.h"

// The swarm round one infected player: every particle's place lives in a float
// texture pair updated in turns, its home on the figure and its swirl in a
// parameter texture, its colour in a float texture refreshed from the figure.
struct InfectedParticleEmitter
{
    bool initialized = false;
    int gridWidth = 64;
    int gridHeight = 48;
    int positionBuffer = 0;
    int colorBuffer = 0;
    unsigned paramsTexture = 0;
    unsigned paramsFrameBuffer = 0;
    unsigned colorTexture = 0;
    unsigned colorFrameBuffer = 0;
    unsigned positionTextures[2] = {0, 0};
    unsigned positionFrameBuffers[2] = {0, 0};
    int current = 0;
    Vector center{0, 0, 0};
    float fieldScale = 0.2f;
    float particleSize = 60.0f;
    // Counts only once stopped.
    float age = 0.0f;
    bool stopped = false;
};
