/*
 * Loads one font face at a large pixel size and hands out its outlines and advances reduced by a
 * single factor. open measures the capital A to set that factor, so it has to succeed before path
 * and advance are used. rawPath stays unscaled because open needs it before the factor exists.
 */
#include "tools/fontatlas/GlyphSource.h"

#include <QTransform>

namespace {
// Outlines are taken large and scaled down, so rounding inside the font engine
// stays far below a glyph pixel.
constexpr double RawPixelSize = 2048.0;
}

bool GlyphSource::open(const QString &file, const QString &family, const QString &style, QString *error)
{
    m_font = QRawFont(file, RawPixelSize, QFont::PreferNoHinting);
    if (!m_font.isValid()) {
        *error = QStringLiteral("cannot load the font file %1").arg(file);
        return false;
    }
    if (m_font.familyName() != family || m_font.styleName() != style) {
        *error = QStringLiteral("%1 holds %2 %3, not %4 %5")
                     .arg(file, m_font.familyName(), m_font.styleName(), family, style);
        return false;
    }
    const QRectF capital = rawPath('A').boundingRect();
    // A font without an A yields an empty path of height 0, so this test also protects the
    // division below.
    if (capital.height() <= 0.0) {
        *error = QStringLiteral("the font has no capital A");
        return false;
    }
    // An A that is 1450 raw pixels tall gives 58 / 1450 = 0.04.
    m_scale = CapHeight / capital.height();
    return true;
}

QPainterPath GlyphSource::path(int code) const
{
    return QTransform::fromScale(m_scale, m_scale).map(rawPath(code));
}

double GlyphSource::advance(int code) const
{
    // A code without a glyph gets the advance of glyph 0 here, although its path is empty.
    const QList<QPointF> advances = m_font.advancesForGlyphIndexes(QList<quint32>{glyphIndex(code)});
    return advances.isEmpty() ? 0.0 : advances.first().x() * m_scale;
}

QPainterPath GlyphSource::rawPath(int code) const
{
    const quint32 index = glyphIndex(code);
    if (index == 0)
        return QPainterPath();
    QPainterPath path = m_font.pathForGlyph(index);
    // Winding fill keeps overlapping contours solid; the default odd-even rule would leave holes
    // where they cross.
    path.setFillRule(Qt::WindingFill);
    return path;
}

// 0, the font's missing glyph, when the code has none.
quint32 GlyphSource::glyphIndex(int code) const
{
    const QList<quint32> indexes = m_font.glyphIndexesForString(QString(QChar(code)));
    return indexes.isEmpty() ? 0 : indexes.first();
}
