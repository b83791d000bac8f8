/*
 * Walks the frames of an ID3v2 tag and keeps the few text frames it knows. readTag() checks a
 * frame's size, copies its text into a local buffer, has two-byte text narrowed and passes the
 * result to store(). A field whose frame is absent keeps its earlier value until clear() is
 * called.
 */
#include "audio/TrackInfo.h"

#include <cstdint>
#include <cstring>

namespace {
constexpr int FrameHeaderBytes = 10;
constexpr int MaxFrameSize = 255;

uint32_t bigEndian(const char *bytes)
{
    // Read as unsigned, since a signed char of 0x80 or more would spread its sign into the higher
    // bits.
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

// A text of units of two bytes after a byte-order mark: the first byte of each
// unit is kept, which for a little-endian mark is the character's low byte.
void narrow(char *text, int frameSize, int textBytes)
{
    const int length = frameSize / 2;
    // Works in place because from is ahead of i. A frame of 7 bytes gives length 3: text[2] and
    // text[4] move to text[0] and text[1], then text[2] ends the string.
    for (int i = 0; i + 1 < length; ++i) {
        const int from = 2 + 2 * i;
        text[i] = from < textBytes ? text[from] : '\0';
    }
    text[length > 0 ? length - 1 : 0] = '\0';
}
}

void TrackInfo::clear()
{
    artist = String();
    title = String();
    album = String();
}

void TrackInfo::readTag(const char *data, int size)
{
    if (!data || size < 10 || std::memcmp(data, "ID3", 3) != 0)
        return;
    const unsigned char flags = static_cast<unsigned char>(data[5]);
    int at = 10;
    if (flags & 0x40)
        at += 4;
    static const char noFrame[4] = {0, 0, 0, 0};
    while (at + FrameHeaderBytes + 1 <= size) {
        const char *id = data + at;
        if (std::memcmp(id, noFrame, 4) == 0)
            return;
        const uint32_t frameSize = bigEndian(data + at + 4);
        // Compared while unsigned, so a huge size cannot turn negative in the casts below.
        if (frameSize < 1 || frameSize > MaxFrameSize)
            return;
        const unsigned char encoding = static_cast<unsigned char>(data[at + FrameHeaderBytes]);
        at += FrameHeaderBytes + 1;
        const int textBytes = int(frameSize) - 1;
        if (at + textBytes > size)
            return;
        char text[MaxFrameSize + 1];
        std::memcpy(text, data + at, textBytes);
        text[textBytes] = '\0';
        at += textBytes;
        if (encoding & 1)
            narrow(text, int(frameSize), textBytes);
        store(id, text);
    }
}

void TrackInfo::store(const char *id, const char *text)
{
    // Both frames set the artist, so the later one in the tag wins.
    if (std::memcmp(id, "TPE1", 4) == 0 || std::memcmp(id, "TPE2", 4) == 0)
        artist = String(text);
    else if (std::memcmp(id, "TIT2", 4) == 0)
        title = String(text);
    else if (std::memcmp(id, "TALB", 4) == 0)
        album = String(text);
}
