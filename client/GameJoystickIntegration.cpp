/*
 * Joins an SDL joystick back end, a handler and a key mapping, all children of the integration and
 * so destroyed with it. Once setJoystick picks a valid index, the handler's data signal feeds the
 * mapping. Rumble skips both and goes straight to the back end.
 */
#include "client/GameJoystickIntegration.h"

#include "client/GameJoystickMapping.h"
#include "client/JoystickHandler.h"
#include "client/JoystickInterfaceSDL.h"

namespace {

const int pollInterval = 40;
GameJoystickIntegration *mainIntegration = nullptr;

}

GameJoystickIntegration::GameJoystickIntegration(QObject *parent)
    : QObject(parent)
    , joystickInterface(new JoystickInterfaceSDL(this))
    , handler(new JoystickHandler(this))
    , mapping(new GameJoystickMapping(this))
{
    handler->setInterface(joystickInterface);
}

GameJoystickIntegration::~GameJoystickIntegration()
{
    // Other instances may exist, so only the shared one clears the pointer; the next instance()
    // call then builds a new one.
    if (mainIntegration == this)
        mainIntegration = nullptr;
}

GameJoystickIntegration *GameJoystickIntegration::instance()
{
    if (!mainIntegration)
        mainIntegration = new GameJoystickIntegration();
    return mainIntegration;
}

void GameJoystickIntegration::setJoystick(int index)
{
    handler->setInterval(pollInterval);
    handler->setJoystick(index);
    if (index < 0 || index >= joystickInterface->count())
        return;
    // Choosing another joystick comes here again; without UniqueConnection the mapping would then
    // get each poll twice.
    connect(handler, &JoystickHandler::data, mapping, &GameJoystickMapping::data, Qt::UniqueConnection);
}

JoystickInterface *GameJoystickIntegration::getInterface() const
{
    return joystickInterface;
}

JoystickHandler *GameJoystickIntegration::getHandler() const
{
    return handler;
}

GameJoystickMapping *GameJoystickIntegration::getMapping() const
{
    return mapping;
}

void GameJoystickIntegration::rumble(float intensity, int ms)
{
    joystickInterface->rumble(intensity, ms);
}
