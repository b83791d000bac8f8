#pragma once

#include "engine/core/Stream.h"

#include <vector>

namespace kmh {

// A stream that collects what is written in memory.
class ByteStream : public Stream
{
public:
    void read(void *dst, int bytes) override;
    void write(const void *src, int bytes) override;

    const std::vector<char> &bytes() const { return m_bytes; }

private:
    std::vector<char> m_bytes;
};

} // namespace kmh
