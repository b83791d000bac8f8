/*
 * Applies the effect of a collected extra to the player, announces the pickup and then removes the
 * extra for good. The order matters: the effect, the packets and the field all read the extra, so
 * it is deleted last.
 */
#include "server/rules/ExtraPickup.h"

#include "server/Game.h"
#include "server/Player.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/rules/BombBlasts.h"
#include "server/rules/Infection.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/Map.h"

#include <algorithm>

ExtraPickup::ExtraPickup(Game *game, BombBlasts *blasts, Infection *infection)
    : game(game)
    , blasts(blasts)
    , infection(infection)
{
}

void ExtraPickup::collectExtra(Player *player, ExtraMapItem *extra)
{
    player->addExtra();
    switch (extra->getExtraType()) {
    case Constants::ExtraBomb: player->setBombs(player->getBombs() + 1); break;
    case Constants::ExtraFlame: player->setFlameRange(player->getFlameRange() + 1); break;
    // The sum is capped: 1.65 gives 1.75, not 1.8.
    case Constants::ExtraSpeedup:
        // Under a speed disease the effective speed is the base of the sum.
        player->setSpeed(std::min(player->getEffectiveSpeed() + 0.15f, MaximumSpeed));
        break;
    case Constants::ExtraKick: player->setCanKick(true); break;
    // No other player is the source here, hence the null; the extra itself is handed over.
    case Constants::ExtraSkull: infection->infect(player, nullptr, extra, extra->getSkullTypes()); break;
    default: break;
    }
    auto *event = new GameEventPacket(GameEventPacket::ExtraCollected, 1.0f, extra->getX(), extra->getY());
    event->setPlayerId(player->getId());
    event->setExtraType(extra->getExtraType());
    game->addOutgoingPacket(event);
    game->addOutgoingPacket(new MapItemRemovedPacket(extra));
    game->getMap()->setItem(extra->getX(), extra->getY(), nullptr);
    // The blasts may have this extra listed for deletion, and would delete it a second time if it
    // were not taken off first.
    blasts->forget(extra);
    delete extra;
}
