#pragma once

class Stream;

// One colour or transparency channel of a layer while the document is read.
class PSDChannel
{
public:
    // Two bytes of PackBits data never expand to more than 128 samples.
    static constexpr long long MaxPackBitsGain = 64;

    PSDChannel();
    ~PSDChannel();
    PSDChannel(const PSDChannel &) = delete;
    PSDChannel &operator=(const PSDChannel &) = delete;

    void readInfo(Stream *stream);
    // Decodes width x height samples when wanted, else passes the stored data by
    // its length; false when the data cannot be in the file.
    bool readData(Stream *stream, int width, int height, bool wanted);

    short id;
    int length;
    int rowBytes;
    // rowBytes x height samples, null when the channel was not decoded.
    unsigned char *data;

private:
    bool readPackBits(Stream *stream, int height);
    void readPackBitsRow(Stream *stream, int count, unsigned char *row);
};
