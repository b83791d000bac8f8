/*
 * Draws one of four level scenes into a rectangle of the caller's painter, level() choosing the
 * private scene function that builds on sky() and, except for the pirate ship, stars().
 */
#ifndef FUSELING_TOOLS_MENUASSETS_PREVIEWART_H
#define FUSELING_TOOLS_MENUASSETS_PREVIEWART_H

#include <QColor>
#include <QRect>

class QPainter;

// The level pictures of the game list and the create-game page.
class PreviewArt
{
public:
    // SelectGamePage casts its row numbers 0 to 3 to this type, so a change of order here must be
    // made in its table too.
    enum Level { Castle, Mansion, Space, Pirateship };

    static void level(QPainter &p, const QRect &box, Level level);

private:
    static void sky(QPainter &p, const QRect &box, const QColor &top, const QColor &bottom);
    static void stars(QPainter &p, const QRect &box, int count, unsigned seed);
    static void castle(QPainter &p, const QRect &box);
    static void mansion(QPainter &p, const QRect &box);
    static void space(QPainter &p, const QRect &box);
    static void pirateship(QPainter &p, const QRect &box);
};

#endif
