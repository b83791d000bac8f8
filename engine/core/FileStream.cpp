#include "engine/core/FileStream.h"

#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {
// The GUI thread and the level loading thread both change and search the list.
QMutex searchMutex;

// Made on first use, so that streams opened during static start-up find it ready.
Array<String> &searchPaths()
{
    static Array<String> paths;
    return paths;
}

// A thread opens its streams one after another: each takes the buffer the last
// one left, whose pages are mapped already. A fresh buffer costs a page fault
// for every 4 KB the first read fills.
thread_local std::unique_ptr<char[]> spareBuffer;

char *takeBuffer()
{
    return spareBuffer ? spareBuffer.release() : new char[FileStream::BufferSize];
}

void giveBack(char *buffer)
{
    if (spareBuffer)
        delete[] buffer;
    else
        spareBuffer.reset(buffer);
}
}

FileStream::FileStream()
    : m_file(nullptr)
    , m_buffer(takeBuffer())
    , m_cursor(m_buffer)
    , m_end(m_buffer)
    , m_bufferStart(0)
    , m_size(0)
    , m_writing(false)
{
    QMutexLocker lock(&searchMutex);
    if (searchPaths().count() == 0)
        searchPaths().append(".");
}

FileStream::~FileStream()
{
    close();
    giveBack(m_buffer);
}

bool FileStream::open(const String &name, bool forWriting)
{
    close();
    setAtEnd(false);
    if (!forWriting)
        return openForReading(name);
    m_file = std::fopen(name.data() ? name.data() : "", "wb");
    if (!m_file)
        return false;
    m_writing = true;
    m_name = name;
    return true;
}

void FileStream::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_cursor = m_buffer;
    m_end = m_buffer;
    m_bufferStart = 0;
    m_size = 0;
    m_writing = false;
}

bool FileStream::isOpen() const
{
    return m_file != nullptr;
}

String FileStream::name() const
{
    return m_name;
}

void FileStream::read(void *dst, int bytes)
{
    consume(static_cast<char *>(dst), bytes);
}

void FileStream::write(const void *src, int bytes)
{
    if (!m_file || !m_writing || bytes <= 0)
        return;
    const int written = int(std::fwrite(src, 1, bytes, m_file));
    m_bufferStart += written;
    m_size = m_bufferStart;
}

int FileStream::position() const
{
    return m_bufferStart + int(m_cursor - m_buffer);
}

void FileStream::skip(int bytes)
{
    consume(nullptr, bytes);
}

int FileStream::remaining() const
{
    if (!m_file || m_writing)
        return 0;
    return std::max(0, m_size - position());
}

int FileStream::size() const
{
    return m_size;
}

void FileStream::addSearchPath(const String &dir)
{
    QMutexLocker lock(&searchMutex);
    searchPaths().append(dir);
}

void FileStream::removeSearchPath(const String &dir)
{
    QMutexLocker lock(&searchMutex);
    searchPaths().removeAll(dir);
}

bool FileStream::openForReading(const String &name)
{
    {
        QMutexLocker lock(&searchMutex);
        bool found = false;
        for (int i = searchPaths().count() - 1; i >= 0 && !found; --i)
            found = openFile(searchPaths()[i] + "/" + name);
        if (!found && !openFile(name)) {
            m_name = missingName(name);
            return false;
        }
    }
    std::fseek(m_file, 0, SEEK_END);
    const long length = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_SET);
    if (length < 0 || length > INT_MAX) {
        // Positions are ints: a file that does not fit one cannot be read safely.
        close();
        return false;
    }
    m_size = int(length);
    refill();
    return true;
}

// Folders that other loaders added may stay on the list, so the one searched
// first need not be the reader's: a bare name is said with every folder it was
// looked for in, in search order. The working directory goes unsaid, as a plain
// name is tried there anyway; a name with a folder of its own is said as given.
String FileStream::missingName(const String &name)
{
    const bool bare = !name.isEmpty() && !std::strchr(name.data(), '/');
    if (!bare)
        return name;
    String searched;
    const Array<String> &paths = searchPaths();
    for (int i = paths.count() - 1; i >= 0; --i) {
        if (paths[i] == ".")
            continue;
        searched.append(searched.isEmpty() ? String(" (searched ") : String(", "));
        searched.append(paths[i]);
    }
    if (searched.isEmpty())
        return name;
    return name + searched + ")";
}

bool FileStream::openFile(const String &path)
{
    m_file = std::fopen(path.data() ? path.data() : "", "rb");
    if (!m_file)
        return false;
    // A directory opens like a file here; it is not one, so the search goes on.
    struct stat info;
    if (fstat(fileno(m_file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }
    m_name = path;
    return true;
}

void FileStream::refill()
{
    m_bufferStart += int(m_cursor - m_buffer);
    m_cursor = m_buffer;
    m_end = m_buffer + std::fread(m_buffer, 1, BufferSize, m_file);
}

void FileStream::consume(char *dst, int bytes)
{
    while (bytes > 0) {
        if (m_cursor == m_end && m_file && !m_writing)
            refill();
        if (m_cursor == m_end) {
            if (dst)
                std::memset(dst, 0, bytes);
            setAtEnd();
            return;
        }
        const int n = std::min(bytes, int(m_end - m_cursor));
        if (dst) {
            std::memcpy(dst, m_cursor, n);
            dst += n;
        }
        m_cursor += n;
        bytes -= n;
    }
}
