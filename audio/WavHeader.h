#pragma once

#include <cstdint>

class Stream;

// The canonical 44-byte RIFF/WAVE header of a PCM file, read field by field;
// reading stops at the first field that is not what the canonical form holds.
class WavHeader
{
public:
    bool read(Stream *stream);

    uint32_t riffSize = 0;
    uint16_t audioFormat = 0;
    uint16_t channels = 0;
    int32_t sampleRate = 0;
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint32_t dataSize = 0;

private:
    static bool readId(Stream *stream, const char *id);
};
