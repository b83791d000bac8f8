/*
 * Runs a ProtoBot as player 0 on a FieldFixture by calling it directly. The constructor gives the
 * bot pointers to the fixture's players, mutex and map; a test then places the bot and calls
 * think, after which walkKeys reads the actions that think chose.
 */
#include "ThinkFixture.h"

#include "bots/AStarMap.h"
#include "bots/BotAction.h"
#include "bots/BotWalkAction.h"
#include "server/rules/PlayerDisease.h"

ThinkFixture::ThinkFixture(const QStringList &rows)
    : field(rows)
{
    auto *self = new BotPlayerInfo;
    self->setId(0);
    players.insert(0, self);
    bot.setPlayerInfos(&players, &mutex);
    bot.updatePlayerId(0);
    bot.setPlayerInfo(self);
    bot.setFuseTime(3000);
    bot.setMap(field.map());
    bot.reset();
}

ThinkFixture::~ThinkFixture()
{
    // Stopped first, while the players, mutex and map it points to still exist.
    bot.stop();
    for (BotPlayerInfo *info : std::as_const(players)) {
        delete info->getDisease();
        delete info;
    }
}

void ThinkFixture::place(int x, int y)
{
    // Cell (3, 4) becomes the position (3.5, 4.5).
    placeAt(x + 0.5f, y + 0.5f);
}

void ThinkFixture::placeAt(float x, float y)
{
    // The position is set both in the player info and in the bot itself, so the two agree.
    own()->setPosition(x, y, 0.0f);
    bot.updatePlayerPosition(0, x, y, 0.0f);
}

BotPlayerInfo *ThinkFixture::addPlayer(int x, int y, float dx, float dy, qint8 directions)
{
    auto *info = new BotPlayerInfo;
    info->setId(nextId);
    info->setPosition(x + 0.5f, y + 0.5f, 0.0f);
    info->setDirection(dx, dy, 0.0f);
    info->setDirections(directions);
    players.insert(nextId++, info);
    return info;
}

void ThinkFixture::infect(BotPlayerInfo *player, int skull)
{
    auto *disease = new PlayerDisease;
    disease->setType(skull);
    // The player's earlier disease is freed here; the destructor frees only the last one.
    delete player->getDisease();
    player->setDisease(disease);
}

BotPlayerInfo *ThinkFixture::own()
{
    return players.value(0);
}

int ThinkFixture::think()
{
    bot.think();
    bot.chooseActions();
    const QList<BotAction *> actions = bot.getActions();
    return actions.isEmpty() ? -1 : actions.first()->getType();
}

qint8 ThinkFixture::walkKeys() const
{
    const QList<BotAction *> actions = bot.getActions();
    // -1 stands for no action as well as for a first action that is not a walk, which also makes
    // the cast below valid.
    if (actions.isEmpty() || actions.first()->getType() != BotAction::Walk)
        return -1;
    return static_cast<BotWalkAction *>(actions.first())->getKeys();
}
