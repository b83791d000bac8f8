#ifndef FUSELING_TOOLS_FONTATLAS_GLYPHSOURCE_H
#define FUSELING_TOOLS_FONTATLAS_GLYPHSOURCE_H

#include <QPainterPath>
#include <QRawFont>
#include <QString>

// The outlines of one font file, scaled so that a capital A is CapHeight glyph
// pixels tall. Paths are in glyph pixels, y down, the pen at the origin.
class GlyphSource
{
public:
    static constexpr double CapHeight = 58.0;

    // False (with the reason) when the file is not the wanted family and style.
    bool open(const QString &file, const QString &family, const QString &style, QString *error);

    QPainterPath path(int code) const;
    // The font's own advance of the code, in glyph pixels.
    double advance(int code) const;

private:
    QPainterPath rawPath(int code) const;
    quint32 glyphIndex(int code) const;

    QRawFont m_font;
    double m_scale = 1.0;
};

#endif
