#pragma once

#include "engine/core/Array.h"
#include "engine/core/Stream.h"

#include <cstdio>

// A file read through the C runtime's buffered functions and a 4096-byte buffer
// of its own, found along the process-wide search directories (the directory
// added last is tried first, then the plain name).
//
// Opened for writing, the file is created under its plain name and written
// through; nothing is buffered here.
class FileStream : public Stream
{
public:
    FileStream();
    ~FileStream() override;

    bool open(const String &name, bool forWriting = false);
    void close();
    bool isOpen() const;

    String name() const override;
    void read(void *dst, int bytes) override;
    void write(const void *src, int bytes) override;
    int position() const override;
    void skip(int bytes) override;
    int remaining() const override;
    int size() const;

    static void addSearchPath(const String &dir);
    static void removeSearchPath(const String &dir);

private:
    static constexpr int BufferSize = 4096;

    bool openForReading(const String &name);
    bool openFile(const String &path);
    void refill();
    // Consumes up to bytes from the buffer, copying them to dst when it is set.
    void consume(char *dst, int bytes);

    FILE *m_file;
    char *m_buffer;
    int m_offset;
    int m_available;
    int m_bufferStart;
    int m_size;
    bool m_writing;
    String m_name;
};
