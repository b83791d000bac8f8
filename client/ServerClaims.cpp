#include "client/ServerClaims.h"

#include <QtDebug>

#include <algorithm>

GameInformation ServerClaims::bounded(const GameInformation &game)
{
    const int rounds = std::max(0, game.getRounds());
    const auto within = [](int value, int high) { return std::clamp(value, 0, high); };
    return GameInformation(game.getId(), within(game.getPlayerCount(), PlayersPerGame),
                           within(game.getMaxPlayers(), PlayersPerGame), game.getName(), game.getLevel(),
                           game.getOwner(), game.getDimension(), game.getExtras(), std::max(0, game.getDuration()),
                           std::max(0, game.getRoundsStarted()), within(game.getRoundsPlayed(), rounds), rounds);
}

bool ServerClaims::check(Kind kind, bool holds, const char *text)
{
    if (!holds && !m_warned.contains(kind)) {
        m_warned.insert(kind);
        qWarning("FuselingClient: the server claims %s; such claims are dropped", text);
    }
    return holds;
}

void ServerClaims::resetWarnings()
{
    m_warned.clear();
}
