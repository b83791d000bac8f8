/*
 * Assembles a WAV file in memory from stored settings and samples, and can write it to disk. The
 * setters only record values, in any order, and bytes() combines them when called, so a header
 * field may disagree with the samples after it. Multi-byte numbers go out low byte first, whatever
 * the machine's own order.
 */
#include "tools/soundwriter/WavWriter.h"

#include <cstdio>

namespace {
void put16(std::vector<uint8_t> &out, unsigned value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

void putId(std::vector<uint8_t> &out, const char *id)
{
    out.insert(out.end(), id, id + 4);
}
}

WavWriter::WavWriter(int channels, int rate)
    : m_channels(channels)
    , m_rate(rate)
    , m_bits(16)
    , m_formatSize(16)
    , m_dataSizeSet(false)
    , m_dataSize(0)
{
}

void WavWriter::setFrames(const std::vector<int16_t> &values)
{
    m_values = values;
}

void WavWriter::setBitsPerSample(int bits)
{
    m_bits = bits;
}

void WavWriter::setFormatChunkSize(uint32_t size)
{
    m_formatSize = size;
}

void WavWriter::setDataSize(uint32_t size)
{
    m_dataSizeSet = true;
    m_dataSize = size;
}

void WavWriter::setExtraChunk(const std::vector<uint8_t> &chunk)
{
    m_extra = chunk;
}

std::vector<uint8_t> WavWriter::bytes() const
{
    const uint32_t dataBytes = uint32_t(m_values.size() * 2);
    std::vector<uint8_t> out;
    putId(out, "RIFF");
    // The 36 is 4 for WAVE, 24 for a 16-byte format chunk with its header and 8 for the data
    // header. Sizes set by hand do not change it.
    put32(out, 36 + uint32_t(m_extra.size()) + dataBytes);
    putId(out, "WAVE");
    putId(out, "fmt ");
    put32(out, m_formatSize);
    put16(out, 1);
    put16(out, unsigned(m_channels));
    put32(out, uint32_t(m_rate));
    // Stereo at 16 bits gives 2 * 16 / 8 = 4. The samples below take two bytes each whatever
    // m_bits says.
    const int blockAlign = m_channels * m_bits / 8;
    put32(out, uint32_t(m_rate * blockAlign));
    put16(out, unsigned(blockAlign));
    put16(out, unsigned(m_bits));
    // The 16 standard bytes are already out, so 18 adds two zeros, a smaller size changes the
    // field alone, and padding stops at 48 bytes.
    for (uint32_t i = 16; i < m_formatSize && i < 64; ++i)
        out.push_back(0);
    out.insert(out.end(), m_extra.begin(), m_extra.end());
    putId(out, "data");
    put32(out, m_dataSizeSet ? m_dataSize : dataBytes);
    const size_t at = out.size();
    out.resize(at + m_values.size() * 2);
    uint8_t *data = out.data() + at;
    for (size_t i = 0; i < m_values.size(); ++i) {
        data[2 * i] = uint8_t(uint16_t(m_values[i]));
        data[2 * i + 1] = uint8_t(uint16_t(m_values[i]) >> 8);
    }
    return out;
}

bool WavWriter::save(const std::string &path) const
{
    return saveFile(bytes(), path);
}

bool saveFile(const std::vector<uint8_t> &bytes, const std::string &path)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it also reports
    // errors from flushing buffered bytes.
    return std::fclose(file) == 0 && ok;
}
