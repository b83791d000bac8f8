/*
 * Works out one tick of player movement from the held keys. movePlayer() first has probeMove()
 * find the step and what blocks it, then adjust() turn it into a position on a lane, and last
 * report() turn the figure, store the position and send the signals. Cells are whole numbers with
 * their centres at .5, and a lane is the band around a centre line. Bombs met by the probe are
 * passed on as kicks. The game must be set before the first move, since the field is read through
 * it.
 */
#include "server/rules/CollisionDetection.h"

#include "server/Game.h"
#include "server/Player.h"
#include "server/common/Constants.h"
#include "server/world/Map.h"
#include "server/world/MapItem.h"

#include <QtMath>

#include <cmath>

namespace {

// A speed of 1.0 moves 0.05 of a cell per tick.
constexpr float StepPerSpeed = 0.05f;
constexpr float CornerHigh = 0.7f;
constexpr float CornerLow = 0.3f;
// The lane bounds are the single-precision 0.2 and 0.8, compared as doubles.
constexpr double LaneLow = 0.19999998807907104;
constexpr double LaneHigh = 0.800000011920929;
constexpr int DirectionKeys = Constants::KeyUp | Constants::KeyDown | Constants::KeyLeft | Constants::KeyRight;
constexpr int VerticalKeys = Constants::KeyUp | Constants::KeyDown;
constexpr int HorizontalKeys = Constants::KeyLeft | Constants::KeyRight;

int cell(float coordinate)
{
    return int(std::floor(coordinate));
}

bool onLane(float coordinate)
{
    // The fraction within the cell decides: 3.5 is on the lane, 3.1 and 3.9 are not.
    const double fraction = double(coordinate) - std::floor(coordinate);
    return fraction >= LaneLow && fraction <= LaneHigh;
}

int directionCount(int keys)
{
    return ((keys & Constants::KeyUp) ? 1 : 0) + ((keys & Constants::KeyDown) ? 1 : 0)
           + ((keys & Constants::KeyLeft) ? 1 : 0) + ((keys & Constants::KeyRight) ? 1 : 0);
}

}

CollisionDetection::CollisionDetection(QObject *parent) : QObject(parent)
{
}

void CollisionDetection::setGame(Game *value)
{
    game = value;
}

int CollisionDetection::winningKeys(int keys)
{
    if ((keys & VerticalKeys) == VerticalKeys)
        keys &= ~Constants::KeyUp;
    if ((keys & HorizontalKeys) == HorizontalKeys)
        keys &= ~Constants::KeyLeft;
    return keys;
}

bool CollisionDetection::isFree(int x, int y) const
{
    const Map *map = game->getMap();
    if (!map->isInside(x, y))
        return false;
    const MapItem *item = map->getItem(x, y);
    return !item || !item->isBlocking();
}

// A single direction key next to a free cell steers the player back toward
// the lane when it is far off the centre.
int CollisionDetection::cornerHelp(const Player *player, int keys) const
{
    // With two directions held the player is steering already, and help could work against the
    // second key.
    if (directionCount(keys) != 1)
        return 0;
    const int cx = cell(player->getX());
    const int cy = cell(player->getY());
    const float fractionX = player->getX() - cx;
    const float fractionY = player->getY() - cy;
    if (keys & VerticalKeys) {
        if (!isFree(cx, (keys & Constants::KeyUp) ? cy - 1 : cy + 1))
            return 0;
        // Going up at x 3.8 with a free cell above adds the left key, so the player slides round
        // the corner instead of catching on it.
        if (fractionX > CornerHigh)
            return Constants::KeyLeft;
        return fractionX < CornerLow ? Constants::KeyRight : 0;
    }
    if (!isFree((keys & Constants::KeyLeft) ? cx - 1 : cx + 1, cy))
        return 0;
    if (fractionY > CornerHigh)
        return Constants::KeyUp;
    return fractionY < CornerLow ? Constants::KeyDown : 0;
}

