/*
 * Exposes the button map of the open device.
 */
#include "client/JoystickInterface.h"

JoystickInterface::JoystickInterface(QObject *parent)
    : QObject(parent)
{
}

const QVector<int> *JoystickInterface::buttonMap() const
{
    // Points into the optional itself, so it must not be kept once the map is reset or replaced.
    return controllerButtons ? &*controllerButtons : nullptr;
}
