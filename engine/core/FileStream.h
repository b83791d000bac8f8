#pragma once

#include "engine/core/Array.h"
#include "engine/core/Stream.h"

#include <cstdio>
#include <cstring>

// A file read through the C runtime's buffered functions and a buffer of its
// own, found along the process-wide search directories (the directory added
// last is tried first, then the plain name).
//
// A typed read is a copy out of the buffer, inline; only a value that reaches
// past the buffer's end goes through a refill.
//
// Opened for writing, the file is created under its plain name and written
// through; nothing is buffered here.
class FileStream final : public Stream
{
public:
    FileStream();
    ~FileStream() override;

    // A file that is not found leaves name() saying where it was missed.
    bool open(const String &name, bool forWriting = false);
    void close();
    bool isOpen() const;

    String name() const override;
    void read(void *dst, int bytes) override;
    void write(const void *src, int bytes) override;
    char readChar() override { return readValue<char>(); }
    unsigned char readUChar() override { return readValue<unsigned char>(); }
    short readShort() override { return readValue<short>(); }
    unsigned short readUShort() override { return readValue<unsigned short>(); }
    int readInt() override { return readValue<int>(); }
    float readFloat() override { return readValue<float>(); }
    int position() const override;
    void skip(int bytes) override;
    int remaining() const override;
    int size() const;

    static void addSearchPath(const String &dir);
    static void removeSearchPath(const String &dir);

    // Big enough that a file is read in a few calls: at 4 KB the calls alone
    // cost more than copying the whole file.
    static constexpr int BufferSize = 256 * 1024;

private:
    template <typename T>
    T readValue()
    {
        T value;
        if (m_end - m_cursor >= int(sizeof(T))) {
            std::memcpy(&value, m_cursor, sizeof(T));
            m_cursor += sizeof(T);
        } else {
            consume(reinterpret_cast<char *>(&value), int(sizeof(T)));
        }
        if (swaps())
            value = swapped(value);
        return value;
    }

    bool openForReading(const String &name);
    // Called with the search list locked.
    static String missingName(const String &name);
    bool openFile(const String &path);
    void refill();
    // Consumes up to bytes from the buffer, copying them to dst when it is set.
    void consume(char *dst, int bytes);

    FILE *m_file;
    char *m_buffer;
    // The buffer holds the file's bytes from m_bufferStart up to m_end; those
    // before m_cursor are consumed. Pointers, not counts: the typed read is then
    // one compare and one add.
    const char *m_cursor;
    const char *m_end;
    int m_bufferStart;
    int m_size;
    bool m_writing;
    String m_name;
};
