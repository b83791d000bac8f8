#pragma once

class Stream;

// One colour or transparency channel of a layer while the document is read.
class PSDChannel
{
public:
    // Two bytes of PackBits data never expand to more than 128 samples.
    static constexpr long long MaxPackBitsGain = 64;

    PSDChannel();

    void readInfo(Stream *stream);
    // Decodes width x height samples when wanted, into every stride-th byte from
    // target, else passes the stored data by its length; false when the data
    // cannot be in the file.
    bool readData(Stream *stream, int width, int height, bool wanted, unsigned char *target, int stride);

    short id;
    int length;
    // Whether readData wrote the samples.
    bool decoded;

private:
    bool readRaw(Stream *stream, int width, int height, unsigned char *target, int stride);
    bool readPackBits(Stream *stream, int width, int height, unsigned char *target, int stride);
    static void readPackBitsRow(Stream *stream, int count, unsigned char *row, int width);
};