CollisionDetection::Step CollisionDetection::stepTarget(const Player *player, int keys) const
{
    // Each axis gets the full step, so a diagonal move is not shortened.
    const float step = player->getEffectiveSpeed() * StepPerSpeed;
    const int moving = winningKeys(keys);
    Step result{player->getX(), player->getY(), 0, 0, false, false};
    if (moving & Constants::KeyUp)
        result.y = player->getY() - step;
    if (moving & Constants::KeyDown)
        result.y = player->getY() + step;
    if (moving & Constants::KeyLeft)
        result.x = player->getX() - step;
    if (moving & Constants::KeyRight)
        result.x = player->getX() + step;
    result.cellX = cell(result.x);
    result.cellY = cell(result.y);
    result.inX = onLane(result.x);
    result.inY = onLane(result.y);
    return result;
}

// The probe looks half a cell ahead in the direction that wins, so the step
// and the probe never disagree about where the player goes.
bool CollisionDetection::isBlocked(float x, float y, int keys, bool vertical, int cellX, int cellY,
                                   MapItem **item) const
{
    // Without a key on the probed axis the probe stays in the step's own cell, which does not
    // block inside the field.
    const int moving = winningKeys(keys);
    float probeX = x;
    float probeY = y;
    if (vertical) {
        if (moving & Constants::KeyUp)
            probeY -= 0.5f;
        if (moving & Constants::KeyDown)
            probeY += 0.5f;
    } else {
        if (moving & Constants::KeyLeft)
            probeX -= 0.5f;
        if (moving & Constants::KeyRight)
            probeX += 0.5f;
    }
    const int px = cell(probeX);
    const int py = cell(probeY);
    const Map *map = game->getMap();
    // The field's edge blocks but hands out no item, so nothing is kicked there.
    if (!map->isInside(px, py))
        return true;
    MapItem *found = map->getItem(px, py);
    // The step's own cell is exempt, or a player standing on a bomb could not walk off it.
    if (!found || !found->isBlocking() || (px == cellX && py == cellY))
        return false;
    // Written just when an item blocks, so callers start with a null pointer.
    if (item)
        *item = found;
    return true;
}

float CollisionDetection::centreStep(const Player *player, float fraction, float coordinate, bool movingAcross,
                                     bool blockedAcross) const
{
    // A player who moves freely across the lane as well is not pulled back.
    if (!blockedAcross && movingAcross)
        return coordinate;
    const float step = player->getEffectiveSpeed() * StepPerSpeed;
    // Goes at most one step toward the centre and lands exactly on it when closer than that. With
    // step 0.05, 3.6 becomes 3.55 and 3.53 becomes 3.5, which avoids swinging from side to side.
    const float centre = std::floor(coordinate) + 0.5f;
    if (fraction > 0.5f)
        return fraction - 0.5f < step ? centre : coordinate - step;
    if (fraction < 0.5f)
        return 0.5f - fraction < step ? centre : coordinate + step;
    return coordinate;
}

bool CollisionDetection::applyRotation(Player *player, int keys, bool hasPosition, float x, float y)
{
    float directionX = 0.0f;
    float directionY = 0.0f;
    // The heading counts up as positive, while y on the field shrinks upward.
    if (keys & Constants::KeyUp)
        directionY = 1.0f;
    if (keys & Constants::KeyDown)
        directionY = -1.0f;
    if (keys & Constants::KeyLeft)
        directionX = -1.0f;
    if (keys & Constants::KeyRight)
        directionX = 1.0f;
    bool moved = false;
    if (hasPosition) {
        // An axis without progress drops out of the heading: up and right along a wall on the
        // right turns the figure straight up. This compares with the player's old position, so it
        // has to run before the new one is stored.
        if (x == player->getX())
            directionX = 0.0f;
        if (y == player->getY())
            directionY = 0.0f;
        moved = x != player->getX() || y != player->getY();
    }
    PlayerRotation &rotation = player->getRotation();
    const float before = rotation.getAngle();
    if ((keys & DirectionKeys) || moved)
        rotation.setDirection(directionX, directionY);
    rotation.update();
    return !qFuzzyCompare(rotation.getAngle(), before);
}

void CollisionDetection::movePlayer(Player *player)
{
    const Move move = probeMove(player);
    // These hold a position just when adjust() returns true.
    float ax = 0.0f;
    float ay = 0.0f;
    const bool adjusted = adjust(player, move, ax, ay);
    report(player, move, adjusted, ax, ay);
}

