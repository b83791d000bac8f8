/*
 * Collects one poll's values in the order they are appended; clear empties all lists so the same
 * object can serve the next poll.
 */
#include "client/JoystickInfo.h"

void JoystickInfo::appendAxis(int value)
{
    axes.append(value);
}

void JoystickInfo::appendButton(bool pressed)
{
    buttons.append(pressed);
}

void JoystickInfo::appendHat(int hat)
{
    hats.append(hat);
}

void JoystickInfo::clear()
{
    axes.clear();
    buttons.clear();
    balls.clear();
    hats.clear();
}
