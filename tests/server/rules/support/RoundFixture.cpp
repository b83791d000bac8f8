/*
 * The fixture brings up a real server and its clients on one thread, so every wait has to spin the
 * event loop for packets and game ticks to get through. start() must run first, since the other
 * helpers work on the game and clients it creates. Some helpers then reach directly into the
 * server's map and players, while key presses and bombs travel as packets and are awaited on the
 * server side.
 */
#include "RoundFixture.h"

#include "server/protocol/KeyPacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "server/protocol/StartGameRequestPacket.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/Map.h"
#include "server/world/SkullList.h"
#include "server/world/StoneMapItem.h"

#include <QCoreApplication>
#include <QTimer>

void RoundFixture::start(int count, const QVariantMap &values, int extras, int rounds, int duration)
{
    QVariantMap all = values;
    all.insert("skip_countdown", true);
    settings = std::make_unique<SettingsFile>(all);
    server = std::make_unique<Server>(0, settings->path(), timings);
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<ScriptedClient>(server->port()));
        ASSERT_GE(clients.back()->login(QString("P%1").arg(i)), 0);
    }
    // The size 143 is the 13 x 11 field.
    gameId = clients[0]->createGame("Arena", 143, rounds, duration, "level-dummy", extras);
    ASSERT_GT(gameId, 0);
    for (auto &each : clients) {
        ASSERT_GT(each->joinGame(gameId), 0);
        each->send(PlayerSynchronizePacket(0));
    }
    game = server->findGame(gameId);
    // The start request goes out only after the server has marked each player as synchronized.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (Player *player : game->getPlayers()) {
            if (!player->isSynchronized())
                return false;
        }
        return true;
    }, WaitCeiling));
    clients[0]->send(StartGameRequestPacket(gameId));
    for (auto &each : clients)
        ASSERT_NE(each->waitFor(Packet::STARTGAMERESPONSE), nullptr);
    // Packets from login, joining and the start are dropped, so a test's later searches see only
    // what the round itself produced.
    forgetAll();
}

void RoundFixture::TearDown()
{
    // The clients go before the server they are connected to.
    clients.clear();
    server.reset();
    // Exploded bombs and ended diseases are deleted by the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void RoundFixture::clearField()
{
    Map *map = game->getMap();
    for (int x = 0; x < map->getWidth(); ++x) {
        for (int y = 0; y < map->getHeight(); ++y) {
            MapItem *item = map->getItem(x, y);
            if (!item || item->getType() == MapItem::Block)
                continue;
            // The hidden extra is reachable only through its stone, so it has to be deleted first.
            // A stone without one yields null, which delete ignores.
            if (item->getType() == MapItem::Stone)
                delete static_cast<StoneMapItem *>(item)->getExtra();
            // The cell is emptied before the item dies, so the map never points at a deleted item.
            map->setItem(x, y, nullptr);
            delete item;
        }
    }
}

void RoundFixture::placeStone(int x, int y, int hiddenExtra)
{
    auto *stone = new StoneMapItem(-1, x, y);
    if (hiddenExtra) {
        auto *extra = new ExtraMapItem(-1, hiddenExtra, x, y);
        extra->setSkullTypes(SkullList::get());
        stone->setExtra(extra);
    }
    game->getMap()->setItem(x, y, stone);
}

ExtraMapItem *RoundFixture::placeExtra(int x, int y, int extraType)
{
    auto *extra = new ExtraMapItem(-1, extraType, x, y);
    extra->setSkullTypes(SkullList::get());
    // An extra lying open starts ageing here, unlike one that placeStone hides.
    extra->startAge();
    game->getMap()->setItem(x, y, extra);
    return extra;
}

Player &RoundFixture::serverPlayer(int index)
{
    return *game->getPlayers().at(index);
}

ScriptedClient &RoundFixture::client(int index)
{
    return *clients.at(index);
}

void RoundFixture::teleport(int index, float x, float y)
{
    serverPlayer(index).setPosition(x, y);
}

// The comparison leaves out the bomb bit, so the wait does not depend on whether the server still
// holds that key.
void RoundFixture::pressKeys(int index, int keys)
{
    client(index).send(KeyPacket(0, qint8(keys)));
    (void)QTest::qWaitFor([&] { return (serverPlayer(index).getKeys() & ~Constants::KeyBomb) == (keys & ~Constants::KeyBomb); }, WaitCeiling);
}

void RoundFixture::layBomb(int index)
{
    Map *map = game->getMap();
    // Truncation turns a position into its cell, for example (12.5, 10.5) into (12, 10). It is
    // read before the key is sent, so the wait watches the cell the player stood in.
    const int x = int(serverPlayer(index).getX());
    const int y = int(serverPlayer(index).getY());
    client(index).send(KeyPacket(0, Constants::KeyBomb));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const MapItem *item = map->getItem(x, y);
        return item && item->getType() == MapItem::Bomb;
    }, WaitCeiling));
}

void RoundFixture::forgetAll()
{
    for (auto &each : clients)
        each->forget();
}

void RoundFixture::waitTicks(int count)
{
    QTimer *tick = nullptr;
    // The game's tick timer is recognised by its interval and by repeating, among the game's
    // direct children only.
    for (QTimer *timer : game->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        if (timer->interval() == Game::TickInterval && !timer->isSingleShot())
            tick = timer;
    }
    ASSERT_NE(tick, nullptr);
    int ticks = 0;
    // The connection ends with this object when the function returns, so the lambda cannot touch
    // the counter after it is gone.
    QObject scope;
    QObject::connect(tick, &QTimer::timeout, &scope, [&ticks] { ++ticks; });
    ASSERT_TRUE(QTest::qWaitFor([&ticks, count] { return ticks >= count; }, WaitCeiling));
}