// The step the keys ask for, tested against the field; a step that leaves
// both lanes falls back to one axis.
CollisionDetection::Move CollisionDetection::probeMove(Player *player)
{
    Move move;
    // Corner help joins the held keys for this tick alone; the player's own keys stay as they are.
    move.keys = player->getKeys() | cornerHelp(player, player->getKeys());
    move.used = move.keys;
    move.step = stepTarget(player, move.keys);
    move.movingX = move.step.x != player->getX();
    move.movingY = move.step.y != player->getY();
    // A reference, so the lane tests further down see the step that each fallback writes into
    // move.
    const Step &step = move.step;
    MapItem *vertical = nullptr;
    MapItem *horizontal = nullptr;
    // The flags are taken before the kicks go out, so a bomb kicked now still blocks this first
    // step.
    move.blockedVertical = isBlocked(step.x, step.y, move.keys, true, step.cellX, step.cellY, &vertical);
    move.blockedHorizontal = isBlocked(step.x, step.y, move.keys, false, step.cellX, step.cellY, &horizontal);
    // A kick follows the direction that wins, the one the probe looked in.
    if (vertical && vertical->getType() == MapItem::Bomb)
        emit playerKicksBomb(player, vertical, true, winningKeys(move.keys));
    if (horizontal && horizontal->getType() == MapItem::Bomb)
        emit playerKicksBomb(player, horizontal, false, winningKeys(move.keys));
    if (step.inX || step.inY)
        return move;
    // Off both lanes the step would cut a corner. From (3.78, 3.78) with right and down at 0.05 it
    // reaches (3.83, 3.83); without the vertical key it is (3.83, 3.78), on the row's lane again.
    move.used = move.keys & ~VerticalKeys;
    move.step = stepTarget(player, move.used);
    move.blockedVertical = isBlocked(step.x, step.y, move.used, false, step.cellX, step.cellY);
    if (step.inX || step.inY)
        return move;
    // Starts again from the full key set, so the vertical keys dropped above are back.
    move.used = move.keys & ~HorizontalKeys;
    move.step = stepTarget(player, move.used);
    move.blockedHorizontal = isBlocked(step.x, step.y, move.used, true, step.cellX, step.cellY);
    return move;
}

// Keeps a free step on its lane, pulling the player toward the centre
// across the direction of travel.
bool CollisionDetection::adjust(const Player *player, const Move &move, float &ax, float &ay) const
{
    const Step &step = move.step;
    bool adjusted = false;
    // Moving up at x 3.6 with speed 1.0 gives ax 3.55: the step along the column and the pull to
    // its centre happen in the same tick.
    if (move.movingY && step.inX && !move.blockedVertical) {
        const bool across = isBlocked(step.x, step.y, move.keys, false, step.cellX, step.cellY);
        ax = centreStep(player, step.x - step.cellX, step.x, move.movingX, across);
        ay = step.y;
        adjusted = true;
    }
    // On a diagonal step that is free both ways this block runs too and gives the same position,
    // the plain step.
    if (move.movingX && step.inY && !move.blockedHorizontal) {
        const bool across = isBlocked(step.x, step.y, move.keys, true, step.cellX, step.cellY);
        ay = centreStep(player, step.y - step.cellY, step.y, move.movingY, across);
        ax = step.x;
        adjusted = true;
    }
    return adjusted;
}

void CollisionDetection::report(Player *player, const Move &move, bool adjusted, float ax, float ay)
{
    const qint8 directions = qint8(move.used & DirectionKeys);
    const bool rotated = applyRotation(player, move.keys, adjusted, ax, ay);
    // Neither a step nor a turn: the stored position stays untouched.
    if (!adjusted && !rotated) {
        emit playerIdle(directions, player);
        return;
    }
    // The figure may turn without a step, and outside a running game or when dead it stays where
    // it is.
    if (!adjusted || game->getState() != Constants::GameRunning || player->isDead()) {
        ax = player->getX();
        ay = player->getY();
    }
    // Unchanged keys let a move go unsent until the counter reaches the game's limit; a change of
    // keys is sent at once. The position below is stored either way.
    if (player->getKeys() == player->getPreviousKeys() && player->getSkipCounter() < game->getSkipPositions())
        player->setSkipCounter(player->getSkipCounter() + 1);
    else
        emit playerMove(player, ax, ay, directions);
    player->setPosition(ax, ay);
    // Slides drop a player who is killed; reporting the position again would make a dead player
    // stop bombs.
    if (!player->isDead())
        emit playerPositionChanged(player->getId(), ax, ay);
}
