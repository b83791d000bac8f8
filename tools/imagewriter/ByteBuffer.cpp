/*
 * Builds a file image in memory by appending integers in a chosen byte order, raw bytes and
 * padding to one vector, which saveBytes can write out in one go. A length known only later is
 * appended as a placeholder and overwritten with putU32BE. The wider integer appends split their
 * value and end in appendU8, which keeps the low 8 bits.
 */
#include "tools/imagewriter/ByteBuffer.h"

#include <fstream>

void ByteBuffer::appendU8(unsigned value)
{
    m_bytes.push_back(uint8_t(value));
}

void ByteBuffer::appendU16LE(unsigned value)
{
    appendU8(value & 0xFF);
    appendU8((value >> 8) & 0xFF);
}

void ByteBuffer::appendU16BE(unsigned value)
{
    appendU8((value >> 8) & 0xFF);
    appendU8(value & 0xFF);
}

void ByteBuffer::appendU32BE(uint32_t value)
{
    appendU16BE(value >> 16);
    appendU16BE(value & 0xFFFF);
}

void ByteBuffer::appendBytes(const std::string &text)
{
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

void ByteBuffer::appendBytes(const std::vector<uint8_t> &data)
{
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
}

void ByteBuffer::appendZeros(int count)
{
    // A negative count adds nothing instead of wrapping to a huge size_t.
    m_bytes.insert(m_bytes.end(), size_t(count > 0 ? count : 0), uint8_t(0));
}

uint8_t *ByteBuffer::grow(size_t count)
{
    const size_t at = m_bytes.size();
    m_bytes.resize(at + count);
    return m_bytes.data() + at;
}

// Overwrites four bytes that must already be in the buffer; it does not extend it.
void ByteBuffer::putU32BE(int offset, uint32_t value)
{
    m_bytes[offset] = uint8_t(value >> 24);
    m_bytes[offset + 1] = uint8_t(value >> 16);
    m_bytes[offset + 2] = uint8_t(value >> 8);
    m_bytes[offset + 3] = uint8_t(value);
}

bool saveBytes(const std::vector<uint8_t> &bytes, const std::string &path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}
