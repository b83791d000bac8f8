/*
 * Stores a key's frame as one int, read back unchanged.
 */
#include "engine/scene/KeyBase.h"

#include "engine/core/Stream.h"

void KeyBase::read(Stream *stream)
{
    frame = stream->readInt();
}

void KeyBase::write(Stream *stream) const
{
    stream->writeInt(frame);
}
