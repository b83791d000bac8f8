#pragma once

#include <QColor>

// The colour each player colour (1 to 10) is painted in on the overlays' icons.
class PlayerColours
{
public:
    static QColor colour(int playerColour);
};
