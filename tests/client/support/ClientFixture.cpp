/*
 * Brings a client to the logged-in state and feeds it packets as if they came from a server.
 * SetUp() makes a real connection to a scripted server, but from the login answer on, packets go
 * straight to the client through receive(), which first passes them through wire(). Helpers build
 * common packets and game entries. The game state machine is shared by the process, so it is set
 * to state 1 before and after each test.
 */
#include "ClientFixture.h"

#include "client/GameStateMachine.h"
#include "server/protocol/ExtraMapItemCreatedPacket.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/MapItem.h"

// Deletes the packet it is given and returns another one, rebuilt from the bytes, which the caller
// owns.
Packet *wire(Packet *packet)
{
    packet->serialize();
    FrameReader reader;
    reader.append(*packet);
    delete packet;
    return reader.takePacket();
}

Packet *itemCreated(int id, int type, int x, int y)
{
    MapItem item(type, 1, true, type != MapItem::Block, x, y);
    item.setUniqueId(id);
    return wire(new MapItemCreatedPacket(&item, -1));
}

Packet *extraCreated(int id, int extraType, int x, int y)
{
    ExtraMapItem item(2, extraType, x, y);
    item.setUniqueId(id);
    return wire(new ExtraMapItemCreatedPacket(&item));
}

GameInformation listedGame(int id, int owner, int dimension, const QString &level, int duration)
{
    return GameInformation(id, 1, 10, "coding", level, owner, dimension, 31, duration, 0, 0, 1);
}

void ClientFixture::SetUp()
{
    GameStateMachine::instance()->setState(1);
    server = std::make_unique<ScriptedServer>();
    client = std::make_unique<FuselingClient>();
    log = std::make_unique<EventLog>(client.get());
    client->initializeSocket();
    // Set before the login, which connects to this port.
    client->setPort(server->port());
    // The fixture hands the client its packets without the wire, so the wire's
    // answer would never stop the client's clock on a slow run.
    client->setResponseTimeout(60 * 60 * 1000);
    client->loginRequest("127.0.0.1", "coder");
    ASSERT_TRUE(server->accept());
    // Waits for the client's first frame before answering, so that the login has really gone out
    // and can be cleared below.
    ASSERT_TRUE(server->waitForFrames(1));
    receive(new LoginResponsePacket(true, 1, "coder", 3000));
    // Tests then see only what happens after the login.
    server->frames.clear();
    log->clear();
}

void ClientFixture::TearDown()
{
    // The log was built on the client, so it goes first, and the client goes before the server it
    // is connected to.
    log.reset();
    client.reset();
    server.reset();
    GameStateMachine::instance()->setState(1);
}

void ClientFixture::joinGame(int dimension, const QString &level)
{
    receive(new ListGamesResponsePacket({listedGame(1, 1, dimension, level)}, false));
    // Player 1 is the id from the login answer, so this is the client's own join and the next one
    // another player's.
    receive(new JoinGameResponsePacket(true, 1, 1, "coder", Constants::ColorGreen));
    receive(new JoinGameResponsePacket(true, 1, 2, "bob", Constants::ColorRed));
    log->clear();
}

void ClientFixture::receive(Packet *packet)
{
    client->processPacket(wire(packet));
}

int ClientFixture::state() const
{
    return GameStateMachine::instance()->getState();
}
