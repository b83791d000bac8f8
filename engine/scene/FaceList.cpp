/*
 * Loads and saves triangle indices as a count and signed 16-bit values; casting back to unsigned
 * restores them, so 40000 is stored as -25536 and returns intact.
 */
#include "engine/scene/FaceList.h"

#include "engine/scene/BoundedChunk.h"

bool FaceList::readFaces(Stream *stream)
{
    const int n = BoundedChunk::readCount(stream, 2);
    reset(n > 0 ? n : 0);
    for (int i = 0; i < n; ++i)
        append((unsigned short)stream->readShort());
    return n >= 0;
}

void FaceList::read(Stream *stream)
{
    readFaces(stream);
}

void FaceList::write(Stream *stream) const
{
    stream->writeInt(count());
    for (int i = 0; i < count(); ++i)
        stream->writeShort(short((*this)[i]));
}
