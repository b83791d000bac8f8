/*
 * Reads and writes tagged sections of a parent stream, which must outlive the chunk. When reading,
 * the constructor takes the header and read() passes straight through, moving the parent along.
 * When writing, bytes gather in memory until finish(), so an inner chunk must finish before its
 * outer one.
 */
#include "engine/core/Chunk.h"

#include <algorithm>
#include <climits>
#include <cstdio>

Chunk::Chunk(Stream *parent)
    : m_parent(parent)
    , m_id(parent->readInt())
    , m_size(0)
{
    // The end marker is a bare id: reading a name or size here would eat bytes that follow it.
    if (m_id != EndId) {
        readName(parent);
        m_size = parent->readInt();
        if (m_size < 0)
            printf("break!\n");
    }
    if (parent->atEnd())
        setAtEnd();
    m_start = parent->position();
}

Chunk::Chunk(Stream *parent, int id, const String &name)
    : ObjectName(name)
    , m_parent(parent)
    , m_id(id)
    , m_size(0)
    , m_start(0)
{
}

int Chunk::id() const
{
    return m_id;
}

int Chunk::size() const
{
    return m_size;
}

String Chunk::name() const
{
    return ObjectName::name();
}

String Chunk::fileName() const
{
    return m_parent->fileName();
}

void Chunk::read(void *dst, int bytes)
{
    m_parent->read(dst, bytes);
    if (bytes > 0)
        m_position += bytes;
    if (m_parent->atEnd())
        setAtEnd();
}

void Chunk::write(const void *src, int bytes)
{
    if (bytes <= 0)
        return;
    const char *begin = static_cast<const char *>(src);
    m_payload.insert(m_payload.end(), begin, begin + bytes);
    m_position += bytes;
    m_size = int(m_payload.size());
}

int Chunk::remaining() const
{
    // Reads inside a chunk are not bounded by its size, only by the data behind it.
    return m_parent->remaining();
}

void Chunk::skipRest()
{
    // With a payload of 40 bytes starting at 100 and the parent at 110, 30 are left. A negative
    // rest means reads went past the payload, and the parent stays put.
    const long long rest = (long long)m_start + m_size - m_parent->position();
    if (rest > 0)
        m_parent->skip(int(std::min<long long>(rest, INT_MAX)));
}

void Chunk::finish()
{
    m_parent->writeInt(m_id);
    if (m_id == EndId)
        return;
    writeName(m_parent);
    m_parent->writeInt(int(m_payload.size()));
    m_parent->write(m_payload.data(), int(m_payload.size()));
    m_payload.clear();
}

void Chunk::writeEnd(Stream *parent)
{
    parent->writeInt(EndId);
}
