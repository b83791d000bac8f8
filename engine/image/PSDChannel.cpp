#include "engine/image/PSDChannel.h"

#include "engine/core/Stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

enum Compression { Raw = 0, PackBits = 1 };

void scatter(const unsigned char *row, int width, unsigned char *target, int stride)
{
    for (int x = 0; x < width; ++x)
        target[size_t(x) * size_t(stride)] = row[x];
}

}

PSDChannel::PSDChannel()
    : id(0)
    , length(0)
    , decoded(false)
{
}

void PSDChannel::readInfo(Stream *stream)
{
    id = stream->readShort();
    length = stream->readInt();
}

bool PSDChannel::readData(Stream *stream, int width, int height, bool wanted, unsigned char *target, int stride)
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
    decoded = true;
    return compression == Raw ? readRaw(stream, width, height, target, stride)
                              : readPackBits(stream, width, height, target, stride);
}

bool PSDChannel::readRaw(Stream *stream, int width, int height, unsigned char *target, int stride)
{
    std::vector<unsigned char> row(size_t(std::max(width, 0)));
    const size_t rowStride = size_t(width) * size_t(stride);
    for (int y = 0; y < height && !stream->atEnd(); ++y) {
        stream->read(row.data(), width);
        scatter(row.data(), width, target + size_t(y) * rowStride, stride);
    }
    return !stream->atEnd();
}

bool PSDChannel::readPackBits(Stream *stream, int width, int height, unsigned char *target, int stride)
{
    std::vector<unsigned short> counts(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        counts[size_t(y)] = stream->readUShort();
    std::vector<unsigned char> row(size_t(std::max(width, 0)));
    const size_t rowStride = size_t(width) * size_t(stride);
    for (int y = 0; y < height && !stream->atEnd(); ++y) {
        readPackBitsRow(stream, counts[size_t(y)], row.data(), width);
        scatter(row.data(), width, target + size_t(y) * rowStride, stride);
    }
    return !stream->atEnd();
}

// Packets are read until the row's stored byte count is used up; the row keeps
// at most width samples of them.
void PSDChannel::readPackBitsRow(Stream *stream, int count, unsigned char *row, int width)
{
    const int start = stream->position();
    int filled = 0;
    while (stream->position() - start < count && !stream->atEnd()) {
        const int header = static_cast<signed char>(stream->readChar());
        if (header >= 0) {
            const int literal = header + 1;
            const int taken = std::min(literal, width - filled);
            stream->read(row + filled, taken);
            stream->skip(literal - taken);
            filled += taken;
        } else if (header != -128) {
            const unsigned char value = stream->readUChar();
            const int taken = std::min(1 - header, width - filled);
            std::memset(row + filled, value, size_t(taken));
            filled += taken;
        }
    }
    // A short row reads as 0 past its data.
    std::memset(row + filled, 0, size_t(width - filled));
}
