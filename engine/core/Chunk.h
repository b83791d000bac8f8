#pragma once

#include "engine/core/ObjectName.h"
#include "engine/core/Stream.h"

#include <vector>

// A tagged, sized section of a parent stream: int id, then (unless the id is the
// end marker) the name in the string encoding and an int payload size.
//
// A chunk made with an id and a name is written instead: its payload is gathered
// in memory and finish() writes header and payload to the parent, so chunks nest
// without seeking.
class Chunk : public Stream, public ObjectName
{
public:
    static constexpr int EndId = 0xFFFF;

    explicit Chunk(Stream *parent);
    Chunk(Stream *parent, int id, const String &name);

    int id() const;
    int size() const;
    String name() const override;
    String fileName() const override;

    void read(void *dst, int bytes) override;
    void write(const void *src, int bytes) override;
    int remaining() const override;
    // Moves the parent to the end of the payload, however much of it was read.
    void skipRest();

    void finish();
    static void writeEnd(Stream *parent);

private:
    Stream *m_parent;
    int m_id;
    int m_size;
    int m_start;
    std::vector<char> m_payload;
};
