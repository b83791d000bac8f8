#ifndef FUSELING_SERVERCLAIMS_H
#define FUSELING_SERVERCLAIMS_H

#include "server/protocol/GameInformation.h"

#include <QSet>

// What a server may claim by the rules of the game: player ids, players in a
// game, games on the server, map items on the field and the counts of a
// listed game. A claim beyond them is dropped by the client; each kind is
// warned about once, not once per packet, until the warnings are reset.
class ServerClaims
{
public:
    static constexpr int MaxPlayerId = 127;
    static constexpr int PlayersPerGame = 10;
    // Every game has an owner, a player of the server.
    static constexpr int MaxGames = MaxPlayerId + 1;

    enum Kind { PlayerId, PlayerCount, GameCount, ItemOnCell, ItemCount, ListedCounts };

    // Warnings begin with the client's name.
    explicit ServerClaims(const char *client);

    // The game with its counts brought within what a game can hold.
    static GameInformation bounded(const GameInformation &game);

    // Returns holds; warns with the text the first time a claim of its kind fails.
    bool check(Kind kind, bool holds, const char *text);
    // A join of the player to a game that holds that many players, known when it holds this one.
    bool admitsJoin(int player, bool known, int players);
    // Whether a list of games may hold that many.
    bool admitsGames(qsizetype games);
    void resetWarnings();

private:
    const char *m_client;
    QSet<int> m_warned;
};

#endif
