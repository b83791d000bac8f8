#pragma once

#include "engine/core/String.h"

// Artist, title and album of a music file, from its ID3v2 text frames; empty
// when the tag holds none.
class TrackInfo
{
public:
    void clear();
    // Reads the ID3v2 tag at the start of data, never past size bytes; the tag
    // ends at four zero bytes or at the first frame of a size outside 1..255.
    void readTag(const char *data, int size);

    String artist;
    String title;
    String album;

private:
    void store(const char *id, const char *text);
};
