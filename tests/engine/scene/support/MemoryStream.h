#pragma once

#include "engine/core/Stream.h"

#include <QByteArray>

// Reads bytes held in memory, with the end flag and remaining() of a file.
class MemoryStream : public Stream
{
public:
    explicit MemoryStream(const QByteArray &bytes);

    void read(void *dst, int bytes) override;
    void write(const void *src, int bytes) override;
    int remaining() const override;

private:
    QByteArray m_bytes;
};
