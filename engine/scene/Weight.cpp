/*
 * Streams a skin weight as a 2-byte vertex index, then a 4-byte float.
 */
#include "engine/scene/Weight.h"

#include "engine/core/Stream.h"

void Weight::read(Stream *stream)
{
    vertex = stream->readShort();
    weight = stream->readFloat();
}

void Weight::write(Stream *stream) const
{
    stream->writeShort(short(vertex));
    stream->writeFloat(weight);
}
