/*
 * Slides a kicked bomb across the field in small timed steps and settles when it may explode.
 * start() takes the bomb out of its cell, updatePosition() then runs on the timer and tests for
 * other slides, blocking items and players, and putDown() returns the bomb to the cell where it
 * comes to rest. The animations share one list of slides, so a tick of one can mark another for
 * stopping. An explosion needs both the end of the slide and readyToExplode(); a bomb that is
 * ready in mid-slide ends its slide near a cell centre.
 */
#include "server/rules/BombKickAnimation.h"

#include "server/world/BombMapItem.h"
#include "server/world/Map.h"

#include <QTimer>

#include <cmath>

namespace {

// At DefaultSpeed 3.0 a step is 0.15 of a cell per timer tick.
constexpr float StepPerSpeed = 0.05f;
constexpr float HeadOnDistance = 1.3f;
constexpr float CentreTolerance = 0.2f;

QPoint cellOf(float x, float y)
{
    // Floor rather than a bare cast: -0.2 must give cell -1, outside the field, where a cast would
    // give 0.
    return QPoint(int(std::floor(x)), int(std::floor(y)));
}

bool isVertical(int direction)
{
    return direction == Constants::DirectionUp || direction == Constants::DirectionDown;
}

QPointF ahead(float x, float y, int direction, float distance)
{
    switch (direction) {
    case Constants::DirectionUp:
        return QPointF(x, y - distance);
    case Constants::DirectionDown:
        return QPointF(x, y + distance);
    case Constants::DirectionLeft:
        return QPointF(x - distance, y);
    case Constants::DirectionRight:
        return QPointF(x + distance, y);
    default:
        return QPointF(x, y);
    }
}

bool opposite(int a, int b)
{
    return (a == Constants::DirectionUp && b == Constants::DirectionDown)
           || (a == Constants::DirectionDown && b == Constants::DirectionUp)
           || (a == Constants::DirectionLeft && b == Constants::DirectionRight)
           || (a == Constants::DirectionRight && b == Constants::DirectionLeft);
}

}

BombKickAnimation::BombKickAnimation(BombMapItem *kicked, QList<BombKickAnimation *> *fieldSlides)
    : QObject(kicked), timer(new QTimer(this)), bomb(kicked), slides(fieldSlides)
{
    timer->setInterval(Interval);
    connect(timer, &QTimer::timeout, this, &BombKickAnimation::updatePosition);
    slides->append(this);
}

BombKickAnimation::~BombKickAnimation()
{
    slides->removeAll(this);
}

void BombKickAnimation::setPosition(float newX, float newY)
{
    x = newX;
    y = newY;
}

void BombKickAnimation::setDirection(int value)
{
    direction = value;
}

void BombKickAnimation::setMap(Map *value)
{
    map = value;
}

bool BombKickAnimation::isMoving() const
{
    return timer->isActive();
}

bool BombKickAnimation::isStopRequested() const
{
    return stopRequested;
}

BombMapItem *BombKickAnimation::getBomb() const
{
    return bomb;
}

QPoint BombKickAnimation::getCell() const
{
    return cellOf(x, y);
}

float BombKickAnimation::step() const
{
    return speed * StepPerSpeed;
}

void BombKickAnimation::start()
{
    ready = false;
    const QPoint cell = getCell();
    // The covered item returns to the cell before the bomb forgets it; otherwise it would be lost
    // with the kick.
    if (map->getItem(cell.x(), cell.y()) == bomb) {
        map->setItem(cell.x(), cell.y(), bomb->getCoveredItem());
        bomb->setCoveredItem(nullptr);
    }
    // A kick during a slide keeps the running timer, yet the signal below still announces the new
    // direction.
    if (!timer->isActive())
        timer->start();
    emit started(Constants::Direction(direction), step());
}

void BombKickAnimation::halt()
{
    if (!isMoving())
        return;
    putDown();
    timer->stop();
    emit stopped();
}

void BombKickAnimation::readyToExplode()
{
    // Already set when the slide came to rest first: the bomb then explodes at once. Otherwise
    // updatePosition() finds the flag later and explodes it.
    if (ready) {
        emit explode();
        return;
    }
    ready = true;
}

void BombKickAnimation::updatePlayerPosition(int id, float playerX, float playerY)
{
    playerCells.insert(id, cellOf(playerX, playerY));
}

