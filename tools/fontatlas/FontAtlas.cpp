/*
 * Builds a font's glyph table and its distance-field image together, so that metrics and pixels
 * agree. Fixed cells are reserved first; the remaining glyphs are then placed around them, and
 * each outline is drawn oversampled and reduced to a field in its cell. Small letters reuse the
 * capitals' cells, and a last check looks for overlaps. saveImage and saveTable write what build
 * left in m_pixels and m_glyphs, so they follow a successful build.
 */
#include "tools/fontatlas/FontAtlas.h"

#include "tools/fontatlas/AtlasPacker.h"
#include "tools/fontatlas/DistanceField.h"
#include "tools/fontatlas/GlyphSource.h"
#include "tools/imagewriter/TgaWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr int CellGap = 2;
constexpr int ControlAdvance = 24;

// The cells whose place and metrics the game's layouts rely on.
constexpr Glyph FixedGlyphs[] = {
    {32, 949, 138, 88, 122, -33, -31, 24},
    {33, 388, 768, 76, 121, -33, -31, 13},
    {44, 512, 894, 76, 85, -33, -43, 13},
    {48, 682, 390, 131, 122, -33, -31, 69},
    {65, 410, 516, 131, 122, -33, -31, 69},
    {77, 682, 138, 131, 122, -33, -31, 69},
    {124, 2, 2, 76, 132, -33, -36, 13},
    {126, 306, 894, 108, 86, -35, 5, 49},
};

// Null means that the packer chooses the cell.
const Glyph *fixedGlyph(int code)
{
    for (const Glyph &glyph : FixedGlyphs) {
        if (glyph.code == code)
            return &glyph;
    }
    return nullptr;
}

// Scale and offset of one axis that put the ink interval [i0, i1] into [b0, b1].
void fitAxis(double i0, double i1, double b0, double b1, bool fit, double *scale, double *offset)
{
    // Without fitting, the ink keeps the font's own position on this axis. Otherwise it is centred
    // in the box and shrunk if too large, never enlarged: ink 0 to 100 in a box from 1 to 51 gets
    // scale 0.5 and offset 26 - 25 = 1.
    if (!fit) {
        *scale = 1.0;
        *offset = 0.0;
        return;
    }
    *scale = i1 > i0 ? std::min(1.0, (b1 - b0) / (i1 - i0)) : 1.0;
    *offset = (b0 + b1) * 0.5 - (i0 + i1) * 0.5 * *scale;
}

}

// Black is the field's value far outside a glyph, so unused areas of the atlas read as empty.
FontAtlas::FontAtlas()
    : m_glyphs()
    , m_pixels(size_t(Width) * Height, 0xFF000000u)
{
}

bool FontAtlas::build(const GlyphSource &source, QString *error)
{
    for (int code = 0; code < 128; ++code) {
        m_glyphs[code] = Glyph();
        m_glyphs[code].code = (unsigned short)code;
        if (code < 32 || code == 127)
            m_glyphs[code].xAdvance = ControlAdvance;
    }
    AtlasPacker packer(Width, Height, CellGap);
    // Has to precede the loop, or a placed glyph could take a fixed cell.
    if (!reserveFixedCells(&packer, error))
        return false;
    // Starts after the space, whose cell and metrics come from the fixed table and which has no
    // ink to draw.
    for (int code = 33; code < 127; ++code) {
        if (isShared(code))
            continue;
        const QPainterPath ink = source.path(code);
        if (ink.isEmpty()) {
            *error = QStringLiteral("the font has no outline for code %1").arg(code);
            return false;
        }
        InkBox box;
        // A fixed glyph already has its table entry, so only its ink box is worked out from it.
        if (const Glyph *fixed = fixedGlyph(code)) {
            box = fixedInkBox(*fixed);
        } else {
            box = naturalInkBox(ink.boundingRect());
            const int advance = int(std::lround(source.advance(code)));
            if (!placeCell(&packer, code, box, advance, error))
                return false;
        }
        drawCell(m_glyphs[code], ink, box);
    }
    // Runs once the capitals are complete. The copy brings the capital's code along, so it is set
    // again.
    for (int code = 'a'; code <= 'z'; ++code) {
        m_glyphs[code] = m_glyphs[code - 'a' + 'A'];
        m_glyphs[code].code = (unsigned short)code;
    }
    return checkOverlaps(error);
}

bool FontAtlas::reserveFixedCells(AtlasPacker *packer, QString *error)
{
    for (const Glyph &glyph : FixedGlyphs) {
        if (!packer->reserve(QRect(glyph.x, glyph.y, glyph.width, glyph.height))) {
            *error = QStringLiteral("the fixed cell of code %1 overlaps another").arg(glyph.code);
            return false;
        }
        m_glyphs[glyph.code] = glyph;
    }
    return true;
}

bool FontAtlas::placeCell(AtlasPacker *packer, int code, const InkBox &box, int advance, QString *error)
{
    QRect cell;
    // Pad on all four sides leaves room for the field to fade out around the ink.
    if (!packer->place(box.width + 2 * Pad, box.height + 2 * Pad, &cell)) {
        *error = QStringLiteral("no room left in the atlas for code %1").arg(code);
        return false;
    }
    Glyph &glyph = m_glyphs[code];
    glyph.x = (unsigned short)cell.x();
    glyph.y = (unsigned short)cell.y();
    glyph.width = (unsigned short)cell.width();
    glyph.height = (unsigned short)cell.height();
    // The offsets are the inverse of fixedInkBox: feeding this glyph back into it returns the same
    // left and bottom.
    glyph.xOffset = short(-(Pad + box.left));
    glyph.yOffset = short(-(Pad - 1 - box.bottom));
    glyph.xAdvance = (unsigned short)advance;
    return true;
}

