/*
 * Turns typed values into bytes and back on top of the read() and write() that a derived stream
 * supplies. Multi-byte values pass through readSwapped() and writeSwapped(), which reverse them
 * when the stream's order differs from the host's; single characters and strings skip that step.
 * Counts and sizes are checked against remaining().
 */
#include "engine/core/Stream.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {
std::atomic<int> hostOrder{-1};
const int SkipPiece = 256;
const int CStringLimit = 256;
}

Stream::Stream()
    : m_position(0)
    , m_byteOrder(0)
    , m_swaps(false)
    , m_atEnd(false)
{
    int unset = -1;
    // The first stream settles the host order as 0, and the exchange leaves it alone for later
    // ones. Until then hostByteOrder() returns -1.
    hostOrder.compare_exchange_strong(unset, 0);
    m_swaps = m_byteOrder != hostOrder.load();
}

Stream::~Stream() = default;

String Stream::name() const
{
    static const String empty;
    return empty;
}

String Stream::fileName() const
{
    return name();
}

char Stream::readChar()
{
    char value = 0;
    read(&value, 1);
    return value;
}

unsigned char Stream::readUChar()
{
    unsigned char value = 0;
    read(&value, 1);
    return value;
}

short Stream::readShort()
{
    short value = 0;
    readSwapped(&value, sizeof value);
    return value;
}

unsigned short Stream::readUShort()
{
    unsigned short value = 0;
    readSwapped(&value, sizeof value);
    return value;
}

int Stream::readInt()
{
    int value = 0;
    readSwapped(&value, sizeof value);
    return value;
}

float Stream::readFloat()
{
    float value = 0;
    readSwapped(&value, sizeof value);
    return value;
}

char *Stream::readCString()
{
    char *text = new char[CStringLimit];
    int n = 0;
    // Ends on short data as well, since missing bytes read as 0. Bytes past the limit are still
    // consumed, so the next read starts after the NUL.
    for (;;) {
        const char c = readChar();
        if (c == 0)
            break;
        if (n < CStringLimit - 1)
            text[n++] = c;
    }
    text[n] = 0;
    return text;
}

void Stream::writeChar(char value)
{
    write(&value, 1);
}

void Stream::writeUChar(unsigned char value)
{
    write(&value, 1);
}

void Stream::writeShort(short value)
{
    writeSwapped(&value, sizeof value);
}

void Stream::writeUShort(unsigned short value)
{
    writeSwapped(&value, sizeof value);
}

void Stream::writeInt(int value)
{
    writeSwapped(&value, sizeof value);
}

void Stream::writeFloat(float value)
{
    writeSwapped(&value, sizeof value);
}

void Stream::writeCString(const char *text)
{
    // A null pointer is written like an empty string: just the NUL.
    if (text)
        write(text, int(std::strlen(text)));
    writeChar(0);
}

int Stream::position() const
{
    return m_position;
}

void Stream::skip(int bytes)
{
    char piece[SkipPiece];
    // Reads and discards, so it works without seeking: 600 bytes go as 256, 256 and 88. A negative
    // count does nothing.
    while (bytes > 0 && !m_atEnd) {
        const int n = std::min(bytes, SkipPiece);
        read(piece, n);
        bytes -= n;
    }
}

int Stream::remaining() const
{
    return INT_MAX;
}

bool Stream::holds(long long bytes)
{
    if (bytes <= remaining())
        return true;
    m_atEnd = true;
    return false;
}

int Stream::readCount()
{
    const int count = readInt();
    // Allows for at least one byte per element, counted after the int itself: with 10 bytes left,
    // 10 passes and 11 is refused. Refusal does not set the end flag.
    if (count < 0 || count > remaining()) {
        printf("bad count %d\n", count);
        return -1;
    }
    return count;
}

bool Stream::atEnd() const
{
    return m_atEnd;
}

void Stream::setAtEnd(bool atEnd)
{
    m_atEnd = atEnd;
}

int Stream::byteOrder() const
{
    return m_byteOrder;
}

void Stream::setByteOrder(int order)
{
    m_byteOrder = order;
    // Has to be renewed with the order, as swaps() looks only at this flag.
    m_swaps = order != hostOrder.load();
}

int Stream::hostByteOrder()
{
    return hostOrder.load();
}

void Stream::readSwapped(void *value, int bytes)
{
    read(value, bytes);
    if (swaps())
        std::reverse(static_cast<char *>(value), static_cast<char *>(value) + bytes);
}

void Stream::writeSwapped(const void *value, int bytes)
{
    // Reversed in a copy, as the caller's value is const. It has room for an int, so a wider type
    // would need a larger buffer.
    char copy[sizeof(int)];
    std::memcpy(copy, value, bytes);
    if (swaps())
        std::reverse(copy, copy + bytes);
    write(copy, bytes);
}
