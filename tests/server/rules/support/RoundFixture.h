#ifndef FUSELING_TEST_ROUNDFIXTURE_H
#define FUSELING_TEST_ROUNDFIXTURE_H

#include "tests/common/ScriptedClient.h"
#include "SettingsFile.h"

#include "server/Game.h"
#include "server/Player.h"
#include "server/Server.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class ExtraMapItem;
class Map;

// A running round on a server that lives on the test's own thread, so a
// test can lay out the field by hand and place the players where the rule
// shows best. Clients talk to it over loopback like any other.
class RoundFixture : public ::testing::Test
{
protected:
    // Starts a round (without countdown) of `count` players on a small field.
    void TearDown() override;

    void start(int count, const QVariantMap &values = {}, int extras = 0, int rounds = 1, int duration = 180);

    // Removes every stone and extra: only the blocks stay.
    void clearField();
    void placeStone(int x, int y, int hiddenExtra = 0);
    ExtraMapItem *placeExtra(int x, int y, int extraType);

    Player &serverPlayer(int index);
    ScriptedClient &client(int index);
    void teleport(int index, float x, float y);
    void pressKeys(int index, int keys);
    // Lays a bomb where the player stands and waits until every client has seen it.
    void layBomb(int index);
    // Waits until the game has ticked that often more, however slowly the machine runs.
    void waitTicks(int count);
    void forgetAll();

    GameTimings timings = SettingsFile::quickTimings();
    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<Server> server;
    std::vector<std::unique_ptr<ScriptedClient>> clients;
    Game *game = nullptr;
    int gameId = -1;
};

#endif
