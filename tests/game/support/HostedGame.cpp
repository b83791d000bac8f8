/*
 * Runs a hosted game inside the test process: a client that is also the host, a scene fed by its
 * signals and further players who only stand there. The calls build on one another: login, create,
 * join, then bots or standing players, then start. Each returns after its effect has been seen or
 * the time limit has passed. Standing players can log in early and wait; m_waiting counts those at
 * the end of the list that have not joined yet.
 */
#include "HostedGame.h"

#include "StandingPlayer.h"

#include "client/GameStateMachine.h"
#include "client/base/CreateGameSettings.h"
#include "client/base/GameSettings.h"
#include "game/GameDrawable.h"
#include "server/GameTimings.h"
#include "server/world/MapItem.h"

#include <QTest>

namespace {
// A ceiling only: a level loads slowly on a loaded machine under sanitizers.
const int AnswerMs = 120000;

QString nick(int number)
{
    // The number is the player's place in the list, counted from 1, so the names differ: statue,
    // statue2, statue3.
    return number == 1 ? QString("statue") : QString("statue%1").arg(number);
}
}

// Queued slots run once control is back in the event loop, while the others run during the emit
// when both objects live in one thread. A direct call can therefore overtake a queued one emitted
// earlier, which matters when a connection's type is changed.
void wireClientToScene(FuselingClient &client, GameDrawable &scene)
{
    const auto queued = Qt::QueuedConnection;
    QObject::connect(&client, &FuselingClient::playerId, &scene, &GameDrawable::setPlayerId, queued);
    QObject::connect(&client, &FuselingClient::loadLevel, &scene, &GameDrawable::loadLevel, queued);
    QObject::connect(&client, &FuselingClient::playfieldScale, &scene,
                     qOverload<float, float>(&GameDrawable::setPlayfieldScale), queued);
    QObject::connect(&client, &FuselingClient::playfieldSize, &scene, &GameDrawable::setPlayfieldSize, queued);
    QObject::connect(&client, &FuselingClient::createMapItem, &scene, &GameDrawable::createMapItem);
    QObject::connect(&client, &FuselingClient::removeMapItem, &scene, &GameDrawable::removeMapItem);
    QObject::connect(&client, &FuselingClient::destroyMapItem, &scene, &GameDrawable::destroyMapItem);
    QObject::connect(&client, &FuselingClient::addPlayer, &scene, &GameDrawable::addPlayer, queued);
    QObject::connect(&client, &FuselingClient::removePlayer, &scene, &GameDrawable::removePlayer, queued);
    QObject::connect(&client, qOverload<int, int, bool, Constants::ExtraType, int>(&FuselingClient::extraRemoved),
                     &scene, &GameDrawable::extraRemoved, queued);
    QObject::connect(&client, &FuselingClient::detonation, &scene, &GameDrawable::addDetonation, queued);
    QObject::connect(&client, &FuselingClient::shakeBlock, &scene, &GameDrawable::shakeBlock);
    QObject::connect(&client, &FuselingClient::setPlayerPosition, &scene, &GameDrawable::setPlayerPosition);
    QObject::connect(&client, &FuselingClient::setPlayerSpeed, &scene, &GameDrawable::setPlayerSpeed);
    QObject::connect(&client, &FuselingClient::playerInfected, &scene, &GameDrawable::playerInfected);
    // The scene is the context object, so the connection ends with it and the lambda never uses a
    // destroyed scene.
    QObject::connect(&client, &FuselingClient::showGame, &scene, [&scene] { scene.setVisible(true); });
    QObject::connect(&scene, &GameDrawable::levelLoaded, &client, &FuselingClient::levelLoaded, queued);
}

HostedGame::HostedGame(GameDrawable &scene)
    : m_scene(scene)
    , m_client(std::make_unique<FuselingClient>())
    , m_gameId(-1)
    , m_joined(false)
    , m_waiting(0)
{
    // The state machine is shared by the whole process. A running state left by an earlier game
    // would make start return at once.
    GameStateMachine::instance()->setState(Constants::GameStopped);
    wireClientToScene(*m_client, scene);
    m_client->initializeSocket();
    // Port 0 asks the system for a free port; standing players get the number from the client
    // after hosting has begun.
    m_client->setPort(0);
    GameTimings timings;
    timings.countdownInterval = 100;
    timings.synchronizeRetry = 20;
    m_client->setServerTimings(timings);
}

