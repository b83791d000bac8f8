#ifndef FUSELING_TESTS_CLIENTFIXTURE_H
#define FUSELING_TESTS_CLIENTFIXTURE_H

#include "EventLog.h"
#include "ScriptedServer.h"

#include "client/FuselingClient.h"
#include "server/protocol/GameInformation.h"

#include <gtest/gtest.h>

#include <memory>

class Packet;

// The packet as a receiver reads it: serialized into its frame and taken
// apart again by the frame reader.
Packet *wire(Packet *packet);
Packet *itemCreated(int id, int type, int x, int y);
Packet *extraCreated(int id, int extraType, int x, int y);
GameInformation listedGame(int id, int owner, int dimension = 143, const QString &level = "level-castle",
                           int duration = 300);

// A client logged in as player 1 on a scripted server, with an event log.
class ClientFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Lists game 1 (owned by player 1) and joins it with player 2 (bob) beside.
    void joinGame(int dimension = 143, const QString &level = "level-castle");
    // Hands the packet to the client as it would come off the wire.
    void receive(Packet *packet);
    int state() const;

    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<FuselingClient> client;
    std::unique_ptr<EventLog> log;
};

#endif
