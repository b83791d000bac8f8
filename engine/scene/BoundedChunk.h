#pragma once

#include "engine/core/Chunk.h"
#include "engine/core/List.h"

// A chunk being read whose remaining() is what is left of its own payload (and of
// the data behind it), so that counts read inside it are checked against the
// chunk, not against the whole file. Reads themselves are not cut at the payload.
class BoundedChunk : public Chunk
{
public:
    explicit BoundedChunk(Stream *parent);

    int remaining() const override;

    // An element count whose records, each at least recordBytes long, fit in what
    // is left of the stream; -1 for a negative count or one that does not fit.
    static int readCount(Stream *stream, int recordBytes);

    // Reads a counted list of records. A count that cannot fit leaves the list
    // empty and returns false, so that the caller stops reading the chunk.
    template <class T>
    static bool readList(Stream *stream, List<T> &list, int recordBytes);
};

template <class T>
bool BoundedChunk::readList(Stream *stream, List<T> &list, int recordBytes)
{
    const int count = readCount(stream, recordBytes);
    list.reset(count > 0 ? count : 0);
    if (count <= 0)
        return count == 0;
    T item;
    for (int i = 0; i < count; ++i) {
        item.read(stream);
        list.append(item);
    }
    return true;
}
