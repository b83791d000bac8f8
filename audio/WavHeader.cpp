/*
 * Reads the header in file order and gives up at the first mismatch, leaving the later fields as
 * they were.
 */
#include "audio/WavHeader.h"

#include "engine/core/Stream.h"

#include <cstring>

bool WavHeader::read(Stream *stream)
{
    stream->setByteOrder(0);
    if (!readId(stream, "RIFF"))
        return false;
    riffSize = uint32_t(stream->readInt());
    if (!readId(stream, "WAVE") || !readId(stream, "fmt "))
        return false;
    // A plain PCM format chunk has 16 bytes; a longer one would shift the fields behind it.
    if (stream->readInt() != 16)
        return false;
    audioFormat = stream->readUShort();
    if (audioFormat != 1)
        return false;
    channels = stream->readUShort();
    sampleRate = stream->readInt();
    byteRate = uint32_t(stream->readInt());
    blockAlign = stream->readUShort();
    bitsPerSample = stream->readUShort();
    if (!readId(stream, "data"))
        return false;
    dataSize = uint32_t(stream->readInt());
    return !stream->atEnd();
}

bool WavHeader::readId(Stream *stream, const char *id)
{
    char bytes[4];
    stream->read(bytes, 4);
    // The end is tested first, so bytes left unfilled by a short read are not compared.
    return !stream->atEnd() && std::memcmp(bytes, id, 4) == 0;
}
