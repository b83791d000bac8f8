/*
 * Lets body write its payload through a Chunk into memory; finish() must run before the bytes are
 * copied out.
 */
#include "ChunkBytes.h"

#include "engine/core/Chunk.h"
#include "tools/scenewriter/ByteStream.h"

QByteArray chunkBytes(int id, const char *name, const std::function<void(Stream *)> &body)
{
    kmh::ByteStream out;
    Chunk chunk(&out, id, name);
    body(&chunk);
    chunk.finish();
    return QByteArray(out.bytes().data(), int(out.bytes().size()));
}
