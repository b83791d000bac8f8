#pragma once

#include "engine/core/String.h"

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

    // An element count, or -1 when it is negative or larger than the remaining
    // bytes could hold, so that a lying file never drives an allocation.
    int readCount();

    bool atEnd() const;
    int byteOrder() const;
    void setByteOrder(int order);

    static int hostByteOrder();

protected:
    void setAtEnd(bool atEnd = true);

    int m_position;

private:
    bool swaps() const;
    void readSwapped(void *value, int bytes);
    void writeSwapped(const void *value, int bytes);

    int m_byteOrder;
    bool m_atEnd;
};
