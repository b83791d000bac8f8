#ifndef FUSELING_TOOLS_MENUASSETS_ICONART_H
#define FUSELING_TOOLS_MENUASSETS_ICONART_H

#include "server/common/Constants.h"

#include <QColor>
#include <QRect>

class QPainter;

// Small pictures of the pages, each drawn into a box: the five extras, the
// leader's crown, the typing bubble, the status lights and the players' figures.
class IconArt
{
public:
    // Dimmed, the extra is drawn grey and faint; a type that is no kind of extra gets the disc alone.
    static void extra(QPainter &p, const QRectF &box, Constants::ExtraType kind, bool dimmed);
    static void crown(QPainter &p, const QRectF &box);
    static void typing(QPainter &p, const QRectF &box);
    static void light(QPainter &p, const QRectF &box, const QColor &colour, bool lit);
    // The figure's head in one of the ten player colours (1 to 10).
    static void figure(QPainter &p, const QRectF &box, int playerColour);
    static QColor playerColour(int playerColour);
    // A round badge with a tick (on) or a cross (off).
    static void mark(QPainter &p, const QRectF &box, bool on);

private:
    static void bomb(QPainter &p, const QRectF &box, const QColor &body);
    static void flame(QPainter &p, const QRectF &box, const QColor &outer, const QColor &inner);
    static void speedup(QPainter &p, const QRectF &box, const QColor &colour);
    static void kick(QPainter &p, const QRectF &box, const QColor &colour);
    static void skull(QPainter &p, const QRectF &box, const QColor &colour);
};

#endif
