#pragma once

#include "engine/core/Array.h"
#include "engine/core/Streamable.h"

// Triangles as three unsigned 16-bit vertex indices each; stored as int16s after
// an int count.
class FaceList : public Array<unsigned short>, public Streamable
{
public:
    // A count the stream cannot hold leaves the list empty; false then.
    bool readFaces(Stream *stream);
    void read(Stream *stream) override;
    void write(Stream *stream) const override;
};
