#pragma once

#include "client/FuselingClient.h"

#include <QString>
#include <memory>
#include <vector>

class GameDrawable;
class StandingPlayer;

// A client that hosts the real server on a free port, wired to a game scene as
// the application object wires them, and the steps that take it into a running
// game filled with computer players.
class HostedGame
{
public:
    explicit HostedGame(GameDrawable &scene);
    ~HostedGame();

    // Each step waits for the server's answer; false when it does not come.
    // standingFirst standing players log in before the own player, so that
    // they take the first start places.
    bool login(int standingFirst = 0);
    // extras: the allowed extras as a mask of Constants::ExtraType bits.
    bool create(const QString &level, int dimension, int extras = Constants::ExtraBomb | Constants::ExtraFlame);
    // Joins and waits for the scene to adopt the level.
    bool join();
    bool addBots(int count);
    // A player who never moves, where computer players would make the field
    // and the round depend on how fast their threads run; one logged in
    // before the own player joins now. Before join, it takes the lower colour.
    bool addStandingPlayer();
    bool start();

    FuselingClient &client() { return *m_client; }
    int gameId() const { return m_gameId; }
    // Leaves the game and deletes the client.
    void end();

private:
    GameDrawable &m_scene;
    std::unique_ptr<FuselingClient> m_client;
    std::vector<std::unique_ptr<StandingPlayer>> m_standing;
    int m_gameId;
    bool m_joined;
    // Standing players logged in who have not joined yet.
    int m_waiting;
};

// The client's signals into the scene as the application object connects them:
// showGame before the queued addPlayer calls.
void wireClientToScene(FuselingClient &client, GameDrawable &scene);
