#pragma once

#include "engine/core/UninitializedBytes.h"

#include <cstddef>

class Stream;

// One colour or transparency channel of a layer while the document is read.
class PSDChannel
{
public:
    // Two bytes of PackBits data never expand to more than 128 samples.
    static constexpr long long MaxPackBitsGain = 64;

    // Where the samples go: width x height bytes, row by row (null for an empty layer).
    struct Target {
        unsigned char *samples;
    };

    PSDChannel();

    // Whether the stream holds enough bytes for that many samples packed at
    // the best gain; a stream that does not is cut short.
    static bool mayHold(Stream *stream, long long samples);

    void readInfo(Stream *stream);
    // Decodes width x height samples into target, or passes the stored data by
    // its length when there is none; false when the data cannot be in the file.
    bool readData(Stream *stream, int width, int height, const Target *target);

    short id;
    int length;
    // Whether readData wrote the samples.
    bool decoded;

private:
    bool readRaw(Stream *stream, int width, int height, const Target &target);
    bool readPackBits(Stream *stream, int width, int height, const Target &target);
    static bool readPackBitsRow(Stream *stream, UninitializedBytes &packed, std::size_t &at, int count,
                                unsigned char *row, int width);
};
