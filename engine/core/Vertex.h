#pragma once

#include "engine/core/Array.h"

// A corner of a screen quad: position and texture coordinates.
class Vertex
{
public:
    Vertex()
        : x(0)
        , y(0)
        , u(0)
        , v(0)
    {
    }

    float x, y, u, v;
};

// Laid-out text keeps its quads apart from the font's working list: assignment
// copies the vertices into a buffer of exactly their count.
template <>
Array<Vertex> &Array<Vertex>::operator=(const Array<Vertex> &other);
