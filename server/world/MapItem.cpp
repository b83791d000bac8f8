/*
 * Holds the state of one cell occupant: type, appearance and both flags are fixed at construction,
 * while id, position and destruction state can change later. The setters only store their value
 * and emit no signal, so a grid that indexes items by cell is not told of a move.
 */
#include "server/world/MapItem.h"

#include <atomic>

namespace {

// Shared by the server thread and the GUI thread, which both build items.
std::atomic<int> nextUniqueId{0};

// These types block even when the maker passes false; an Extra blocks only on request.
bool alwaysBlocking(int type)
{
    return type == MapItem::Block || type == MapItem::Bomb || type == MapItem::Stone;
}

}

MapItem::MapItem(int type, int appearance, bool blocking, bool destructible, int x, int y)
    : m_type(type),
      m_uniqueId(nextUniqueId.fetch_add(1)),
      m_appearance(appearance),
      m_blocking(alwaysBlocking(type) || blocking),
      m_destructible(type == Stone || destructible),
      m_x(x),
      m_y(y)
{
}

// Draws no number from the counter. Origin carries neither flag, so a Block its maker made
// destructible is indestructible in the copy.
MapItem::MapItem(const Origin &origin)
    : m_type(origin.type),
      m_uniqueId(origin.uniqueId),
      m_appearance(origin.appearance),
      m_blocking(alwaysBlocking(m_type)),
      m_destructible(m_type == Stone),
      m_x(origin.x),
      m_y(origin.y)
{
}

int MapItem::getType() const
{
    return m_type;
}

int MapItem::getUniqueId() const
{
    return m_uniqueId;
}

void MapItem::setUniqueId(int id)
{
    m_uniqueId = id;
}

int MapItem::getAppearance() const
{
    return m_appearance;
}

bool MapItem::isBlocking() const
{
    return m_blocking;
}

bool MapItem::isDestructible() const
{
    return m_destructible;
}

int MapItem::getX() const
{
    return m_x;
}

void MapItem::setX(int x)
{
    m_x = x;
}

int MapItem::getY() const
{
    return m_y;
}

void MapItem::setY(int y)
{
    m_y = y;
}

bool MapItem::isDestroyed() const
{
    return m_destroyed;
}

void MapItem::setDestroyed(bool destroyed)
{
    m_destroyed = destroyed;
}

int MapItem::getDestroyDirection() const
{
    return m_destroyDirection;
}

void MapItem::setDestroyDirection(int direction)
{
    m_destroyDirection = direction;
}
