#pragma once

// One record of the font atlas's glyph table, 16 bytes, little-endian fields.
// The cells include the distance field's margin around each letter.
struct Glyph
{
    unsigned short code;
    unsigned short x;
    unsigned short y;
    unsigned short width;
    unsigned short height;
    // From the pen to the cell's left edge and to its lower edge.
    short xOffset;
    short yOffset;
    unsigned short xAdvance;
};

static_assert(sizeof(Glyph) == 16, "glyph records are 16 bytes");

// The glyphs of the atlas "fonts/font", one per character code 0 to 127,
// written by tools/fontatlas into the build tree (library fuseling_glyph_table).
extern const Glyph glyphTable[128];
