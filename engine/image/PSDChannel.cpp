#include "engine/image/PSDChannel.h"

#include "engine/core/Stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

enum Compression { Raw = 0, PackBits = 1 };

}

PSDChannel::PSDChannel()
    : id(0)
    , length(0)
    , rowBytes(0)
    , data(nullptr)
{
}

PSDChannel::~PSDChannel()
{
    delete[] data;
}

void PSDChannel::readInfo(Stream *stream)
{
    id = stream->readShort();
    length = stream->readInt();
}

bool PSDChannel::readData(Stream *stream, int width, int height, bool wanted)
{
    const int compression = stream->readUShort();
    if (!wanted || (compression != Raw && compression != PackBits)) {
        // The stored length counts the compression field just read.
        if (length < 2)
            return false;
        stream->skip(length - 2);
        return !stream->atEnd();
    }
    const int64_t samples = int64_t(width) * height;
    const int64_t remaining = stream->remaining();
    const bool fits = compression == Raw
        ? samples <= remaining
        : 2 * int64_t(height) <= remaining && samples <= MaxPackBitsGain * remaining;
    if (!fits)
        return false;
    rowBytes = width;
    // Every sample is written below: raw data whole, each PackBits row to its end.
    data = new unsigned char[size_t(samples)];
    if (compression == Raw) {
        stream->read(data, int(samples));
        return !stream->atEnd();
    }
    return readPackBits(stream, height);
}

bool PSDChannel::readPackBits(Stream *stream, int height)
{
    unsigned short *counts = new unsigned short[size_t(height) + 1];
    for (int y = 0; y < height; ++y)
        counts[y] = stream->readUShort();
    for (int y = 0; y < height && !stream->atEnd(); ++y)
        readPackBitsRow(stream, counts[y], data + size_t(y) * rowBytes);
    delete[] counts;
    return !stream->atEnd();
}

// Packets are read until the row's stored byte count is used up; the row keeps
// at most rowBytes samples of them.
void PSDChannel::readPackBitsRow(Stream *stream, int count, unsigned char *row)
{
    const int start = stream->position();
    int filled = 0;
    while (stream->position() - start < count && !stream->atEnd()) {
        const int header = static_cast<signed char>(stream->readChar());
        if (header >= 0) {
            const int literal = header + 1;
            const int taken = std::min(literal, rowBytes - filled);
            stream->read(row + filled, taken);
            stream->skip(literal - taken);
            filled += taken;
        } else if (header != -128) {
            const unsigned char value = stream->readUChar();
            const int taken = std::min(1 - header, rowBytes - filled);
            std::memset(row + filled, value, size_t(taken));
            filled += taken;
        }
    }
    // A short row reads as 0 past its data.
    std::memset(row + filled, 0, size_t(rowBytes - filled));
}
