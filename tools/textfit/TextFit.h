#pragma once

#include <QRect>
#include <QString>

class QFont;
class QPainter;

// A text drawn into a box is cut at the box (unless drawn with
// Qt::TextDontClip), and its outline at the picture's edge, wherever the ink
// does not fit: the asset tools check every text before they draw it and
// refuse to write a picture that holds a cut one.
class TextFit {
public:
    // Where the text's ink falls when drawn uncut into the box with these
    // flags and render hints; empty for a text without ink.
    static QRect inkedBounds(const QFont &font, int renderHints, const QRectF &box, int flags, const QString &text);
    // Why the painter's font cannot draw the text whole into the box, with an
    // outline reaching that far round its ink and one clear pixel between the
    // outline and the picture's edges; empty when it can.
    static QString misfit(const QPainter &painter, const QRectF &box, int flags, const QString &text, int outline);
    // Prints the misfit, and remembers it, when there is one.
    static bool check(const QPainter &painter, const QRectF &box, int flags, const QString &text, int outline);
    // Whether a text was refused since the last call.
    static bool takeRefusal();

private:
    static bool s_refused;
};
