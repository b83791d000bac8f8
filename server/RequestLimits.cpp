/*
 * Cuts peer texts to a length and checks level ids and dimensions against fixed choices.
 */
#include "server/RequestLimits.h"

#include "server/common/Constants.h"

#include <QStringList>

QString RequestLimits::nick(const QString &text)
{
    return capped(text, NickLength);
}

QString RequestLimits::gameName(const QString &text)
{
    return capped(text, GameNameLength);
}

QString RequestLimits::chatLine(const QString &text)
{
    return capped(text, ChatLength);
}

bool RequestLimits::isKnownLevel(const QString &level)
{
    static const QStringList levels = {"level-castle", "level-mansion", "level-space", "level-dummy"};
    return levels.contains(level);
}

bool RequestLimits::isKnownDimension(int dimension)
{
    return dimension == Constants::DimensionSmall || dimension == Constants::DimensionMedium
           || dimension == Constants::DimensionLarge;
}

// Trims again after the cut, which may end on a space: at length 5, "abcd efg" becomes "abcd " and
// then "abcd".
QString RequestLimits::capped(const QString &text, int length)
{
    return text.trimmed().left(length).trimmed();
}
