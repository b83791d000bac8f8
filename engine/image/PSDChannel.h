#pragma once

#include <cstddef>
#include <vector>

class Stream;

// One colour or transparency channel of a layer while the document is read.
class PSDChannel
{
public:
    // Two bytes of PackBits data never expand to more than 128 samples.
    static constexpr long long MaxPackBitsGain = 64;

    // Where the samples go: one byte of each pixel word, width x height words
    // (null for an empty layer). The first channel written sets the whole word.
    struct Target {
        unsigned *words;
        int shift;
        bool first;
    };

    PSDChannel();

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
    static bool readPackBitsRow(Stream *stream, std::vector<unsigned char> &packed, std::size_t &at, int count,
                                unsigned char *row, int width);
};
