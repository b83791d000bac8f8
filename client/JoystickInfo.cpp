#include "client/JoystickInfo.h"

void JoystickInfo::appendAxis(int value)
{
    axes.append(value);
}

void JoystickInfo::appendButton(bool pressed)
{
    buttons.append(pressed);
}

void JoystickInfo::appendBall(int value)
{
    balls.append(value);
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
