/*
 * Wires a joystick's key and rumble signals to an extra player's client and joins the game once
 * that client has logged in. Set the client and the joystick before initialize, which reads both
 * just once; the game id is read later, at the login response. Every instance is listed in a
 * registry from constructor to destructor, which the static queries search.
 */
#include "client/HeadlessIntegration.h"

#include "client/GameJoystickIntegration.h"
#include "client/GameJoystickMapping.h"
#include "client/HeadlessClient.h"

#include <QList>

namespace {

// Built on first use, so it exists before the first constructor appends to it.
QList<HeadlessIntegration *> &integrations()
{
    static QList<HeadlessIntegration *> live;
    return live;
}

}

HeadlessIntegration::HeadlessIntegration(QObject *parent)
    : QObject(parent)
{
    integrations().append(this);
}

HeadlessIntegration::~HeadlessIntegration()
{
    integrations().removeOne(this);
}

int HeadlessIntegration::count()
{
    return integrations().size();
}

// Compares ids through the clients, so an integration whose client is unset or already deleted
// matches nobody.
bool HeadlessIntegration::isHeadlessPlayer(int id)
{
    for (const HeadlessIntegration *integration : integrations()) {
        if (integration->client && integration->client->getPlayerId() == id)
            return true;
    }
    return false;
}

void HeadlessIntegration::initialize()
{
    if (!client) {
        qWarning("HeadlessIntegration::initialize: no client");
        return;
    }
    connect(client, &HeadlessClient::loginResponse, this, &HeadlessIntegration::joinGame);

    // A child of this object, so the joystick wiring is destroyed along with it.
    auto *joystickIntegration = new GameJoystickIntegration(this);
    joystickIntegration->setJoystick(joystick);
    GameJoystickMapping *mapping = joystickIntegration->getMapping();
    connect(mapping, &GameJoystickMapping::keyPressed, client.data(), qOverload<int>(&HeadlessClient::processKeyPressed));
    connect(mapping, &GameJoystickMapping::keyReleased, client.data(), &HeadlessClient::processKeyReleased);
    // The way back: events in the game shake the same joystick that sends the keys.
    connect(client.data(), &HeadlessClient::rumble, joystickIntegration, &GameJoystickIntegration::rumble);
}

void HeadlessIntegration::setClient(HeadlessClient *client)
{
    this->client = client;
}

HeadlessClient *HeadlessIntegration::getClient() const
{
    return client;
}

void HeadlessIntegration::setJoystick(int index)
{
    joystick = index;
}

int HeadlessIntegration::getJoystick() const
{
    return joystick;
}

void HeadlessIntegration::setGameId(int id)
{
    gameId = id;
}

int HeadlessIntegration::getGameId() const
{
    return gameId;
}

void HeadlessIntegration::joinGame()
{
    if (client)
        client->joinGame(gameId);
}
