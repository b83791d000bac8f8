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
    if (capital.height() <= 0.0) {
        *error = QStringLiteral("the font has no capital A");
        return false;
    }
    m_scale = CapHeight / capital.height();
    return true;
}

QPainterPath GlyphSource::path(int code) const
{
    return QTransform::fromScale(m_scale, m_scale).map(rawPath(code));
}

QPainterPath GlyphSource::rawPath(int code) const
{
    const QList<quint32> indexes = m_font.glyphIndexesForString(QString(QChar(code)));
    if (indexes.isEmpty())
        return QPainterPath();
    QPainterPath path = m_font.pathForGlyph(indexes.first());
    path.setFillRule(Qt::WindingFill);
    return path;
}
