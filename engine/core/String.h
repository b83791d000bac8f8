#pragma once

#include "engine/core/Referenced.h"
#include "engine/core/Streamable.h"

// An 8-bit byte string shared between copies. The characters live in one block:
// a 32-bit length, the bytes, a NUL; data() points just past the length.
class String : public Referenced, public Streamable
{
public:
    String();
    String(const char *text);
    String(const String &other);
    ~String() override;

    String &operator=(const String &other);

    const char *data() const;
    int length() const;
    bool isEmpty() const;
    bool operator==(const String &other) const;
    int indexOf(const String &needle) const;
    String mid(int start, int end) const;
    void append(const String &other);
    String operator+(const String &other) const;

    // One length byte (at most 255) and the bytes; trailing NULs are dropped on read.
    void read(Stream *stream) override;
    void write(Stream *stream) const override;

private:
    // Leaving the group is done together with the characters, by the operations above.
    using Referenced::detach;

    static char *allocate(int length);
    static void freeBlock(char *data);
    void setBytes(const char *bytes, int length);
    void dropData();

    char *m_data;
};