void FontAtlas::drawCell(const Glyph &glyph, const QPainterPath &ink, const InkBox &box)
{
    // Paths run y down, so the box's top in path coordinates is -(bottom + height).
    const QRectF bounds = ink.boundingRect();
    // The box measures upwards from the baseline.
    const double boxTop = -(box.bottom + box.height);
    double sx, ox, sy, oy;
    fitAxis(bounds.left(), bounds.right(), box.left, box.left + box.width, box.fitX, &sx, &ox);
    fitAxis(bounds.top(), bounds.bottom(), boxTop, boxTop + box.height, box.fitY, &sy, &oy);
    const double k = Oversampling;
    // Puts the box's top left corner Pad pixels into the cell, then scales everything to the fine
    // grid.
    const QTransform toCell(k * sx, 0, 0, k * sy, k * (ox - box.left + Pad), k * (oy - boxTop + Pad));

    const int fineWidth = glyph.width * Oversampling;
    const int fineHeight = glyph.height * Oversampling;
    m_fine.assign(size_t(fineWidth) * fineHeight, 0xFF000000u);
    // The image paints straight into m_fine without a copy, so the vector must not be resized
    // while it is in use.
    QImage mask(reinterpret_cast<uchar *>(m_fine.data()), fineWidth, fineHeight, fineWidth * 4,
                QImage::Format_RGB32);
    QPainter painter(&mask);
    // The distance field needs a hard mask, with each fine pixel in or out.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.setTransform(toCell);
    painter.drawPath(ink);
    painter.end();

    m_inside.resize(m_fine.size());
    for (size_t i = 0; i < m_fine.size(); ++i)
        m_inside[i] = qRed(m_fine[i]) > 127 ? 1 : 0;
    // With Pad as the range, a texel Pad pixels outside the ink just reaches 0, so the fade ends
    // at the cell's edge.
    const std::vector<unsigned char> field = m_field.build(m_inside, fineWidth, fineHeight, Oversampling, Pad);
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const unsigned value = field[size_t(y) * glyph.width + x];
            // Repeats the byte in red, green and blue: 0x80 becomes 0x808080.
            m_pixels[size_t(glyph.y + y) * Width + glyph.x + x] = 0xFF000000u | value * 0x010101u;
        }
    }
}

bool FontAtlas::checkOverlaps(QString *error) const
{
    const QRect atlas(0, 0, Width, Height);
    for (int a = 32; a < 127; ++a) {
        // Small letters have the same cell as their capitals and would count as overlaps.
        if (isShared(a))
            continue;
        const QRect cell(m_glyphs[a].x, m_glyphs[a].y, m_glyphs[a].width, m_glyphs[a].height);
        if (!atlas.contains(cell)) {
            *error = QStringLiteral("the cell of code %1 leaves the atlas").arg(a);
            return false;
        }
        // Starting after a tests each pair once.
        for (int b = a + 1; b < 127; ++b) {
            const QRect other(m_glyphs[b].x, m_glyphs[b].y, m_glyphs[b].width, m_glyphs[b].height);
            if (!isShared(b) && cell.intersects(other)) {
                *error = QStringLiteral("the cells of codes %1 and %2 overlap").arg(a).arg(b);
                return false;
            }
        }
    }
    return true;
}

FontAtlas::InkBox FontAtlas::fixedInkBox(const Glyph &glyph)
{
    InkBox box;
    // Undoes the padding in the table's metrics. If Pad is 32, the entry for 65 gives left 1,
    // bottom 0, width 67 and height 58.
    box.left = -glyph.xOffset - Pad;
    box.bottom = glyph.yOffset + Pad - 1;
    box.width = glyph.width - 2 * Pad;
    box.height = glyph.height - 2 * Pad;
    box.fitX = true;
    box.fitY = true;
    return box;
}

FontAtlas::InkBox FontAtlas::naturalInkBox(const QRectF &ink)
{
    // Letters sit one pixel after the pen, at the width of their own ink.
    const Glyph &capital = *fixedGlyph('A');
    InkBox box;
    box.left = -capital.xOffset - Pad;
    box.width = int(std::ceil(ink.width()));
    // Rounds outwards to whole pixels, with the sign turned because paths run y down. Ink from y
    // -85.4 to 0.3 gives bottom -1 and height 86 + 1 = 87.
    box.bottom = int(std::floor(-ink.bottom()));
    box.height = int(std::ceil(-ink.top())) - box.bottom;
    box.fitX = true;
    // Keeps each glyph at the font's height above the baseline; only x is moved into the box.
    box.fitY = false;
    return box;
}

bool FontAtlas::saveImage(const QString &path) const
{
    // The result is not checked; a directory that could not be made shows up when the file is
    // saved.
    QDir().mkpath(QFileInfo(path).absolutePath());
    TgaWriter writer(Width, Height, m_pixels);
    writer.setKind(TgaWriter::Greyscale);
    writer.setRunLength(true);
    return writer.save(path.toStdString());
}

bool FontAtlas::saveTable(const QString &path) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "// Written by tools/fontatlas together with data/fonts/font.tga.\n"
        << "#include \"engine/render/Glyph.h\"\n\n"
        << "const Glyph glyphTable[128] = {\n";
    // Row n describes code n, because m_glyphs is indexed by code.
    for (const Glyph &g : m_glyphs) {
        out << "    {" << g.code << ", " << g.x << ", " << g.y << ", " << g.width << ", " << g.height << ", "
            << g.xOffset << ", " << g.yOffset << ", " << g.xAdvance << "},\n";
    }
    out << "};\n";
    // The stream buffers its text, so a write error may only reach the file's status after the
    // flush.
    out.flush();
    return file.error() == QFile::NoError;
}
