/*
 * Stores a channel as its id followed by its list of uvs.
 */
#include "engine/scene/UVChannel.h"

#include "engine/scene/BoundedChunk.h"

void UVChannel::read(Stream *stream)
{
    id = stream->readInt();
    BoundedChunk::readList(stream, uvs, UVBytes);
}

void UVChannel::write(Stream *stream) const
{
    stream->writeInt(id);
    uvs.write(stream);
}
