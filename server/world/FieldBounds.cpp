/*
 * Answers whether cells and positions lie on a field of given size and cuts flames to the room
 * they have. Columns and rows count from 0, so width and height themselves are already outside. A
 * 0 x 0 field, as forDimension() returns for an unknown dimension, contains no cell.
 */
#include "server/world/FieldBounds.h"

#include "server/common/Constants.h"

#include <algorithm>
#include <cmath>

FieldBounds::FieldBounds()
    : FieldBounds(25, 21)
{
}

FieldBounds::FieldBounds(int width, int height)
    : m_width(width)
    , m_height(height)
{
}

FieldBounds FieldBounds::forDimension(int dimension)
{
    switch (dimension) {
    case Constants::DimensionSmall:
        return FieldBounds(13, 11);
    case Constants::DimensionMedium:
        return FieldBounds(19, 17);
    case Constants::DimensionLarge:
        return FieldBounds();
    default:
        return FieldBounds(0, 0);
    }
}

int FieldBounds::width() const
{
    return m_width;
}

int FieldBounds::height() const
{
    return m_height;
}

bool FieldBounds::contains(int x, int y) const
{
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
}

bool FieldBounds::containsPosition(float x, float y) const
{
    // NaN fails every comparison below and would slip through to the int conversion, so it has to
    // be rejected here.
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    // Compared as floats first, so a huge value never reaches the int conversion.
    if (x < 0.0f || y < 0.0f || x >= float(m_width) || y >= float(m_height))
        return false;
    return contains(int(std::floor(x)), int(std::floor(y)));
}

int FieldBounds::flameLength(int x, int y, int direction, int length) const
{
    int room = 0;
    switch (direction) {
    case Constants::DirectionUp:
        room = y;
        break;
    case Constants::DirectionDown:
        room = m_height - 1 - y;
        break;
    case Constants::DirectionLeft:
        room = x;
        break;
    case Constants::DirectionRight:
        room = m_width - 1 - x;
        break;
    default:
        break;
    }
    // On a 13 x 11 field a flame of 5 going right from column 10 has room 12 - 10 = 2 and is cut
    // to 2. A start outside the field can make the room negative; raising it to 0 keeps clamp's
    // upper limit from falling below its lower one. An unknown direction has room 0.
    return std::clamp(length, 0, std::max(room, 0));
}
