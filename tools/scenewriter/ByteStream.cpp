#include "tools/scenewriter/ByteStream.h"

#include <cstring>

namespace kmh {

void ByteStream::read(void *dst, int bytes)
{
    // Write-only: reads give zeros and mark the end.
    if (bytes > 0)
        std::memset(dst, 0, bytes);
    setAtEnd();
}

void ByteStream::write(const void *src, int bytes)
{
    if (bytes <= 0)
        return;
    const char *begin = static_cast<const char *>(src);
    m_bytes.insert(m_bytes.end(), begin, begin + bytes);
    m_position += bytes;
}

} // namespace kmh
