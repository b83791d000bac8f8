/*
 * Opens a device through the back end, then reads it on each timer tick and emits the result. Set
 * the interface and the interval before setJoystick, which starts the timer; a QTimer left at
 * interval 0 fires on every pass of the event loop.
 */
#include "client/JoystickHandler.h"

#include "client/JoystickInterface.h"

#include <QTimer>

JoystickHandler::JoystickHandler(QObject *parent)
    : QObject(parent)
    , pollTimer(new QTimer(this))
{
    connect(pollTimer, &QTimer::timeout, this, &JoystickHandler::updateData);
}

void JoystickHandler::setInterface(JoystickInterface *joystickInterface)
{
    this->joystickInterface = joystickInterface;
}

void JoystickHandler::setInterval(int ms)
{
    pollTimer->setInterval(ms);
}

void JoystickHandler::setJoystick(int index)
{
    // A bad index leaves any polling already under way untouched.
    if (!joystickInterface || index < 0 || index >= joystickInterface->count())
        return;
    joystickInterface->open(index);
    pollTimer->start();
}

void JoystickHandler::updateData()
{
    if (!joystickInterface)
        return;
    joystickInterface->readState(info);
    emit data(info);
}
