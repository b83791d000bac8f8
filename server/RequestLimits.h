#ifndef FUSELING_REQUESTLIMITS_H
#define FUSELING_REQUESTLIMITS_H

#include <QString>

// What the server accepts from a peer: texts trimmed and capped at receipt,
// so that no list or relayed line can approach the frame limit, the level
// ids and field sizes a game may be created with, and how much of the
// server's connections, ids and memory one peer may hold.
class RequestLimits
{
public:
    static constexpr int NickLength = 32;
    static constexpr int GameNameLength = 64;
    static constexpr int ChatLength = 255;
    // Connections of one peer address that may wait for their login at once.
    static constexpr int PendingLoginsPerAddress = 16;
    // Games of one connection that may exist at once.
    static constexpr int GamesPerCreator = 2;
    // Bytes that may wait unsent on a connection before it counts as not reading.
    static constexpr qint64 WaitingBytes = 1 << 20;

    static QString nick(const QString &text);
    static QString gameName(const QString &text);
    static QString chatLine(const QString &text);

    static bool isKnownLevel(const QString &level);
    static bool isKnownDimension(int dimension);

private:
    static QString capped(const QString &text, int length);
};

#endif
