/*
 * Tests numbers against the limits in Constants; the three range checks include both ends and need
 * the constants between them to leave no gaps.
 */
#include "server/protocol/WireValues.h"

#include "server/common/Constants.h"

bool WireValues::isDirection(int direction)
{
    return direction >= -1 && direction <= Constants::DirectionRight;
}

bool WireValues::isColor(int color)
{
    return color >= Constants::ColorWhite && color <= Constants::ColorOrange;
}

bool WireValues::isSkull(int skull)
{
    return skull >= Constants::SkullAutoBomb && skull <= Constants::SkullCured;
}

bool WireValues::isExtra(int extra)
{
    // Extras are separate bits, so a sum of two of them must fail although it lies within their
    // range.
    switch (extra) {
    case Constants::ExtraBomb:
    case Constants::ExtraFlame:
    case Constants::ExtraSpeedup:
    case Constants::ExtraKick:
    case Constants::ExtraSkull:
        return true;
    default:
        return false;
    }
}
