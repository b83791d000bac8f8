/*
 * Encodes a picture as a TGA file in memory: header, id, palette, rows and footer. encode runs
 * isValid first, and encodePixel depends on that, because a palette index is stored in a single
 * byte. The palette is passed down to encodePixel, so the indexes it looks up match the entries
 * written to the file. encodeRow picks the picture row for a file row and applies the run-length
 * packing, while encodePixel supplies the bytes for the chosen kind.
 */
#include "tools/imagewriter/TgaWriter.h"

#include "tools/imagewriter/ByteBuffer.h"

#include <algorithm>

namespace {

const int maxSide = 16384;
// A packet header has 7 bits for the pixel count minus one.
const int maxPacket = 128;

void appendPaletteEntry(ByteBuffer* out, uint32_t colour, int bits)
{
    out->appendU8(colour & 0xFF);
    out->appendU8((colour >> 8) & 0xFF);
    out->appendU8((colour >> 16) & 0xFF);
    if (bits == 32)
        out->appendU8(colour >> 24);
}

}

TgaWriter::TgaWriter(int width, int height, std::vector<uint32_t> pixels)
    : m_width(width), m_height(height), m_pixels(std::move(pixels))
{
}

bool TgaWriter::isValid() const
{
    if (m_width < 1 || m_height < 1 || m_width > maxSide || m_height > maxSide)
        return false;
    if (m_pixels.size() != size_t(m_width) * size_t(m_height) || m_id.size() > 255)
        return false;
    if (m_kind == TrueColour)
        return m_depth == 16 || m_depth == 24 || m_depth == 32;
    if (m_kind == ColourMapped)
        return (m_paletteBits == 24 || m_paletteBits == 32) && buildPalette().size() <= 256;
    return true;
}

int TgaWriter::pixelDepth() const
{
    return m_kind == TrueColour ? m_depth : 8;
}

std::vector<uint32_t> TgaWriter::buildPalette() const
{
    std::vector<uint32_t> palette;
    if (m_kind != ColourMapped)
        return palette;
    for (uint32_t pixel : m_pixels) {
        // Whole words are compared, so colours that differ only in alpha get separate entries,
        // even when entries have 24 bits.
        if (std::find(palette.begin(), palette.end(), pixel) == palette.end()) {
            palette.push_back(pixel);
            // One colour too many is enough for isValid to refuse the picture, so the slow search
            // need not go on.
            if (palette.size() > 256)
                break;
        }
    }
    return palette;
}

std::vector<uint8_t> TgaWriter::encodePixel(uint32_t pixel, const std::vector<uint32_t>& palette) const
{
    const unsigned a = pixel >> 24, r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    if (m_kind == ColourMapped)
        return { uint8_t(std::find(palette.begin(), palette.end(), pixel) - palette.begin()) };
    // Plain average without alpha: red 255, green 128 and blue 0 give 127.
    if (m_kind == Greyscale)
        return { uint8_t((r + g + b) / 3) };
    if (m_depth == 16) {
        // Opaque red 0xFFFF0000 becomes 0x8000 | 31 << 10 = 0xFC00, written as 00 FC. Alpha below
        // 128 clears the top bit.
        const unsigned v = (a >= 128 ? 0x8000 : 0) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        return { uint8_t(v & 0xFF), uint8_t(v >> 8) };
    }
    if (m_depth == 24)
        return { uint8_t(b), uint8_t(g), uint8_t(r) };
    return { uint8_t(b), uint8_t(g), uint8_t(r), uint8_t(a) };
}

// Packets never cross a row, as the format's later revision asks of writers.
std::vector<uint8_t> TgaWriter::encodeRow(int fileRow, const std::vector<uint32_t>& palette) const
{
    // In bottom-up order with 4 rows, file row 0 is picture row 3.
    const int row = m_topDown ? fileRow : m_height - 1 - fileRow;
    const uint32_t* pixels = m_pixels.data() + size_t(row) * m_width;
    std::vector<uint8_t> out;
    int x = 0;
    while (x < m_width) {
        if (!m_runLength) {
            const std::vector<uint8_t> bytes = encodePixel(pixels[x++], palette);
            out.insert(out.end(), bytes.begin(), bytes.end());
            continue;
        }
        // Runs are found on the source words, so pixels that become equal only after encoding are
        // not joined into one.
        int run = 1;
        while (x + run < m_width && run < maxPacket && pixels[x + run] == pixels[x])
            ++run;
        if (run > 1) {
            // The high bit marks a run: 5 equal pixels give 0x84, followed by the pixel once.
            out.push_back(uint8_t(0x80 | (run - 1)));
            const std::vector<uint8_t> bytes = encodePixel(pixels[x], palette);
            out.insert(out.end(), bytes.begin(), bytes.end());
            x += run;
            continue;
        }
        // Stops before the next equal pair: A B C C becomes a literal of 2 with header 0x01, then
        // a run of 2 with header 0x81.
        int literal = 1;
        while (x + literal < m_width && literal < maxPacket
               && !(x + literal + 1 < m_width && pixels[x + literal] == pixels[x + literal + 1]))
            ++literal;
        out.push_back(uint8_t(literal - 1));
        for (int i = 0; i < literal; ++i) {
            const std::vector<uint8_t> bytes = encodePixel(pixels[x + i], palette);
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        x += literal;
    }
    return out;
}

bool TgaWriter::encode(std::vector<uint8_t>* out) const
{
    if (!isValid())
        return false;
    const std::vector<uint32_t> palette = buildPalette();
    // Colour-mapped and greyscale pixels have depth 8 and so declare no alpha bits.
    const int alphaBits = pixelDepth() == 32 ? 8 : pixelDepth() == 16 ? 1 : 0;
    ByteBuffer file;
    file.appendU8(unsigned(m_id.size()));
    file.appendU8(m_kind == ColourMapped ? 1 : 0);
    // Adding 8 selects the run-length variant of a kind: true colour 2 becomes 10.
    file.appendU8(unsigned(m_kind) + (m_runLength ? 8 : 0));
    file.appendU16LE(0);
    file.appendU16LE(unsigned(palette.size()));
    file.appendU8(m_kind == ColourMapped ? unsigned(m_paletteBits) : 0);
    file.appendU16LE(0);
    file.appendU16LE(0);
    file.appendU16LE(unsigned(m_width));
    file.appendU16LE(unsigned(m_height));
    file.appendU8(unsigned(pixelDepth()));
    // Bit 5 tells readers that the top row comes first, so it has to agree with the row order in
    // encodeRow.
    file.appendU8(unsigned(alphaBits) | (m_topDown ? 0x20 : 0));
    file.appendBytes(m_id);
    for (uint32_t colour : palette)
        appendPaletteEntry(&file, colour, m_paletteBits);
    for (int row = 0; row < m_height; ++row)
        file.appendBytes(encodeRow(row, palette));
    // Version 2 footer without extension or developer areas.
    file.appendZeros(8);
    // The string brings no terminator of its own, so the closing zero is appended separately; the
    // footer comes to 8 + 17 + 1 = 26 bytes.
    file.appendBytes(std::string("TRUEVISION-XFILE."));
    file.appendU8(0);
    *out = file.bytes();
    return true;
}

bool TgaWriter::save(const std::string& path) const
{
    std::vector<uint8_t> bytes;
    return encode(&bytes) && saveBytes(bytes, path);
}
