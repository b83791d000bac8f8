/*
 * Holds a server's numbers against fixed limits in two ways: bounded clamps the counts of a listed
 * game, while the admits methods answer yes or no through check. All refusals share m_warned, so a
 * kind that has warned stays silent until resetWarnings.
 */
#include "client/ServerClaims.h"

#include <QtDebug>

#include <algorithm>

ServerClaims::ServerClaims(const char *client)
    : m_client(client)
{
}

GameInformation ServerClaims::bounded(const GameInformation &game)
{
    // Made non-negative first because it is the upper bound for the rounds played: 7 played of 3
    // become 3, and -2 rounds give 0 of 0.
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
        qWarning("%s: the server claims %s; such claims are dropped", m_client, text);
    }
    return holds;
}

bool ServerClaims::admitsJoin(int player, bool known, int players)
{
    // The id is tested first, so a refused join warns about one kind only. A known player takes no
    // new place and passes even at 10.
    return check(PlayerId, player >= 0 && player <= MaxPlayerId, "a player id outside 0..127")
           && (known || check(PlayerCount, players < PlayersPerGame, "more than 10 players in a game"));
}

bool ServerClaims::admitsGames(qsizetype games)
{
    static const QByteArray text = "more than " + QByteArray::number(MaxGames) + " games";
    return check(GameCount, games <= MaxGames, text.constData());
}

void ServerClaims::resetWarnings()
{
    m_warned.clear();
}
