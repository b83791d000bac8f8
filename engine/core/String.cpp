/*
 * Implements a byte string whose copies point at one heap block and are counted through
 * Referenced; the last holder to let go frees it. A block holds an int length, the bytes and a
 * NUL, and m_data points at the bytes, so the length is read from just in front of them. append()
 * and read() build a new block and leave the sharing group, so other holders keep the old text. A
 * null m_data is an empty string without a block.
 */
#include "engine/core/String.h"

#include "engine/core/Stream.h"

#include <cstdlib>
#include <cstring>

namespace {
const int MaxStreamLength = 255;
}

String::String()
    : m_data(nullptr)
{
}

String::String(const char *text)
    : m_data(nullptr)
{
    if (text)
        setBytes(text, int(std::strlen(text)));
}

String::String(const String &other)
    : Referenced(other)
    , m_data(other.m_data)
{
}

String::~String()
{
    dropData();
}

String &String::operator=(const String &other)
{
    // Dropping first would free the very block that is about to be shared.
    if (&other == this)
        return *this;
    dropData();
    share(other);
    m_data = other.m_data;
    return *this;
}

const char *String::data() const
{
    return m_data;
}

int String::length() const
{
    if (!m_data)
        return 0;
    int length;
    std::memcpy(&length, m_data - sizeof(int), sizeof(int));
    return length;
}

bool String::isEmpty() const
{
    return length() == 0;
}

bool String::operator==(const String &other) const
{
    const int n = length();
    // Equal lengths keep memcmp inside both blocks, and n == 0 skips it because an empty string
    // may have a null m_data.
    return n == other.length() && (n == 0 || std::memcmp(m_data, other.m_data, n) == 0);
}

int String::indexOf(const String &needle) const
{
    const int n = length();
    const int m = needle.length();
    if (m > n)
        return -1;
    // An empty needle matches at 0, even in an empty string, since the loop then still runs once.
    for (int p = 0; p <= n - m; ++p) {
        if (m == 0 || std::memcmp(m_data + p, needle.m_data, m) == 0)
            return p;
    }
    return -1;
}

String String::mid(int start, int end) const
{
    const int n = length();
    // Both bounds are positions, end exclusive: on "abcdef", (2, 4) gives "cd", (-3, 99) the whole
    // string and (4, 2) an empty one.
    start = start < 0 ? 0 : (start > n ? n : start);
    end = end < 0 ? 0 : (end > n ? n : end);
    String result;
    if (end > start)
        result.setBytes(m_data + start, end - start);
    return result;
}

void String::append(const String &other)
{
    const int n = length();
    const int m = other.length();
    char *block = allocate(n + m);
    if (n)
        std::memcpy(block, m_data, n);
    if (m)
        std::memcpy(block + n, other.m_data, m);
    // other may be this very string: its bytes are copied before the old block goes.
    if (detach())
        m_data = nullptr;
    else
        freeBlock(m_data);
    m_data = block;
}

String String::operator+(const String &other) const
{
    String result(*this);
    result.append(other);
    return result;
}

void String::read(Stream *stream)
{
    if (detach())
        m_data = nullptr;
    else
        freeBlock(m_data);
    int n = stream->readUChar();
    m_data = allocate(n);
    stream->read(m_data, n);
    // Only the stored length shrinks; the block keeps its size. The bytes 'a', 'b', 0, 0 end up
    // with length 2.
    while (n > 0 && m_data[n - 1] == 0)
        --n;
    std::memcpy(m_data - sizeof(int), &n, sizeof(int));
}

void String::write(Stream *stream) const
{
    const int n = length() < MaxStreamLength ? length() : MaxStreamLength;
    stream->writeUChar((unsigned char)n);
    stream->write(m_data, n);
}

char *String::allocate(int length)
{
    char *block = static_cast<char *>(std::malloc(sizeof(int) + length + 1));
    std::memcpy(block, &length, sizeof(int));
    block[sizeof(int) + length] = 0;
    return block + sizeof(int);
}

void String::freeBlock(char *data)
{
    if (data)
        std::free(data - sizeof(int));
}

void String::setBytes(const char *bytes, int length)
{
    m_data = allocate(length);
    std::memcpy(m_data, bytes, length);
}

void String::dropData()
{
    if (release())
        freeBlock(m_data);
    m_data = nullptr;
}
