/*
 * Reads and writes a texture coordinate as three floats, flipping v in both directions.
 */
#include "engine/core/UV.h"

#include "engine/core/Stream.h"

void UV::read(Stream *stream)
{
    u = stream->readFloat();
    v = 1.0f - stream->readFloat();
    stream->readFloat();
}

void UV::write(Stream *stream) const
{
    stream->writeFloat(u);
    stream->writeFloat(1.0f - v);
    stream->writeFloat(0.0f);
}
