#ifndef FUSELING_TOOLS_FONTATLAS_FONTATLAS_H
#define FUSELING_TOOLS_FONTATLAS_FONTATLAS_H

#include "engine/render/Glyph.h"
#include "tools/fontatlas/DistanceField.h"

#include <QPainterPath>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class AtlasPacker;
class GlyphSource;

// The distance-field atlas of codes 0 to 127 and its glyph table. A cell is
// the glyph's ink box grown by Pad on every side; a handful of cells sit at
// fixed places with fixed metrics, the rest are packed around them and
// advance as the font's own metrics say.
class FontAtlas
{
public:
    static constexpr int Width = 2048;
    static constexpr int Height = 1024;
    static constexpr int Pad = 32;
    static constexpr int Oversampling = 8;

    FontAtlas();

    bool build(const GlyphSource &source, QString *error);
    bool saveImage(const QString &path) const;
    bool saveTable(const QString &path) const;

    const std::array<Glyph, 128> &glyphs() const { return m_glyphs; }

private:
    // Where a glyph's ink goes: its box in glyph pixels (y up from the baseline,
    // x from the pen) and whether the ink is fitted into it or kept as drawn.
    struct InkBox
    {
        int left;
        int bottom;
        int width;
        int height;
        bool fitX;
        bool fitY;
    };

    bool reserveFixedCells(AtlasPacker *packer, QString *error);
    bool placeCell(AtlasPacker *packer, int code, const InkBox &box, int advance, QString *error);
    void drawCell(const Glyph &glyph, const QPainterPath &ink, const InkBox &box);
    bool checkOverlaps(QString *error) const;
    static InkBox fixedInkBox(const Glyph &glyph);
    static InkBox naturalInkBox(const QRectF &ink);
    static bool isShared(int code) { return code >= 'a' && code <= 'z'; }

    std::array<Glyph, 128> m_glyphs;
    std::vector<uint32_t> m_pixels;
    // Work buffers of drawCell, kept across glyphs.
    std::vector<uint32_t> m_fine;
    std::vector<unsigned char> m_inside;
    DistanceField m_field;
};

#endif
