/*
 * Numbers the hat positions one by one, unlike SDL's bit masks: 3 is down here but right and up in
 * SDL.
 */
#ifndef FUSELING_JOYSTICKCONSTANTS_H
#define FUSELING_JOYSTICKCONSTANTS_H

#include <QObject>

namespace JoystickConstants {
Q_NAMESPACE

enum Hat : int {
    HatCentered = 0,
    HatUp = 1,
    HatRight = 2,
    HatDown = 3,
    HatLeft = 4,
    HatRightUp = 5,
    HatRightDown = 6,
    HatLeftUp = 7,
    HatLeftDown = 8
};
Q_ENUM_NS(Hat)

}

#endif
