#ifndef FUSELING_REQUESTLIMITS_H
#define FUSELING_REQUESTLIMITS_H

#include <QString>

// What the server accepts from a peer: texts trimmed and capped at receipt,
// so that no list or relayed line can approach the frame limit, and the
// level ids and field sizes a game may be created with.
class RequestLimits
{
public:
    static constexpr int NickLength = 32;
    static constexpr int GameNameLength = 64;
    static constexpr int ChatLength = 255;

    static QString nick(const QString &text);
    static QString gameName(const QString &text);
    static QString chatLine(const QString &text);

    static bool isKnownLevel(const QString &level);
    static bool isKnownDimension(int dimension);

private:
    static QString capped(const QString &text, int length);
};

#endif
