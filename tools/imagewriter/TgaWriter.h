#ifndef FUSELING_TOOLS_IMAGEWRITER_TGAWRITER_H
#define FUSELING_TOOLS_IMAGEWRITER_TGAWRITER_H

#include <cstdint>
#include <string>
#include <vector>

// Writes a picture as a Truevision TGA file. Pixels are 0xAARRGGBB words, top row first,
// the same layout as the engine's Image.
class TgaWriter
{
public:
    enum Kind { ColourMapped = 1, TrueColour = 2, Greyscale = 3 };

    TgaWriter(int width, int height, std::vector<uint32_t> pixels);

    // True colour takes 16 (A1R5G5B5), 24 or 32 bits; the other kinds always store 8 bits.
    void setKind(Kind kind) { m_kind = kind; }
    void setDepth(int bits) { m_depth = bits; }
    // Colour-mapped files keep one palette entry per distinct colour (at most 256), 24 or 32 bits.
    void setPaletteEntryBits(int bits) { m_paletteBits = bits; }
    void setRunLength(bool on) { m_runLength = on; }
    // Bottom row first unless set; that is what most programs write.
    void setTopDown(bool on) { m_topDown = on; }
    void setId(const std::string& id) { m_id = id; }

    // False when the picture cannot be stored with the chosen settings.
    bool encode(std::vector<uint8_t>* out) const;
    bool save(const std::string& path) const;

private:
    bool isValid() const;
    int pixelDepth() const;
    std::vector<uint32_t> buildPalette() const;
    std::vector<uint8_t> encodePixel(uint32_t pixel, const std::vector<uint32_t>& palette) const;
    std::vector<uint8_t> encodeRow(int fileRow, const std::vector<uint32_t>& palette) const;

    int m_width;
    int m_height;
    std::vector<uint32_t> m_pixels;
    Kind m_kind = TrueColour;
    int m_depth = 32;
    int m_paletteBits = 32;
    bool m_runLength = false;
    bool m_topDown = false;
    std::string m_id;
};

#endif
