/*
 * Serves reads from a byte array, filling what is missing with zeros; writes append at the end
 * without moving the read position.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

MemoryStream::MemoryStream(const QByteArray &bytes)
    : m_bytes(bytes)
{
}

void MemoryStream::read(void *dst, int bytes)
{
    if (bytes <= 0)
        return;
    const int n = std::min(bytes, remaining());
    std::memcpy(dst, m_bytes.constData() + m_position, n);
    std::memset(static_cast<char *>(dst) + n, 0, bytes - n);
    m_position += n;
    // With 4 bytes left, reading 4 leaves the flag clear and reading 5 sets it.
    if (n < bytes)
        setAtEnd();
}

void MemoryStream::write(const void *src, int bytes)
{
    if (bytes > 0)
        m_bytes.append(static_cast<const char *>(src), bytes);
}

int MemoryStream::remaining() const
{
    return int(m_bytes.size()) - m_position;
}
