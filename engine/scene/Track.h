#pragma once

#include "engine/core/List.h"
#include "engine/core/String.h"
#include "engine/scene/BoundedChunk.h"

#include <cstdio>

// A list of keys sorted by frame, read from a track chunk whose id is the track's
// type. Copies share the keys and carry their own cursor.
template <class K>
class Track : public List<K>
{
public:
    Track(int type, const String &name);

    int type() const { return m_type; }
    const String &name() const { return m_name; }
    int keyCount() const { return this->count(); }
    // The frame of the last key, 0 without keys.
    int lastFrame() const { return this->count() > 0 ? (*this)[this->count() - 1].frame : 0; }

    void read(Stream *stream) override;
    void write(Stream *stream) const override;

    // Moves the cursor to the segment that holds t; t must lie strictly between
    // the first and the last key.
    float segment(float t);

protected:
    // Where t falls: Empty without keys, the index of the end key when t lies at
    // or beyond an end, or Between (the cursor names the segment and fraction
    // receives the way along it).
    int locate(float t, float &fraction);

    int cursor() const { return m_cursor; }
    virtual void keysRead() {}

    static constexpr int Empty = -1;
    static constexpr int Between = -2;

private:
    static String nameOf(int type);

    int m_type;
    String m_name;
    int m_cursor;
};

template <class K>
Track<K>::Track(int type, const String &name)
    : m_type(type)
    , m_name(name.isEmpty() ? nameOf(type) : name)
    , m_cursor(0)
{
}

template <class K>
String Track<K>::nameOf(int type)
{
    switch (type) {
    case 2001: return "Value";
    case 2002: return "Position";
    case 2003: return "Rotation";
    case 2004: return "Scale";
    case 2005: return "Visible";
    case 2010: return "VertexMorph";
    default: return "Undefined";
    }
}

template <class K>
void Track<K>::read(Stream *stream)
{
    BoundedChunk chunk(stream);
    if (chunk.id() != m_type) {
        const String file = chunk.fileName();
        if (file.isEmpty())
            printf("wrong track!\n");
        else
            printf("%s: wrong track!\n", file.data());
    } else if (BoundedChunk::readList(&chunk, *this, K::RecordBytes)) {
        m_cursor = 0;
        keysRead();
    } else {
        m_cursor = 0;
    }
    chunk.skipRest();
}

template <class K>
void Track<K>::write(Stream *stream) const
{
    Chunk chunk(stream, m_type, m_name);
    List<K>::write(&chunk);
    chunk.finish();
}

template <class K>
float Track<K>::segment(float t)
{
    const int n = this->count();
    while (m_cursor > 0 && (*this)[m_cursor].frame > t)
        --m_cursor;
    while (m_cursor < n - 1 && (*this)[m_cursor + 1].frame <= t)
        ++m_cursor;
    const int from = (*this)[m_cursor].frame;
    // Frames of a hostile file may lie further apart than an int reaches.
    const long long span = (long long)(*this)[m_cursor + 1].frame - from;
    return float((t - float(from)) / float(span));
}

template <class K>
int Track<K>::locate(float t, float &fraction)
{
    const int n = this->count();
    if (n == 0)
        return Empty;
    if (t <= (*this)[0].frame)
        return 0;
    if (t >= (*this)[n - 1].frame)
        return n - 1;
    if (m_cursor >= n - 1)
        m_cursor = 0;
    fraction = segment(t);
    return Between;
}
