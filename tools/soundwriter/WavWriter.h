#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The canonical 44-byte header and interleaved frames of a PCM WAV file. The
// header fields can be set to anything, so that broken files can be made too.
class WavWriter
{
public:
    WavWriter(int channels, int rate);

    // Interleaved 16-bit values, channels per frame.
    void setFrames(const std::vector<int16_t> &values);
    void setBitsPerSample(int bits);
    void setFormatChunkSize(uint32_t size);
    // A data size other than the frames' own.
    void setDataSize(uint32_t size);
    // Bytes put between the format chunk and the data chunk (such as a LIST chunk).
    void setExtraChunk(const std::vector<uint8_t> &chunk);

    std::vector<uint8_t> bytes() const;
    bool save(const std::string &path) const;

private:
    int m_channels;
    int m_rate;
    int m_bits;
    uint32_t m_formatSize;
    bool m_dataSizeSet;
    uint32_t m_dataSize;
    std::vector<int16_t> m_values;
    std::vector<uint8_t> m_extra;
};

bool saveFile(const std::vector<uint8_t> &bytes, const std::string &path);