HostedGame::~HostedGame()
{
    end();
}

bool HostedGame::login(int standingFirst)
{
    m_client->host();
    if (!m_client->isHosting())
        return false;
    for (int i = 0; i < standingFirst; ++i) {
        // The player is stored before it logs in, so the list's size is already its number.
        m_standing.push_back(std::make_unique<StandingPlayer>(m_client->port()));
        if (!m_standing.back()->login(nick(int(m_standing.size()))))
            return false;
        ++m_waiting;
    }
    bool loggedIn = false;
    // A later disconnection answers the login once more; by then loggedIn is gone.
    const auto connection =
        QObject::connect(m_client.get(), &FuselingClient::loginResponse, [&](bool ok) { loggedIn = ok; });
    m_client->loginRequest("127.0.0.1", "coder");
    // Only a positive answer ends the wait; a refusal leaves the flag false until the time runs
    // out.
    const bool answered = QTest::qWaitFor([&] { return loggedIn; }, AnswerMs);
    QObject::disconnect(connection);
    return answered;
}

bool HostedGame::create(const QString &level, int dimension, int extras)
{
    // -1 means no answer yet and -2 a refusal, so a refusal ends the wait at once instead of using
    // up the limit.
    int id = -1;
    const auto connection = QObject::connect(m_client.get(), &FuselingClient::createGameResponse,
                                             [&](bool ok, int game, bool) { id = ok ? game : -2; });
    m_client->createGame("arena", level, 1, 1800, 10, extras, Constants::Dimension(dimension));
    const bool answered = QTest::qWaitFor([&] { return id != -1; }, AnswerMs);
    QObject::disconnect(connection);
    m_gameId = id;
    return answered && id > 0;
}

bool HostedGame::join()
{
    m_client->joinGame(m_gameId);
    // Standing players who have joined, plus the client's own: three logged in with two still
    // waiting makes 1 + 1 = 2.
    const int players = int(m_standing.size()) - m_waiting + 1;
    m_joined = QTest::qWaitFor([&] { return m_scene.level() != nullptr; }, AnswerMs)
        && QTest::qWaitFor([&] { return m_client->playerInfos().size() == players; }, AnswerMs);
    return m_joined;
}

bool HostedGame::addBots(int count)
{
    GameSettings::instance()->createGameSingle()->setBotCount(count);
    m_client->initializeBots();
    // The total is the bots and the own player, so this fits a game that no standing player has
    // joined.
    return QTest::qWaitFor([&] { return m_client->playerInfos().size() == count + 1; }, AnswerMs);
}

bool HostedGame::addStandingPlayer()
{
    // A player who logged in early is used first; a new one is made only when nobody waits.
    if (m_waiting == 0) {
        m_standing.push_back(std::make_unique<StandingPlayer>(m_client->port()));
        if (!m_standing.back()->login(nick(int(m_standing.size()))))
            return false;
        ++m_waiting;
    }
    // Those waiting are the last ones in the list, so this picks the longest waiting: with three
    // players and two waiting, index 1. The count drops afterwards, so that the expected total
    // includes this player.
    StandingPlayer &standing = *m_standing[m_standing.size() - std::size_t(m_waiting)];
    --m_waiting;
    const int players = int(m_standing.size()) - m_waiting + 1;
    return standing.join(m_gameId)
        && (!m_joined || QTest::qWaitFor([&] { return m_client->playerInfos().size() == players; }, AnswerMs));
}

bool HostedGame::start()
{
    m_client->startGame(m_gameId);
    return QTest::qWaitFor([] { return GameStateMachine::instance()->getState() == Constants::GameRunning; },
                           AnswerMs);
}

void HostedGame::end()
{
    // The destructor calls this again after an explicit end, when the client is already gone. The
    // other methods use the client without this check and must not follow end.
    if (!m_client)
        return;
    m_client->leaveGameRequest();
    m_client.reset();
    m_standing.clear();
}