void BombKickAnimation::removePlayerPosition(int id)
{
    playerCells.remove(id);
}

void BombKickAnimation::updatePosition()
{
    // Both slides are marked, and the other one stops at its own next tick.
    for (BombKickAnimation *other : std::as_const(*slides)) {
        if (other != this && other->isMoving() && collides(other)) {
            stopRequested = true;
            other->stopRequested = true;
        }
    }
    if (canMove() && !stopRequested) {
        const QPointF next = ahead(x, y, direction, step());
        x = float(next.x());
        y = float(next.y());
        // The centre band is 0.4 of a cell wide, from 0.3 to 0.7, so steps of 0.15 cannot jump
        // over it.
        if (ready && nearCentre()) {
            putDown();
            timer->stop();
            emit explode();
        }
        return;
    }
    putDown();
    timer->stop();
    emit stopped();
    if (ready)
        emit explode();
    else
        ready = true;
}

bool BombKickAnimation::nearCentre() const
{
    return std::fabs(x - std::floor(x) - 0.5f) < CentreTolerance && std::fabs(y - std::floor(y) - 0.5f) < CentreTolerance;
}

void BombKickAnimation::putDown()
{
    const QPoint cell = getCell();
    // During the slide this class leaves the bomb's coordinates at the start cell, which canMove()
    // relies on; they are brought up to date here.
    bomb->setX(cell.x());
    bomb->setY(cell.y());
    // Must be read before the bomb takes the cell, or the bomb would cover itself.
    bomb->setCoveredItem(map->getItem(cell.x(), cell.y()));
    map->setItem(cell.x(), cell.y(), bomb);
}

bool BombKickAnimation::canMove() const
{
    const QPoint current = getCell();
    // Looks from the bomb's leading edge after the next step. Moving right at x 4.5 with step
    // 0.15, it probes 5.15, cell 5; at x 4.3 it probes 4.95, still its own cell.
    const float reach = 0.5f + step();
    QPoint probe = current;
    switch (direction) {
    case Constants::DirectionUp:
        probe.setY(int(std::floor(y - reach)));
        break;
    case Constants::DirectionDown:
        probe.setY(int(std::floor(y + reach)));
        break;
    case Constants::DirectionLeft:
        probe.setX(int(std::floor(x - reach)));
        break;
    case Constants::DirectionRight:
        probe.setX(int(std::floor(x + reach)));
        break;
    default:
        return false;
    }
    if (!map->isInside(probe.x(), probe.y()))
        return false;
    const MapItem *item = map->getItem(probe.x(), probe.y());
    if (item && item->isBlocking())
        return false;
    // A player still in the start cell, such as the kicker, does not hold the bomb once the probe
    // has reached the next cell.
    const bool inStartCell = current == QPoint(bomb->getX(), bomb->getY());
    for (const QPoint &player : playerCells) {
        if (player == probe || (!inStartCell && player == current))
            return false;
    }
    return true;
}

bool BombKickAnimation::collides(const BombKickAnimation *other) const
{
    const QPoint a0 = getCell();
    const QPoint b0 = other->getCell();
    if (opposite(direction, other->direction)) {
        const bool headOn = isVertical(direction) ? a0.x() == b0.x() && std::fabs(y - other->y) < HeadOnDistance
                                                  : a0.y() == b0.y() && std::fabs(x - other->x) < HeadOnDistance;
        if (headOn)
            return true;
    }
    const bool perpendicular = isVertical(direction) != isVertical(other->direction);
    // Slides on crossing paths are compared two steps ahead, 0.3 of a cell at default speed, so
    // they stop before they meet. On parallel paths the look-ahead is zero and the tests below
    // come down to sharing a cell.
    const float lookAhead = perpendicular ? 2.0f * step() : 0.0f;
    const QPointF a = ahead(x, y, direction, lookAhead);
    const QPointF b = ahead(other->x, other->y, other->direction, lookAhead);
    const QPoint a1 = cellOf(float(a.x()), float(a.y()));
    const QPoint b1 = cellOf(float(b.x()), float(b.y()));
    return a1 == b1 || a1 == b0 || (a1.x() == b0.x() && a0.y() == b0.y()) || (a0.x() == b0.x() && a1.y() == b0.y())
           || a0 == b1 || (a0.x() == b1.x() && a0.y() == b0.y()) || (a0.x() == b0.x() && a0.y() == b1.y());
}
