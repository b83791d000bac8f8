/*
 * Gives players diseases and reports both the start and the end of a disease as outgoing packets.
 * spreadDiseases() finds close pairs and hands them to infect(), which also serves skull pickups.
 * The disease then runs on its own until its stopped signal leads back to diseaseStopped().
 */
#include "server/rules/Infection.h"

#include "server/Game.h"
#include "server/Player.h"
#include "server/protocol/PlayerInfectedPacket.h"
#include "server/rules/PlayerDisease.h"
#include "server/world/ExtraMapItem.h"

#include <cmath>

Infection::Infection(Game *game)
    : QObject(game)
    , game(game)
{
}

void Infection::infect(Player *target, Player *infector, ExtraMapItem *extra, const QList<int> &skullTypes)
{
    int type = 0;
    if (infector && infector->hasDisease()) {
        type = infector->getDisease()->getType();
    } else {
        if (skullTypes.isEmpty())
            return;
        // The whole seconds of age pick the entry: 7.4 s with three types gives 7 % 3 = 1, the
        // second one. Without an extra the first entry is used.
        const int age = int(std::floor(extra ? extra->getAge() : 0.0f));
        type = skullTypes.at(age % skullTypes.size());
    }
    auto *disease = new PlayerDisease;
    disease->setPlayer(target->getId());
    disease->setType(type);
    // The timeout arrives through the event loop, so the connections made below are in place
    // before it can fire.
    disease->start();
    target->setDisease(disease);
    connect(game, &Game::stateChanged, disease, &PlayerDisease::abort);
    connect(disease, &PlayerDisease::stopped, this, &Infection::diseaseStopped);
    auto *packet = new PlayerInfectedPacket(target->getId(), type);
    if (infector)
        packet->setInfectedBy(infector->getId());
    else if (extra)
        packet->setExtraPosition(qint8(extra->getX()), qint8(extra->getY()));
    game->addOutgoingPacket(packet);
}

void Infection::diseaseStopped()
{
    // The sender still exists here because abort() emits stopped() before it asks for its own
    // deletion.
    if (auto *disease = qobject_cast<PlayerDisease *>(sender()))
        game->addOutgoingPacket(new PlayerInfectedPacket(disease->getPlayer(), Constants::SkullCured));
}

void Infection::spreadDiseases()
{
    if (!game->getCreateGameData().isExtraSkullsEnabled())
        return;
    const QList<Player *> players = game->getPlayers();
    for (Player *ill : players) {
        if (!ill->hasDisease() || ill->isDead())
            continue;
        for (Player *healthy : players) {
            // Health is checked anew for each pair, so a player infected in this pass can pass the
            // disease on in the same pass if he comes later in the list.
            if (healthy == ill || healthy->hasDisease() || healthy->isDead())
                continue;
            // The empty skull list is enough since the ill player's own type is copied. Offsets of
            // 0.2 and 0.2 give about 0.28 and infect.
            if (std::hypot(ill->getX() - healthy->getX(), ill->getY() - healthy->getY()) < 0.3f)
                infect(healthy, ill, nullptr, {});
        }
    }
}
