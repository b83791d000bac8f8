/*
 * Limits what a reader may expect to the chunk's own payload, and checks element counts against it
 * before memory is set aside.
 */
#include "engine/scene/BoundedChunk.h"

#include <algorithm>

BoundedChunk::BoundedChunk(Stream *parent)
    : Chunk(parent)
{
}

int BoundedChunk::remaining() const
{
    const long long left = (long long)size() - position();
    return int(std::max(0LL, std::min<long long>(left, Chunk::remaining())));
}

int BoundedChunk::readCount(Stream *stream, int recordBytes)
{
    const int count = stream->readInt();
    // The product needs 64 bits, as a large count would overflow an int and seem to fit.
    if (count < 0 || (long long)count * recordBytes > stream->remaining())
        return -1;
    return count;
}
