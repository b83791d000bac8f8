/*
 * Builds an ID3v2.3 tag in memory. Each text call prefixes its string with an encoding byte and
 * appends the finished frame to one shared buffer, so frames keep the order of the calls. bytes()
 * copies that buffer behind a tag header and leaves it unchanged.
 */
#include "tools/soundwriter/Id3Writer.h"

void Id3Writer::addText(const char *id, const std::string &text)
{
    std::vector<uint8_t> body{0};
    body.insert(body.end(), text.begin(), text.end());
    addFrame(id, body);
}

void Id3Writer::addUtf16(const char *id, const std::string &latin1)
{
    std::vector<uint8_t> body{1, 0xff, 0xfe};
    // Latin-1 codes equal the first 256 Unicode ones, so the high byte is zero: 0xe9 becomes e9
    // 00.
    for (unsigned char c : latin1) {
        body.push_back(c);
        body.push_back(0);
    }
    addFrame(id, body);
}

std::vector<uint8_t> Id3Writer::bytes() const
{
    // Padding after the frames: readers stop at the first zero frame id.
    constexpr uint32_t Padding = 10;
    // The tag size is synch-safe: seven bits per byte.
    const uint32_t size = uint32_t(m_frames.size()) + Padding;
    std::vector<uint8_t> out{'I', 'D', '3', 3, 0, 0};
    for (int shift = 21; shift >= 0; shift -= 7)
        out.push_back(uint8_t((size >> shift) & 0x7f));
    out.insert(out.end(), m_frames.begin(), m_frames.end());
    out.insert(out.end(), Padding, 0);
    return out;
}

void Id3Writer::addFrame(const char *id, const std::vector<uint8_t> &body)
{
    m_frames.insert(m_frames.end(), id, id + 4);
    const uint32_t size = uint32_t(body.size());
    // Plain big-endian, unlike the tag size: 300 gives 0, 0, 1, 44 here but 0, 0, 2, 44 there.
    for (int shift = 24; shift >= 0; shift -= 8)
        m_frames.push_back(uint8_t(size >> shift));
    m_frames.push_back(0);
    m_frames.push_back(0);
    m_frames.insert(m_frames.end(), body.begin(), body.end());
}
