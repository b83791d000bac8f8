#include "engine/image/PSDChannel.h"

#include "engine/core/Stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

enum Compression { Raw = 0, PackBits = 1 };

// Makes at least n more bytes of packed follow at; false when the file has not got them.
bool ensure(Stream *stream, UninitializedBytes &packed, size_t at, size_t n)
{
    if (at + n <= packed.size())
        return true;
    const size_t missing = at + n - packed.size();
    if (!stream->holds(static_cast<long long>(missing)))
        return false;
    const size_t old = packed.size();
    packed.resize(old + missing);
    stream->read(packed.data() + old, int(missing));
    return !stream->atEnd();
}

}

PSDChannel::PSDChannel()
    : id(0)
    , length(0)
    , decoded(false)
{
}

bool PSDChannel::mayHold(Stream *stream, long long samples)
{
    return stream->holds((samples + MaxPackBitsGain - 1) / MaxPackBitsGain);
}

void PSDChannel::readInfo(Stream *stream)
{
    id = stream->readShort();
    length = stream->readInt();
}

bool PSDChannel::readData(Stream *stream, int width, int height, const Target *target)
{
    const int compression = stream->readUShort();
    if (!target || (compression != Raw && compression != PackBits)) {
        // The stored length counts the compression field just read.
        if (length < 2)
            return false;
        stream->skip(length - 2);
        return !stream->atEnd();
    }
    const int64_t samples = int64_t(width) * height;
    const bool fits =
        compression == Raw ? stream->holds(samples) : stream->holds(2 * int64_t(height)) && mayHold(stream, samples);
    if (!fits)
        return false;
    decoded = true;
    return compression == Raw ? readRaw(stream, width, height, *target) : readPackBits(stream, width, height, *target);
}

bool PSDChannel::readRaw(Stream *stream, int width, int height, const Target &target)
{
    const int64_t samples = int64_t(width) * height;
    if (samples > 0)
        stream->read(target.samples, int(samples));
    return !stream->atEnd();
}

// The rows' bytes are read in one piece: every row uses at least its stored
// count, more only when its last packet runs past it.
bool PSDChannel::readPackBits(Stream *stream, int width, int height, const Target &target)
{
    std::vector<unsigned short> counts(static_cast<size_t>(height));
    size_t total = 0;
    for (int y = 0; y < height; ++y) {
        counts[size_t(y)] = stream->readUShort();
        total += counts[size_t(y)];
    }
    UninitializedBytes packed;
    if (stream->atEnd() || !ensure(stream, packed, 0, total))
        return false;
    size_t at = 0;
    for (int y = 0; y < height; ++y) {
        if (!readPackBitsRow(stream, packed, at, counts[size_t(y)], target.samples + size_t(y) * size_t(width), width))
            return false;
    }
    return true;
}

// Packets are read until the row's count of bytes is used up; the row keeps at
// most width samples of them, and reads as 0 past them.
bool PSDChannel::readPackBitsRow(
    Stream *stream, UninitializedBytes &packed, size_t &at, int count, unsigned char *row, int width)
{
    const size_t end = at + size_t(count);
    int filled = 0;
    while (at < end) {
        if (!ensure(stream, packed, at, 1))
            return false;
        const int header = static_cast<signed char>(packed[at++]);
        if (header >= 0) {
            const int literal = header + 1;
            if (!ensure(stream, packed, at, size_t(literal)))
                return false;
            const int taken = std::min(literal, width - filled);
            std::memcpy(row + filled, packed.data() + at, size_t(taken));
            at += size_t(literal);
            filled += taken;
        } else if (header != -128) {
            if (!ensure(stream, packed, at, 1))
                return false;
            const int taken = std::min(1 - header, width - filled);
            std::memset(row + filled, packed[at++], size_t(taken));
            filled += taken;
        }
    }
    std::memset(row + filled, 0, size_t(width - filled));
    return true;
}
