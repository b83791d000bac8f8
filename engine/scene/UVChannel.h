#pragma once

#include "engine/core/List.h"
#include "engine/core/UV.h"

// One numbered set of texture coordinates, one per vertex.
class UVChannel
{
public:
    static constexpr int RecordBytes = 8;
    static constexpr int UVBytes = 12;

    void read(Stream *stream);
    void write(Stream *stream) const;

    int id = -1;
    List<UV> uvs;
};
