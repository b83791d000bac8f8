#pragma once

#include "engine/core/Vector.h"

// One running star-taler burst: its shader clock, cell centre, tint and,
// once built, its static mesh of 500 crossed sprites.
struct StarTalerBurst
{
    float time;
    Vector field;
    bool built;
    int vertexBuffer;
    int indexBuffer;
    int indexCount;
    Vector color;
};
