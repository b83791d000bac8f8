#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An ID3v2.3 tag of text frames, each 1 to 255 bytes long.
class Id3Writer
{
public:
    // A frame of ISO-8859-1 text (encoding 0).
    void addText(const char *id, const std::string &text);
    // A frame of UTF-16 text with a little-endian byte-order mark (encoding 1).
    void addUtf16(const char *id, const std::string &latin1);

    std::vector<uint8_t> bytes() const;

private:
    void addFrame(const char *id, const std::vector<uint8_t> &body);

    std::vector<uint8_t> m_frames;
};
