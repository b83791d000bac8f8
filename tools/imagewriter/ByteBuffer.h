#ifndef FUSELING_TOOLS_IMAGEWRITER_BYTEBUFFER_H
#define FUSELING_TOOLS_IMAGEWRITER_BYTEBUFFER_H

#include <cstdint>
#include <string>
#include <vector>

// Growing byte buffer with the fixed-width appends both image formats need.
class ByteBuffer {
public:
    const std::vector<uint8_t> &bytes() const { return m_bytes; }
    int size() const { return int(m_bytes.size()); }

    void appendU8(unsigned value);
    void appendU16LE(unsigned value);
    void appendU16BE(unsigned value);
    void appendU32BE(uint32_t value);
    void appendBytes(const std::string &text);
    void appendBytes(const std::vector<uint8_t> &data);
    void appendZeros(int count);
    // count bytes more at the end, to be written through the pointer before the next append.
    uint8_t *grow(size_t count);
    void putU32BE(int offset, uint32_t value);

private:
    std::vector<uint8_t> m_bytes;
};

bool saveBytes(const std::vector<uint8_t> &bytes, const std::string &path);

#endif
