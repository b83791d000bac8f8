/*
 * Looks up a player's colour by number in a fixed table and answers magenta for numbers outside 1
 * to 10.
 */
#include "tools/overlayassets/PlayerColours.h"

QColor PlayerColours::colour(int playerColour)
{
    static const QRgb colours[10] = {0xffffff, 0x202020, 0xff1b1b, 0x51fb07, 0x0072ff,
                                     0xc0c0c0, 0xfdba02, 0x9b30ff, 0x00e5ff, 0xff6000};
    if (playerColour < 1 || playerColour > 10)
        return QColor(Qt::magenta);
    return QColor(colours[playerColour - 1]);
}
