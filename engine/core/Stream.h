#pragma once

#include "engine/core/String.h"

#include <algorithm>

// A byte stream with typed readers and writers. Values are swapped exactly when
// the stream's byte order (0 little-endian, 1 big-endian) differs from the host's.
//
// Reading never fails loudly: bytes that are not there (past the end, on a closed
// stream) read as zeros and set the end flag, which stays set; callers test
// atEnd() to tell a complete read from a short one.
class Stream
{
public:
    Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;
    virtual ~Stream();

    virtual String name() const;
    virtual void read(void *dst, int bytes) = 0;
    virtual void write(const void *src, int bytes) = 0;
    virtual char readChar();
    virtual unsigned char readUChar();
    virtual short readShort();
    virtual unsigned short readUShort();
    virtual int readInt();
    virtual float readFloat();
    // Bytes through the NUL, in a new[] buffer the caller deletes; a longer string
    // is consumed whole and its first 255 bytes returned.
    virtual char *readCString();
    virtual void writeChar(char value);
    virtual void writeUChar(unsigned char value);
    virtual void writeShort(short value);
    virtual void writeUShort(unsigned short value);
    virtual void writeInt(int value);
    virtual void writeFloat(float value);
    virtual void writeCString(const char *text);
    virtual int position() const;
    virtual void skip(int bytes);

    // Bytes that can still be read; streams of unknown length say INT_MAX.
    virtual int remaining() const;
    // The file the bytes come from, empty for bytes of no file.
    virtual String fileName() const;

    // True when that many bytes can still be read. A stream that declares more
    // than it holds is cut short: it is then at its end, as reading them would leave it.
    bool holds(long long bytes);

    // An element count, or -1 when it is negative or larger than the remaining
    // bytes could hold, so that a lying file never drives an allocation.
    int readCount();

    bool atEnd() const;
    int byteOrder() const;
    void setByteOrder(int order);

    static int hostByteOrder();

protected:
    void setAtEnd(bool atEnd = true);
    bool swaps() const { return m_swaps; }

    template <typename T>
    static T swapped(T value)
    {
        char *bytes = reinterpret_cast<char *>(&value);
        std::reverse(bytes, bytes + sizeof(T));
        return value;
    }

    int m_position;

private:
    void readSwapped(void *value, int bytes);
    void writeSwapped(const void *value, int bytes);

    int m_byteOrder;
    // The host order never changes once the first stream is made, so the answer is kept.
    bool m_swaps;
    bool m_atEnd;
};
