#pragma once

#include "tools/imagewriter/PsdWriter.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <functional>
#include <string>

class QPainter;

// Layers of the overlay documents, painted with QPainter into pixels of their
// own size. Everything is drawn from fixed shapes and the bundled font, so the
// same program writes the same bytes every time.
class LayerArt
{
public:
    using Painter = std::function<void(QPainter &, const QRect &)>;

    // Must be called once the application object exists.
    static bool loadFont(const QString &fontFile);
    static QFont font(int pixelSize);

    static PsdWriter::Layer painted(const std::string &name, const QRect &rect, const Painter &paint,
                                    bool hidden = false);
    static PsdWriter::Layer filled(const std::string &name, const QRect &rect, const QColor &colour,
                                   bool hidden = false);
    // A centred text in the layer's own rectangle, with a dark outline.
    static PsdWriter::Layer text(const std::string &name, const QRect &rect, const QString &text, int pixelSize,
                                 const QColor &colour, bool hidden = false);
    // A rounded panel with a light border.
    static PsdWriter::Layer panel(const std::string &name, const QRect &rect, const QColor &fill, bool hidden = false);

    // Texts are checked as they are drawn (TextFit): a document that holds a
    // cut one is not written.
    static bool save(const PsdWriter &psd, const QString &path);

    static void outlinedText(QPainter &painter, const QRect &box, const QString &text, int pixelSize,
                             const QColor &colour, int flags);

private:
    static QString s_family;
};
